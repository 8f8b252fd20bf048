// A text as a regular expression matching exactly that text, for death
// tests on the condition text of a fatal check.
#pragma once

#include <cstring>
#include <string>

inline std::string quoteRegex(const std::string &s) {
	std::string out;
	for (char c : s) {
		if (strchr("\\^$.|?*+()[]{}", c)) {
			out += '\\';
		}
		out += c;
	}
	return out;
}

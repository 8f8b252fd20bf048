// Messages of a run with the expected ones taken out, so that a test can
// ask for no others.
#pragma once

#include <string>

// The lines of text that do not contain part, each ended by a new line.
inline std::string linesWithout(const std::string &text, const char *part) {
	std::string kept;
	for (size_t start = 0; start < text.size();) {
		const size_t end = text.find('\n', start);
		const std::string line = text.substr(start, end - start);
		if (line.find(part) == std::string::npos) {
			kept += line + "\n";
		}
		start = end == std::string::npos ? text.size() : end + 1;
	}
	return kept;
}

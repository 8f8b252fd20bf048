#include "parsers/text.h"

#include <cstring>

bool stringEndsWith(const char *s, const char *suffix) {
	const size_t len = strlen(s), suffixLen = strlen(suffix);
	return len >= suffixLen && memcmp(s + len - suffixLen, suffix, suffixLen) == 0;
}

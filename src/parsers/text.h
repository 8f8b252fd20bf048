// Text helpers shared by the scene and dialogue parsers and the main loop.
#pragma once

// True when the last characters of s equal suffix (case-sensitive).
bool stringEndsWith(const char *s, const char *suffix);

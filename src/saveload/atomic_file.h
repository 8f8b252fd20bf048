// Writing a file so that a crash, a full disk or a power cut at any moment
// leaves at its path either the complete old file or the complete new one.
//
// The bytes go to a fresh temporary file beside it, every write checked, the
// temporary file flushed to the disk, then renamed over the path and the
// directory synced. On any failure the temporary file is removed and the old
// file stays as it was.
#pragma once

#include <cstdint>

// False, with errno telling why, when the file could not be replaced.
bool writeFileAtomically(const char *path, const void *data, uint32_t size);

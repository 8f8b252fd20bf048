// The raw sprite: the unpacked form of every sprite, and what a bag-object
// file holds as it is stored.
//
// Layout: uint16 LE width - 1, uint16 LE height - 1, then width x height
// palette indices in rows of exactly width bytes, bottom row first; index 0
// is transparent to the sprite-drawing operations. Its header is read here
// and nowhere else: rawSpriteFits is the test that a whole sprite lies in the
// bytes given, and the sizes of one that passed it are rawSpriteWidth and
// rawSpriteHeight.
#pragma once

#include <cstddef>
#include <cstdint>

static const int kRawSpriteHeaderSize = 4;

inline int rawSpriteWidth(const uint8_t *sprite) {
	return (sprite[0] | (sprite[1] << 8)) + 1;
}

inline int rawSpriteHeight(const uint8_t *sprite) {
	return (sprite[2] | (sprite[3] << 8)) + 1;
}

// True when a whole raw sprite lies in the len bytes at p; *size (when not
// null) then receives its size, 4 + width x height.
inline bool rawSpriteFits(const uint8_t *p, size_t len, uint32_t *size) {
	if (len < size_t(kRawSpriteHeaderSize)) {
		return false;
	}
	const uint64_t total = kRawSpriteHeaderSize + uint64_t(rawSpriteWidth(p)) * uint64_t(rawSpriteHeight(p));
	if (total > len) {
		return false;
	}
	if (size) {
		*size = uint32_t(total);
	}
	return true;
}

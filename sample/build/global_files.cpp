/*
 * Packs raw sprites into the global files: the sprites of a file are joined first and then packed
 * as one stream behind the two-byte prefix, which stays unpacked.
 */
#include "global_files.h"

#include "packed.h"

static const uint8_t kUnusedPrefix[2] = {0, 0};

static Bytes prefixedStream(const Bytes &unpacked) {
	ByteWriter w;
	w.bytes(kUnusedPrefix, sizeof(kUnusedPrefix)).bytes(packData(unpacked));
	return w.take();
}

bool makeGlobalSpr(const GlobalSprites &s, Bytes *out) {
	// The table below holds references, so the single pictures need named vectors that live as
	// long as it does.
	const std::vector<Picture> itemB = {s.itemB}, frame = {s.bagObjectFrame}, hud = {s.hudPanel};
	const struct {
		const std::vector<Picture> &group;
		size_t slots;
	} groups[] = {
		{s.bagActions, 3},
		{s.lifeIndicator, 11 * 12},
		{s.slotMarkers, 10},
		{s.itemA, 14},
		{s.itemStateA, 2 * 5},
		{itemB, 1},
		{frame, 1},
		{hud, 1},
		{s.itemHighlight, 10},
	};
	ByteWriter all;
	for (const auto &g : groups) {
		if (g.group.size() != g.slots) {
			return false;
		}
		for (const Picture &p : g.group) {
			all.bytes(makeRawSprite(p));
		}
	}
	*out = prefixedStream(all.data());
	return true;
}

Bytes makePrefixedPackedSprite(const Picture &sprite) {
	return prefixedStream(makeRawSprite(sprite));
}

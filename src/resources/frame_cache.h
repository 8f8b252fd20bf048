// The unpacked sprites of the scene's frames, kept between frames so that a
// frame drawn again is not unpacked again.
//
// Entries are keyed by frame number and by the packed data they came from;
// the Game drops them wherever a frame's data is freed or replaced (a scene
// cleared, a sprite file loaded over old frames), and the data pointer is
// compared on every look-up as well. The bytes held stay within a budget:
// the entry used least recently goes first. A budget of 0 keeps nothing,
// and every frame is unpacked where it is drawn, as without a cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

static const size_t kFrameCacheBudget = 4u << 20;

class FrameCache {
public:
	explicit FrameCache(int frames, size_t budget = kFrameCacheBudget);
	~FrameCache();
	FrameCache(const FrameCache &) = delete;
	FrameCache &operator=(const FrameCache &) = delete;

	// The unpacked sprite of frame n made from packed, or null (a miss).
	const uint8_t *find(int n, const uint8_t *packed);
	// Room for the size bytes frame n unpacks to, from packed, as the most
	// recently used entry; older entries leave to make room. Null when it
	// cannot be held (the budget, no memory): the caller unpacks elsewhere.
	// A caller whose unpacking then fails drops the entry.
	uint8_t *insert(int n, const uint8_t *packed, size_t size);
	void drop(int n);
	void dropFrom(int first); // frames first and after
	void clear();
	void setBudget(size_t budget); // entries beyond it leave at once

	size_t bytesHeld() const { return _held; }
	size_t budget() const { return _budget; }
	uint64_t hits() const { return _hits; }
	uint64_t misses() const { return _misses; }
	void resetCounts() { _hits = _misses = 0; }

private:
	struct Entry {
		uint8_t *data; // null when frame n is not held
		const uint8_t *packed;
		size_t size;
		int prev, next; // the use order, most recent first; -1 ends it
	};
	std::vector<Entry> _entries;
	int _newest = -1, _oldest = -1;
	size_t _budget, _held = 0;
	uint64_t _hits = 0, _misses = 0;

	void unlink(int n);
	void pushNewest(int n);
	void shrinkTo(size_t budget);
};

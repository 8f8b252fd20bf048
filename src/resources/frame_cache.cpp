/*
 * Keeps malloc'd buffers in a table indexed by frame number, the held ones linked by index from
 * newest to oldest. insert frees from the oldest end and returns an unfilled buffer; find moves a
 * hit to the newest end. The cache owns both pointers, so a later insert can end them.
 */
#include "resources/frame_cache.h"

#include <cstdlib>

FrameCache::FrameCache(int frames, size_t budget) : _budget(budget) {
	_entries.resize(size_t(frames > 0 ? frames : 0), Entry{nullptr, nullptr, 0, -1, -1});
}

FrameCache::~FrameCache() {
	clear();
}

// The entry must be linked: with both links at -1 it would pass for the sole entry and empty the
// list.
void FrameCache::unlink(int n) {
	Entry &e = _entries[size_t(n)];
	if (e.prev >= 0) {
		_entries[size_t(e.prev)].next = e.next;
	} else {
		_newest = e.next;
	}
	if (e.next >= 0) {
		_entries[size_t(e.next)].prev = e.prev;
	} else {
		_oldest = e.prev;
	}
	e.prev = e.next = -1;
}

void FrameCache::pushNewest(int n) {
	Entry &e = _entries[size_t(n)];
	e.prev = -1;
	e.next = _newest;
	if (_newest >= 0) {
		_entries[size_t(_newest)].prev = n;
	} else {
		_oldest = n;
	}
	_newest = n;
}

const uint8_t *FrameCache::find(int n, const uint8_t *packed) {
	if (n < 0 || size_t(n) >= _entries.size()) {
		return nullptr;
	}
	Entry &e = _entries[size_t(n)];
	if (!e.data || e.packed != packed) {
		++_misses;
		return nullptr;
	}
	++_hits;
	if (_newest != n) {
		unlink(n);
		pushNewest(n);
	}
	return e.data;
}

uint8_t *FrameCache::insert(int n, const uint8_t *packed, size_t size) {
	if (n < 0 || size_t(n) >= _entries.size() || size == 0 || size > _budget) {
		return nullptr;
	}
	drop(n);
	// The check above keeps this from wrapping; with budget 100, 80 held and size 30, entries
	// leave until at most 70 remain.
	shrinkTo(_budget - size);
	uint8_t *data = (uint8_t *)malloc(size);
	if (!data) {
		return nullptr;
	}
	Entry &e = _entries[size_t(n)];
	e.data = data;
	e.packed = packed;
	e.size = size;
	_held += size;
	pushNewest(n);
	return data;
}

void FrameCache::drop(int n) {
	if (n < 0 || size_t(n) >= _entries.size()) {
		return;
	}
	Entry &e = _entries[size_t(n)];
	if (!e.data) {
		return;
	}
	unlink(n);
	free(e.data);
	_held -= e.size;
	e.data = nullptr;
	e.packed = nullptr;
	e.size = 0;
}

// Walks the held entries rather than the table: a scene holds far fewer
// than the table's frames.
void FrameCache::dropFrom(int first) {
	for (int n = _newest; n >= 0;) {
		// Read before drop, which resets the links to -1 and would end the walk early.
		const int next = _entries[size_t(n)].next;
		if (n >= first) {
			drop(n);
		}
		n = next;
	}
}

void FrameCache::clear() {
	dropFrom(0);
}

void FrameCache::shrinkTo(size_t budget) {
	while (_held > budget && _oldest >= 0) {
		drop(_oldest);
	}
}

void FrameCache::setBudget(size_t budget) {
	_budget = budget;
	shrinkTo(budget);
}

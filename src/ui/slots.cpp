// The engine's keys with their messages, the sidecar of a save, and what a
// slot is said to hold.

#include "ui/player_layer.h"

#include "common/util.h"
#include "game/game.h"
#include "saveload/save_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#define KV_SIDECAR_TIME_FORMAT "%Y-%m-%d %H:%M" // the sidecar's Time chunk

void PlayerLayer::slotChanged(int slot) {
	char text[160];
	describeSlot(slot, text, sizeof(text));
	showMessage("%s", text);
}

void PlayerLayer::fastModeChanged(bool on) {
	_fastModeShown = on;
	showMessage(on ? "Fast mode on" : "Fast mode off");
}

// A warning's text for the player: a quoted path is cut to its file name.
static void shortenReason(const char *why, char *out, size_t size) {
	size_t n = 0, afterQuote = 0;
	bool quoted = false;
	for (const char *p = why; *p && n + 1 < size; ++p) {
		if (quoted && *p == '/') {
			n = afterQuote;
			continue;
		}
		out[n++] = *p;
		if (*p == '\'') {
			quoted = !quoted;
			afterQuote = n;
		}
	}
	out[n] = 0;
}

static void slotName(int slot, char *out, size_t size) {
	if (slot == kAutosaveSlot) {
		snprintf(out, size, "the autosave");
	} else {
		snprintf(out, size, "slot %d", slot);
	}
}

bool PlayerLayer::saveSlot(int slot) {
	char what[32], why[sizeof(_message)];
	slotName(slot, what, sizeof(what));
	// The picture is taken first: saving changes nothing it shows.
	Sidecar side;
	const bool pictured = captureThumbnail(&side);
	if (!_g.saveState(slot)) {
		shortenReason(lastWarningText(), why, sizeof(why));
		showMessage("Save failed: %s", why);
		return false;
	}
	char name[kSavePathSize], sideName[kSavePathSize + 8];
	if (pictured && makeSaveFileName(_g._savePath, slot, name, sizeof(name)) &&
		makeSidecarName(name, sideName, sizeof(sideName)) && !writeSidecar(sideName, side)) {
		warning("Unable to write the picture of the saved game '%s'", sideName);
	}
	if (slot != kAutosaveSlot) {
		showMessage("Saved to %s", what);
	}
	return true;
}

bool PlayerLayer::loadSlot(int slot) {
	char what[32], why[sizeof(_message)];
	slotName(slot, what, sizeof(what));
	if (!_g.requestLoad(slot)) {
		shortenReason(lastWarningText(), why, sizeof(why));
		showMessage("Load failed: %s", why);
		return false;
	}
	showMessage("Loaded %s", what);
	return true;
}

// "MARKET.SCN" as "Market".
static void sceneTitle(const char *scene, char *out, size_t size) {
	size_t n = 0;
	for (const char *p = scene; *p && *p != '.' && n + 1 < size; ++p, ++n) {
		out[n] = char(n == 0 ? toupper(uint8_t(*p)) : tolower(uint8_t(*p)));
	}
	out[n] = 0;
}

// The scene name a save file holds (its second field), read straight from
// the file: a slot's description must not wait for a whole check.
static bool savedSceneName(const char *path, char *out, size_t size) {
	FILE *f = fopen(path, "rb");
	if (!f) {
		return false;
	}
	uint8_t head[2 + 2 * NUM_VARS + 2];
	char name[kSaveSceneNameSize] = "";
	bool ok = fread(head, 1, sizeof(head), f) == sizeof(head);
	const int len = head[sizeof(head) - 2] | (head[sizeof(head) - 1] << 8);
	ok = ok && len > 0 && len <= kSaveSceneNameSize && fread(name, 1, size_t(len), f) == size_t(len);
	fclose(f);
	name[kSaveSceneNameSize - 1] = 0;
	snprintf(out, size, "%s", ok ? name : "");
	return ok;
}

// "2 Jan 14:03" from the sidecar's time or the file's.
static void shortTime(const char *stamp, time_t fileTime, char *out, size_t size) {
	struct tm t = {};
	if (!stamp || !strptime(stamp, KV_SIDECAR_TIME_FORMAT, &t)) {
		localtime_r(&fileTime, &t);
	}
	strftime(out, size, "%e %b %H:%M", &t);
	if (out[0] == ' ') {
		memmove(out, out + 1, strlen(out));
	}
}

PlayerLayer::SlotSummary PlayerLayer::summarizeSlot(int slot) {
	SlotSummary sum;
	char name[kSavePathSize], sideName[kSavePathSize + 8];
	struct stat st;
	if (!makeSaveFileName(_g._savePath, slot, name, sizeof(name)) || stat(name, &st) != 0) {
		return sum;
	}
	sum.filled = true;
	sum.pictured = makeSidecarName(name, sideName, sizeof(sideName)) && readSidecar(sideName, &sum.side);
	char scene[kSaveSceneNameSize] = "", title[kSaveSceneNameSize], when[32];
	if (sum.pictured && !sum.side.scene.empty()) {
		snprintf(scene, sizeof(scene), "%s", sum.side.scene.c_str());
	} else {
		savedSceneName(name, scene, sizeof(scene));
	}
	sceneTitle(scene, title, sizeof(title));
	shortTime(sum.pictured ? sum.side.time.c_str() : nullptr, st.st_mtime, when, sizeof(when));
	sum.scene = title;
	sum.when = when;
	return sum;
}

void PlayerLayer::describeSlot(int slot, char *out, size_t size) {
	char what[32];
	if (slot == kAutosaveSlot) {
		snprintf(what, sizeof(what), "Autosave");
	} else {
		snprintf(what, sizeof(what), "Slot %d", slot);
	}
	const SlotSummary sum = summarizeSlot(slot);
	if (!sum.filled) {
		snprintf(out, size, "%s \x97 empty", what);
	} else {
		snprintf(out, size, "%s \x97 %s, %s", what, sum.scene.c_str(), sum.when.c_str());
	}
}

// The frame as it was last drawn (the Prev fields, as the dialogue's
// background), into the frame bitmap and back out: the bitmap is the clean
// background again afterwards, as after every frame. Each thumbnail pixel is
// the mean of a 4 x 4 block.
bool PlayerLayer::captureThumbnail(Sidecar *out) {
	if (!_g._bitmapBuffer0 || !_g._bitmapBuffer1.bits || !_g._bitmapBuffer3.bits ||
		_g._sceneObjectsCount == 0 || _g._loadDataState == kLoadDataNone) {
		return false;
	}
	_g.composeObjects(true);
	const uint8_t *pal = _g._bitmapBuffer0 + kBitmapPaletteOffset;
	const SceneBitmap &frame = _g._bitmapBuffer1;
	const int w = std::min(frame.w + 1, kScreenWidth), h = std::min(frame.h + 1, kScreenHeight);
	out->rgb.assign(size_t(kThumbnailW) * kThumbnailH * 3, 0);
	for (int ty = 0; ty < kThumbnailH; ++ty) {
		for (int tx = 0; tx < kThumbnailW; ++tx) {
			int sum[3] = {0, 0, 0};
			for (int y = 4 * ty; y < 4 * ty + 4; ++y) {
				if (y >= h) {
					break;
				}
				const uint8_t *row = frame.bits + size_t(h - 1 - y) * frame.pitch; // bottom row first
				for (int x = 4 * tx; x < 4 * tx + 4 && x < w; ++x) {
					const uint8_t v = row[x];
					if (v != 0) { // entry 0 is black on the screen
						sum[0] += pal[4 * v + 2];
						sum[1] += pal[4 * v + 1];
						sum[2] += pal[4 * v];
					}
				}
			}
			uint8_t *dst = &out->rgb[(size_t(ty) * kThumbnailW + tx) * 3];
			for (int c = 0; c < 3; ++c) {
				dst[c] = uint8_t(sum[c] / 16);
			}
		}
	}
	memcpy(_g._bitmapBuffer1.bits, _g._bitmapBuffer3.bits, kScreenWidth * kScreenHeight);
	out->scene = _g._currentSceneScn;
	char stamp[32];
	const time_t now = time(nullptr);
	struct tm t;
	localtime_r(&now, &t);
	strftime(stamp, sizeof(stamp), KV_SIDECAR_TIME_FORMAT, &t);
	out->time = stamp;
	return true;
}

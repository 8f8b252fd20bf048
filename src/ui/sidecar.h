// The picture beside a saved game: "kavelto.NNN.png" (or "kavelto.auto.png")
// next to the slot's file, a 160 x 120 RGB thumbnail of the game's last
// picture with two PNG text chunks, "Scene" (the scene description's name)
// and "Time" (local time of the save, "YYYY-MM-DD HH:MM").
//
// The save file itself never holds any of this, so saves stay exchangeable;
// a save made elsewhere simply has no sidecar. The sidecar is written with
// the same atomic write as the save; reading refuses anything but a
// 160 x 120 8-bit RGB picture, whatever the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

static const int kThumbnailW = 160, kThumbnailH = 120;

struct Sidecar {
	std::vector<uint8_t> rgb; // kThumbnailW x kThumbnailH x 3, top row first
	std::string scene, time;
};

// The sidecar's name for a save file's name; false when it does not fit.
bool makeSidecarName(const char *saveName, char *out, size_t size);
// The PNG bytes of a sidecar; empty when libpng failed.
std::vector<uint8_t> encodeSidecar(const Sidecar &s);
// False when the bytes are no sidecar kv could have written.
bool decodeSidecar(const uint8_t *data, size_t size, Sidecar *out);
bool writeSidecar(const char *path, const Sidecar &s);
bool readSidecar(const char *path, Sidecar *out);

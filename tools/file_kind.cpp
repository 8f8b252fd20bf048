/*
 * Tells what a file is from its bytes alone, without its name. fileKind tries the tests from the
 * surest to the weakest: fixed signatures, then the format number in the first two bytes, then
 * structures whose sizes must agree with the file's, and last whether it reads as text. The first
 * match wins, so the order of the tests is part of the result.
 */
#include "file_kind.h"

#include "mov.h"
#include "spr.h"

#include "game/records.h"
#include "resources/raw_sprite.h"
#include "resources/resource.h"
#include "resources/unpack.h"
#include "resources/wgp.h"

#include <cstring>
#include <sstream>
#include <string>

namespace {

// Indexed by FileKind, so the names must stand in the order of the enum. The assertion below
// checks their number, not their order.
const char *const kKindNames[] = {
	"an empty file",
	"a WGP picture",
	"an SPR sprite file",
	"an object file",
	"an AVI movie",
	"a WAV sound",
	"a RIFF file of another kind",
	"an Ogg stream",
	"a PNG picture",
	"a packed stream",
	"a global sprite file",
	"a raw sprite",
	"a saved game",
	"a scene description",
	"a dialogue description",
	"script assembler text",
	"a text file",
	"a file of no kind kvtool knows",
};
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) == kFileUnknown + 1, "a name for every kind");

// The length comes from strlen, so a magic with a zero byte in it would be compared only up to
// that byte.
bool startsWith(const Bytes &b, size_t offset, const char *magic) {
	const size_t n = strlen(magic);
	return b.size() >= offset + n && memcmp(b.data() + offset, magic, n) == 0;
}

uint16_t le16(const Bytes &b) {
	return b.size() >= 2 ? uint16_t(b[0] | (b[1] << 8)) : 0;
}

// One packed stream from offset to the end of the file: its header believable
// and its stored bytes ending inside its last block (a stream may be stored
// short, never long).
bool isPackedStream(const Bytes &b, size_t offset) {
	PackedStreamHeader hdr;
	// The size test comes first, because b.size() - offset would wrap round for a file shorter
	// than offset.
	if (b.size() < offset || !readPackedStreamHeader(b.data() + offset, b.size() - offset, &hdr) ||
		hdr.units == 0 || hdr.unpackedSize == 0 || hdr.unpackedSize > packedStreamMaxUnpackedSize(hdr)) {
		return false;
	}
	const uint64_t stored = b.size() - offset, full = packedStreamSize(hdr);
	// With a full size of 100 and blocks of 8, stored sizes from 93 to 100 would pass.
	return stored <= full && stored + kPackedBlockSize > full;
}

// A saved game starts with the count of the scene-start variables, which
// the game always writes whole, and their values.
bool isSaveFile(const Bytes &b) {
	// The least size is the count word, NUM_VARS words of values and one more word after them.
	return le16(b) == NUM_VARS && b.size() >= 2 + 2 * size_t(NUM_VARS) + 2;
}

bool looksLikeText(const Bytes &b) {
	for (uint8_t c : b) {
		// Bytes from 0x80 up pass, so accented text in an 8-bit encoding is still text; a single
		// zero byte rules it out.
		if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
			return false;
		}
	}
	return true;
}

FileKind textKind(const Bytes &b) {
	static const char *const kSceneWords[] = {"SceneNumber", "Movies", "MoviesEnd", "Screen",      "Midi",
											  "Object:",     "Bag",    "Box",       "GlobalMemory"};
	std::istringstream lines(std::string(b.begin(), b.end()));
	std::string line;
	// The first line that fits a kind decides. Words are compared whole and with their case, and
	// leading blanks or a carriage return at the end do not matter.
	while (std::getline(lines, line)) {
		std::istringstream words(line);
		std::string first, second;
		words >> first >> second;
		if (first == "statement") {
			return kFileScriptText;
		}
		if ((second == "Goto" || second == "End") && line.find(" -> ") != std::string::npos) {
			return kFileDialogueText;
		}
		for (const char *w : kSceneWords) {
			if (first == w) {
				return kFileSceneText;
			}
		}
	}
	return kFileText;
}

} // namespace

FileKind fileKind(const Bytes &b) {
	if (b.empty()) {
		return kFileEmpty;
	}
	if (startsWith(b, 0, "RIFF")) {
		// The form type stands after the four bytes of the RIFF size. A file cut off before its
		// end is kFileRiff.
		return startsWith(b, 8, "AVI ") ? kFileAvi : startsWith(b, 8, "WAVE") ? kFileWav : kFileRiff;
	}
	if (startsWith(b, 0, "OggS")) {
		return kFileOgg;
	}
	if (startsWith(b, 0, "\x89PNG\r\n\x1a\n")) {
		return kFilePng;
	}
	switch (le16(b)) {
	case kWgpFormatBitmap:
	case kWgpFormatPacked: return kFileWgp;
	case kSprFormat: return kFileSpr;
	case kMovFormat: return kFileMov;
	default: break;
	}
	if (isPackedStream(b, 0)) {
		return kFilePacked;
	}
	if (isPackedStream(b, kGlobalFileStreamOffset)) {
		return kFileGlobalSprite;
	}
	uint32_t spriteSize = 0;
	// The sprite must fill the file exactly; bytes left over after it rule this kind out.
	if (rawSpriteFits(b.data(), b.size(), &spriteSize) && spriteSize == b.size()) {
		return kFileRawSprite;
	}
	if (isSaveFile(b)) {
		return kFileSave;
	}
	return looksLikeText(b) ? textKind(b) : kFileUnknown;
}

const char *fileKindName(FileKind kind) {
	return kKindNames[kind];
}

bool isTextKind(FileKind kind) {
	// Relies on the text kinds standing together in the enum, from kFileSceneText to kFileText; a
	// kind added between them counts as text.
	return kind >= kFileSceneText && kind <= kFileText;
}

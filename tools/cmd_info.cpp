// kvtool info FILE: what a WGP, SPR, MOV, AVI, packed file or raw sprite
// holds.
//
// The file is walked with bounded reads: whatever it holds, info prints what
// it could read and names the first thing wrong, with status 1.

#include "command_line.h"
#include "commands.h"
#include "input_file.h"

#include "bytes.h"
#include "mov_reader.h"
#include "spr.h"

#include "common/file.h"
#include "common/util.h"
#include "resources/raw_sprite.h"
#include "resources/resource.h"
#include "resources/unpack.h"
#include "resources/wgp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Prints a summary of one input and turns what it finds into the exit status. The command's entry
// point has the input read and its kind worked out, then a switch on the kind picks one printer.
// The movie and background printers take the file by name, while the others work on the bytes
// already in memory. The sprite and object file printers gather text and counts as they walk and
// print them before they report a problem, so a damaged file still shows what was read. The small
// helper here adds the command's name to each report, and its result is returned as the status.
static int fail(const char *name, const std::string &what) {
	return reportFailure("info", name, what);
}

static int infoWGP(const char *name) {
	File f;
	if (!f.open(name, "rb")) {
		return fail(name, "cannot open");
	}
	// readWGP is told the size of buf but not of chunk, so chunk has to keep the size the engine's
	// constant gives.
	std::vector<uint8_t> buf(kBitmapBufferSize), chunk(kTempDecodeBufferSize);
	WgpInfo info;
	if (!readWGP(&f, name, buf.data(), kBitmapBufferSize, chunk.data(), &info)) {
		return fail(name, "not a usable background");
	}
	printf("WGP %s background: %u x %u, pitch %u, %u pixel bytes from offset %u",
		   info.format == kWgpFormatBitmap ? "BM" : "WP", info.width, info.height, info.pitch,
		   info.pixelBytes, info.pixelOffset);
	if (info.format == kWgpFormatPacked) {
		printf(", %d chunks unpacking to %u bytes", info.chunks, info.dataSize);
	}
	printf("\n");
	return 0;
}

// A frame's packed sprite: its size when it unpacks to one, else why not.
static std::string frameText(const uint8_t *data, size_t size) {
	std::vector<uint8_t> out(kTempDecodeBufferSize);
	const char *why = nullptr;
	if (!unpackRawSprite(data, size, out.data(), out.size(), &why)) {
		// infoSPR recognises a failed frame by the word "damaged" at the start of this text, so
		// the two must change together.
		return std::string("damaged: ") + why;
	}
	char buf[64];
	snprintf(buf, sizeof(buf), "sprite %d x %d", rawSpriteWidth(out.data()), rawSpriteHeight(out.data()));
	return buf;
}

static int infoSPR(const char *name, const Bytes &file) {
	ByteReader r(file);
	// The first two bytes are read and dropped; the first motion's frame count follows them.
	r.u16();
	int motions = 0, frames = 0, damaged = 0;
	std::string lines;
	for (;;) {
		const uint16_t n = r.u16();
		// The reader is checked before n is used, so a file that stops without its closing 0 is
		// reported as cut short and not taken for a finished one.
		if (!r.ok()) {
			printf("SPR: %d motions, %d frames\n%s", motions, frames, lines.c_str());
			return fail(name, "cut short (no frame count of 0)");
		}
		if (n == 0) {
			break;
		}
		lines += "motion " + std::to_string(motions) + ": " + std::to_string(n) + " frames\n";
		for (int i = 0; i < n; ++i) {
			// A frame is a 16-bit size, that many packed bytes, then five 16-bit values: with a
			// size of 100 it takes 2 + 100 + 10 = 112 bytes. One check after all the reads covers
			// them, and data is not touched before it.
			const uint16_t size = r.u16();
			const uint8_t *data = r.take(size);
			const int16_t next = r.i16(), w = r.i16(), h = r.i16(), x = r.i16(), y = r.i16();
			if (!r.ok()) {
				printf("SPR: %d motions, %d frames\n%s", motions, frames, lines.c_str());
				return fail(name, "cut short in frame " + std::to_string(frames));
			}
			const std::string what = frameText(data, size);
			// A damaged frame only adds one here. Its stored size still tells where the next frame
			// starts, so the walk goes on and the total decides the status at the end.
			damaged += what.compare(0, 7, "damaged") == 0;
			char buf[160];
			snprintf(buf, sizeof(buf), "  frame %d: %d x %d, offset %d, %d, next %d, %u packed bytes, %s\n",
					 frames, w, h, x, y, next, size, what.c_str());
			lines += buf;
			// The frame number runs through the whole file and does not restart with each motion.
			++frames;
		}
		++motions;
	}
	printf("SPR: %d motions, %d frames\n%s", motions, frames, lines.c_str());
	return damaged ? fail(name, std::to_string(damaged) + " damaged frames") : 0;
}

// What a MOV file holds, as the walk hands it over.
struct MovInfo : MovVisitor {
	std::string spriteFile, background;
	uint16_t speed = 0;
	std::vector<std::string> sounds, objects;
	int boxes = 0;
	int motionOffset = 0;
	int scriptSize = 0;

	void header(uint16_t, const std::string &spr, const std::string &wgp, uint16_t ms) override {
		spriteFile = spr;
		background = wgp;
		speed = ms;
	}
	void sound(const std::string &name) override { sounds.push_back(name); }
	void box(const MovBox &) override { ++boxes; }
	void motionNumOffset(int16_t value) override { motionOffset = value; }
	// The size is kept whether or not the walk hands over the bytes, which can be null.
	void script(uint16_t size, const uint8_t *) override { scriptSize = size; }

	// Builds one line per object: a tag named T with the operands 3 and -1 adds " T 3 -1". A class
	// name tag puts its text before its operands.
	void object(const MovObject &o) override {
		std::string line = o.name + ":";
		for (const MovTag &t : o.tags) {
			line += std::string(" ") + findMovTag(t.tag)->name;
			if (t.tag == kMovTagClassName) {
				line += " " + t.text;
			}
			for (int16_t v : t.operands) {
				line += " " + std::to_string(v);
			}
		}
		objects.push_back(line);
	}
};

static int infoMOV(const char *name, const Bytes &file) {
	MovInfo m;
	// The walk fills m through the overrides above and returns an empty string when nothing is
	// wrong. Fields it never reached print as their defaults, an empty name or 0.
	const std::string problem = walkMov(file, m);
	printf("MOV: sprite file '%s', background '%s', speed %u ms\n", m.spriteFile.c_str(),
		   m.background.c_str(), m.speed);
	printf("%zu objects, %zu sounds, %d boxes, motion number offset %d, script %d bytes\n", m.objects.size(),
		   m.sounds.size(), m.boxes, m.motionOffset, m.scriptSize);
	for (const std::string &o : m.objects) {
		printf("  object %s\n", o.c_str());
	}
	for (const std::string &s : m.sounds) {
		printf("  sound %s\n", s.c_str());
	}
	return problem.empty() ? 0 : fail(name, problem);
}

// A packed stream at offset 0, or after the two unused bytes of the global
// sprite files.
static int infoPacked(const char *name, const Bytes &file) {
	for (size_t offset : {size_t(0), size_t(kGlobalFileStreamOffset)}) {
		PackedStreamHeader hdr;
		// The length test comes first because the subtractions after it are unsigned: a file of 1
		// byte at offset 2 would wrap to a huge size. The last test bounds the unpacked size by
		// what the stream could yield, before that size is allocated.
		if (file.size() < offset ||
			!readPackedStreamHeader(file.data() + offset, file.size() - offset, &hdr) ||
			packedStreamSize(hdr) > file.size() - offset ||
			hdr.unpackedSize > packedStreamMaxUnpackedSize(hdr)) {
			continue;
		}
		std::vector<uint8_t> out(hdr.unpackedSize);
		const UnpackResult r = unpackStream(file.data() + offset, file.size() - offset, out.data(),
											out.size(), 0, kChecksumCount);
		// The block count rounds up, so one unit more than a full block makes 2 blocks.
		printf("packed stream at byte %zu: %u units in %u blocks, unpacks to %u bytes", offset, hdr.units,
			   (hdr.units + kPackedBlockUnits - 1) / kPackedBlockUnits, hdr.unpackedSize);
		uint32_t spriteSize;
		if (r.status == kUnpackOk && rawSpriteFits(out.data(), r.written, &spriteSize)) {
			printf(" (a sprite of %d x %d first)", rawSpriteWidth(out.data()), rawSpriteHeight(out.data()));
		}
		// Bad checksums are only counted and printed; the status depends on r.status alone.
		printf(", %d bad checksums\n", r.badChecksums);
		if (r.status != kUnpackOk) {
			return fail(name, unpackStatusText(r.status));
		}
		return 0;
	}
	return fail(name, "not a WGP, SPR, MOV, AVI, packed or raw sprite file");
}

static int runInfo(const CommandInput &input) {
	const char *name = input.name;
	const Bytes &file = input.bytes;
	ReadingFileScope reading(name);
	switch (const FileKind kind = input.kind) {
	case kFileAvi: return infoMovie(name);
	case kFileWgp: return infoWGP(name);
	case kFileSpr: return infoSPR(name, file);
	case kFileMov: return infoMOV(name, file);
	case kFileRawSprite:
		printf("raw sprite: %d x %d\n", rawSpriteWidth(file.data()), rawSpriteHeight(file.data()));
		return 0;
	case kFilePacked:
	case kFileGlobalSprite:
	// An unknown file gets its last chance here, and is refused only when neither offset holds a
	// believable stream.
	case kFileUnknown: return infoPacked(name, file);
	default: return refuseKind("info", name, kind, "a WGP, SPR, MOV, AVI, packed or raw sprite file");
	}
}

int cmdInfo(int argc, char *argv[]) {
	return runOnInput("info", argc, argv, 1, 1, runInfo);
}

// kvtool info FILE: what a WGP, SPR, MOV, AVI or packed file holds.
//
// The file is walked with bounded reads: whatever it holds, info prints what
// it could read and names the first thing wrong, with status 1.

#include "commands.h"

#include "bytes.h"

#include "resources/resource.h"
#include "resources/unpack.h"
#include "resources/wgp.h"
#include "shell/file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static int fail(const char *name, const std::string &what) {
	fprintf(stderr, "kvtool info: '%s': %s\n", name, what.c_str());
	return 1;
}

static int infoWGP(const char *name) {
	File f;
	if (!f.open(name, "rb")) {
		return fail(name, "cannot open");
	}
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
		return std::string("damaged: ") + why;
	}
	char buf[64];
	snprintf(buf, sizeof(buf), "sprite %d x %d", (out[0] | (out[1] << 8)) + 1, (out[2] | (out[3] << 8)) + 1);
	return buf;
}

static int infoSPR(const char *name, const Bytes &file) {
	ByteReader r(file);
	r.u16();
	int motions = 0, frames = 0, damaged = 0;
	std::string lines;
	for (;;) {
		const uint16_t n = r.u16();
		if (!r.ok()) {
			printf("SPR: %d motions, %d frames\n%s", motions, frames, lines.c_str());
			return fail(name, "cut short (no frame count of 0)");
		}
		if (n == 0) {
			break;
		}
		lines += "motion " + std::to_string(motions) + ": " + std::to_string(n) + " frames\n";
		for (int i = 0; i < n; ++i) {
			const uint16_t size = r.u16();
			const uint8_t *data = r.take(size);
			const int16_t next = r.i16(), w = r.i16(), h = r.i16(), x = r.i16(), y = r.i16();
			if (!r.ok()) {
				printf("SPR: %d motions, %d frames\n%s", motions, frames, lines.c_str());
				return fail(name, "cut short in frame " + std::to_string(frames));
			}
			const std::string what = frameText(data, size);
			damaged += what.compare(0, 7, "damaged") == 0;
			char buf[160];
			snprintf(buf, sizeof(buf), "  frame %d: %d x %d, offset %d, %d, next %d, %u packed bytes, %s\n",
					 frames, w, h, x, y, next, size, what.c_str());
			lines += buf;
			++frames;
		}
		++motions;
	}
	printf("SPR: %d motions, %d frames\n%s", motions, frames, lines.c_str());
	return damaged ? fail(name, std::to_string(damaged) + " damaged frames") : 0;
}

// The MOV walk: header, then sections up to the script.
struct MovInfo {
	explicit MovInfo(const Bytes &file) : r(file) {}

	ByteReader r;
	std::vector<std::string> sounds, objects;
	int boxes = 0;
	int motionNumOffset = 0;
	int scriptSize = -1;
	std::string problem;

	bool object() {
		std::string line = r.lengthString() + ":";
		for (;;) {
			const uint16_t tag = r.u16();
			if (!r.ok() || tag == 0) {
				break;
			}
			static const struct {
				uint16_t tag;
				const char *name;
				int operands;
			} kTags[] = {{2000, "class", 0},  {3000, "mode", 1},    {3500, "position", 2},
						 {4000, "depth", 1},  {4500, "flip", 1},    {5000, "frame", 1},
						 {5500, "motion", 1}, {6000, "variable", 2}};
			int found = -1;
			for (int i = 0; i < int(sizeof(kTags) / sizeof(kTags[0])); ++i) {
				if (kTags[i].tag == tag) {
					found = i;
				}
			}
			if (found < 0) {
				problem =
					"unknown object tag " + std::to_string(tag) + " at byte " + std::to_string(r.pos() - 2);
				return false;
			}
			line += std::string(" ") + kTags[found].name;
			if (tag == 2000) {
				line += " " + r.lengthString();
			}
			int operands = kTags[found].operands;
			for (int i = 0; i < operands; ++i) {
				const int16_t v = r.i16();
				if (tag == 3000 && v == 2 && i == 0) {
					operands = 2;
				}
				line += " " + std::to_string(v);
			}
		}
		objects.push_back(line);
		return true;
	}

	bool section(uint16_t type) {
		switch (type) {
		case 1:
			for (uint16_t len; r.ok() && (len = r.u16()) != 0;) {
				r.seek(r.pos() - 2);
				sounds.push_back(r.lengthString());
			}
			return true;
		case 2:
			for (uint16_t group; r.ok() && (group = r.u16()) != 0;) {
				r.skip(9);
				++boxes;
			}
			return true;
		case 3: return object();
		case 4:
			scriptSize = r.u16();
			r.skip(size_t(scriptSize));
			return true;
		case 5: motionNumOffset = r.i16(); return true;
		default:
			problem =
				"unknown section type " + std::to_string(type) + " at byte " + std::to_string(r.pos() - 2);
			return false;
		}
	}
};

static int infoMOV(const char *name, const Bytes &file) {
	MovInfo m(file);
	m.r.u16();
	const std::string spr = m.r.lengthString(), wgp = m.r.lengthString();
	const uint16_t speed = m.r.u16();
	while (m.r.ok() && m.scriptSize < 0) {
		const uint16_t type = m.r.u16();
		if (!m.r.ok() || !m.section(type)) {
			break;
		}
	}
	if (!m.r.ok()) {
		m.problem = "cut short";
	}
	printf("MOV: sprite file '%s', background '%s', speed %u ms\n", spr.c_str(), wgp.c_str(), speed);
	printf("%zu objects, %zu sounds, %d boxes, motion number offset %d, script %d bytes\n", m.objects.size(),
		   m.sounds.size(), m.boxes, m.motionNumOffset, m.scriptSize < 0 ? 0 : m.scriptSize);
	for (const std::string &o : m.objects) {
		printf("  object %s\n", o.c_str());
	}
	for (const std::string &s : m.sounds) {
		printf("  sound %s\n", s.c_str());
	}
	return m.problem.empty() ? 0 : fail(name, m.problem);
}

// A packed stream at offset 0, or after the two unused bytes of the global
// sprite files.
static int infoPacked(const char *name, const Bytes &file) {
	for (size_t offset : {size_t(0), size_t(kGlobalFileStreamOffset)}) {
		PackedStreamHeader hdr;
		if (file.size() < offset ||
			!readPackedStreamHeader(file.data() + offset, file.size() - offset, &hdr) ||
			packedStreamSize(hdr) > file.size() - offset ||
			hdr.unpackedSize > uint64_t(hdr.units) * 16 * 80) {
			continue;
		}
		std::vector<uint8_t> out(hdr.unpackedSize);
		const UnpackResult r =
			unpackStream(file.data() + offset, file.size() - offset, out.data(), out.size(), 0, kChecksumCount);
		printf("packed stream at byte %zu: %u units in %u blocks, unpacks to %u bytes", offset, hdr.units,
			   (hdr.units + kPackedBlockUnits - 1) / kPackedBlockUnits, hdr.unpackedSize);
		uint32_t spriteSize;
		if (r.status == kUnpackOk && rawSpriteFits(out.data(), r.written, &spriteSize)) {
			printf(" (a sprite of %d x %d first)", (out[0] | (out[1] << 8)) + 1,
				   (out[2] | (out[3] << 8)) + 1);
		}
		printf(", %d bad checksums\n", r.badChecksums);
		if (r.status != kUnpackOk) {
			return fail(name, unpackStatusText(r.status));
		}
		return 0;
	}
	return fail(name, "not a WGP, SPR, MOV, AVI or packed file");
}

int cmdInfo(int argc, char *argv[]) {
	if (argc != 1) {
		fputs("Usage: kvtool info FILE\n", stderr);
		return 2;
	}
	const char *name = argv[0];
	Bytes file;
	if (!readFileBytes(name, &file)) {
		return fail(name, "cannot read");
	}
	if (file.size() >= 12 && memcmp(file.data(), "RIFF", 4) == 0 && memcmp(file.data() + 8, "AVI ", 4) == 0) {
		return infoMovie(name);
	}
	const uint16_t format = file.size() >= 2 ? uint16_t(file[0] | (file[1] << 8)) : 0;
	switch (format) {
	case kWgpFormatBitmap:
	case kWgpFormatPacked: return infoWGP(name);
	case 0x3553: return infoSPR(name, file);
	case 0x354D: return infoMOV(name, file);
	default: return infoPacked(name, file);
	}
}

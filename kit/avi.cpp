/*
 * Writes and reads AVI movies and builds the Cinepak frames they carry. makeAvi opens nested
 * chunks with an empty length and patches it on closing, so inner chunks must be closed first; it
 * notes where the stream chunks land and writes the index from these notes at the end. The other
 * way round, readAviStreams collects picture and sound chunks, framesFromStreams pairs them up and
 * makeAvi lays them out again. The Cinepak functions give chunk payloads, which makeCinepakFrame
 * wraps in strip and frame headers.
 */
#include "avi.h"

#include <algorithm>
#include <cstdlib>

namespace {

const uint32_t kIndexKeyFrame = 0x10; // AVIIF_KEYFRAME
const uint32_t kHasIndex = 0x10;      // AVIF_HASINDEX

void tag(ByteWriter &w, const std::string &s) {
	std::string t = s;
	t.resize(4, ' ');
	w.text(t);
}

// Opens a chunk: its tag and a length patched by closeChunk.
size_t openChunk(ByteWriter &w, const std::string &t) {
	tag(w, t);
	const size_t lengthPos = w.size();
	w.u32(0);
	return lengthPos;
}

// The length leaves out the tag, the length field and the pad byte: 5 bytes of data give a length
// of 5 but take up 6. An enclosing list, closed later, does count the pad byte.
void closeChunk(ByteWriter &w, size_t lengthPos) {
	w.patchU32(lengthPos, uint32_t(w.size() - lengthPos - 4));
	w.align(2);
}

size_t openList(ByteWriter &w, const std::string &type) {
	const size_t pos = openChunk(w, "LIST");
	tag(w, type);
	return pos;
}

void chunk(ByteWriter &w, const std::string &t, const Bytes &data) {
	const size_t lengthPos = openChunk(w, t);
	w.bytes(data);
	closeChunk(w, lengthPos);
}

uint32_t evenSize(size_t n) {
	return uint32_t(n + (n & 1));
}

uint32_t largest(const std::vector<AviFrame> &frames, bool video) {
	size_t m = 0;
	for (const AviFrame &f : frames) {
		for (const Bytes &b : video ? f.video : f.audio) {
			m = std::max(m, b.size());
		}
	}
	return evenSize(m);
}

void writeMainHeader(ByteWriter &w, const AviLayout &layout, uint32_t frames, uint32_t bufferSize) {
	ByteWriter h;
	h.u32(layout.usPerFrame).u32(0).u32(0).u32(layout.withIndex ? kHasIndex : 0);
	h.u32(frames).u32(0).u32(uint32_t(layout.streams)).u32(bufferSize);
	h.u32(uint32_t(layout.width)).u32(uint32_t(layout.height)).zeros(16);
	chunk(w, "avih", h.data());
}

// length counts units of scale / rate seconds: frames for the picture, sample blocks for the
// sound.
void writeStreamHeader(ByteWriter &w, const std::string &type, uint32_t handler, uint32_t scale,
					   uint32_t rate, uint32_t length, uint32_t bufferSize, uint32_t sampleSize,
					   const AviLayout &layout) {
	ByteWriter h;
	tag(h, type);
	h.u32(handler).u32(0).u32(0).u32(0);
	h.u32(scale).u32(rate).u32(0).u32(length).u32(bufferSize).u32(0xFFFFFFFF).u32(sampleSize);
	h.u16(0).u16(0).u16(uint16_t(layout.width)).u16(uint16_t(layout.height));
	chunk(w, "strh", h.data());
}

// First character in the low byte, the way ByteReader::u32 returns a tag, so that tags compare as
// numbers.
uint32_t fourCCValue(const std::string &s) {
	std::string t = s;
	t.resize(4, ' ');
	return uint32_t(uint8_t(t[0])) | (uint32_t(uint8_t(t[1])) << 8) | (uint32_t(uint8_t(t[2])) << 16) |
		   (uint32_t(uint8_t(t[3])) << 24);
}

void writeVideoStream(ByteWriter &w, const AviLayout &layout, uint32_t frames, uint32_t bufferSize) {
	const size_t list = openList(w, "strl");
	// A whole number of frames a second (66666 us is 15) is written as that
	// rate, as encoders do; any other period as microseconds.
	uint32_t scale = layout.usPerFrame, rate = 1000000;
	// Rounds to the nearest whole rate. 66666 gives 15, whose period is 66666 again, so 1 and 15
	// are written; 33367 gives 30, whose period 33333 is 34 off, so microseconds stay. A period
	// above two seconds rounds to 0, which the next test must stop before it divides.
	const uint32_t fps = layout.usPerFrame ? (1000000 + layout.usPerFrame / 2) / layout.usPerFrame : 0;
	if (fps && uint32_t(abs(int(1000000 / fps) - int(layout.usPerFrame))) <= 1) {
		scale = 1;
		rate = fps;
	}
	writeStreamHeader(w, layout.videoType, fourCCValue(layout.videoHandler), scale, rate, frames, bufferSize,
					  0, layout);
	const int fw = layout.videoFormatWidth >= 0 ? layout.videoFormatWidth : layout.width;
	const int fh = layout.videoFormatHeight >= 0 ? layout.videoFormatHeight : layout.height;
	ByteWriter f;
	f.u32(40).u32(uint32_t(fw)).u32(uint32_t(fh)).u16(uint16_t(layout.planes)).u16(uint16_t(layout.bitCount));
	tag(f, "cvid");
	f.u32(uint32_t(fw * fh * 3)).zeros(16);
	chunk(w, "strf", f.data());
	closeChunk(w, list);
}

void writeAudioStream(ByteWriter &w, const AviLayout &layout, uint32_t bytes, uint32_t bufferSize) {
	const size_t list = openList(w, "strl");
	// Bytes of one sample over all channels. 16-bit stereo gives 4, so a rate of 44100 is written
	// as 176400 with scale 4. 4-bit mono gives 0, hence the guard on the division below.
	const int blockAlign = layout.channels * layout.bits / 8;
	writeStreamHeader(w, layout.audioType, layout.audioHandler, uint32_t(blockAlign),
					  uint32_t(layout.rate * blockAlign), bytes / uint32_t(blockAlign ? blockAlign : 1),
					  bufferSize, uint32_t(blockAlign), layout);
	ByteWriter f;
	f.u16(uint16_t(layout.audioFormatTag)).u16(uint16_t(layout.channels)).u32(uint32_t(layout.rate));
	f.u32(uint32_t(layout.rate * blockAlign)).u16(uint16_t(blockAlign)).u16(uint16_t(layout.bits));
	if (layout.audioFormatSize > 16) {
		f.zeros(size_t(layout.audioFormatSize - 16));
	}
	chunk(w, "strf", f.data());
	closeChunk(w, list);
}

struct IndexEntry {
	std::string tag;
	uint32_t offset, size;
};

void writeFrameChunk(ByteWriter &w, const std::string &t, const Bytes &data, size_t moviPos,
					 std::vector<IndexEntry> *index) {
	// Has to come before the chunk is written, while w.size() is still the position of its tag.
	// The first entry gets offset 16: 4 bytes of "movi" type, then 12 of the record's tag, length
	// and type.
	index->push_back({t, uint32_t(w.size() - moviPos), uint32_t(data.size())});
	chunk(w, t, data);
}

} // namespace

Bytes makeAvi(const AviLayout &layout, const std::vector<AviFrame> &frames) {
	const uint32_t framesCount =
		layout.framesCount >= 0 ? uint32_t(layout.framesCount) : uint32_t(frames.size());
	const uint32_t videoBuffer =
		layout.videoBufferSize >= 0 ? uint32_t(layout.videoBufferSize) : largest(frames, true);
	const uint32_t audioBuffer =
		layout.audioBufferSize >= 0 ? uint32_t(layout.audioBufferSize) : largest(frames, false);
	uint32_t audioBytes = 0;
	for (const AviFrame &f : frames) {
		for (const Bytes &b : f.audio) {
			audioBytes += uint32_t(b.size());
		}
	}
	ByteWriter w;
	const size_t riff = openChunk(w, "RIFF");
	tag(w, "AVI ");
	const size_t hdrl = openList(w, "hdrl");
	writeMainHeader(w, layout, framesCount, std::max(videoBuffer, audioBuffer));
	writeVideoStream(w, layout, framesCount, videoBuffer);
	writeAudioStream(w, layout, audioBytes, audioBuffer);
	for (const auto &c : layout.extraHeaderChunks) {
		chunk(w, c.first, c.second);
	}
	closeChunk(w, hdrl);

	const size_t movi = openList(w, "movi");
	const size_t moviPos = movi + 4; // index offsets count from the "movi" type
	std::vector<IndexEntry> index;
	for (const AviFrame &f : frames) {
		const size_t rec = openList(w, "rec ");
		for (const Bytes &b : f.audio) {
			writeFrameChunk(w, "01wb", b, moviPos, &index);
		}
		for (const Bytes &b : f.video) {
			writeFrameChunk(w, "00dc", b, moviPos, &index);
		}
		// Written with chunk, not writeFrameChunk, so the separator gets no index entry.
		if (layout.withSeparator) {
			chunk(w, layout.separatorTag, Bytes(size_t(layout.separatorSize), 0));
		}
		closeChunk(w, rec);
	}
	closeChunk(w, movi);
	if (layout.withIndex) {
		ByteWriter idx;
		for (const IndexEntry &e : index) {
			tag(idx, e.tag);
			idx.u32(kIndexKeyFrame).u32(e.offset).u32(e.size);
		}
		chunk(w, "idx1", idx.data());
	}
	closeChunk(w, riff);
	return w.take();
}

namespace {

// Compares the last two characters of the tag; the stream number before them is ignored.
bool isStreamChunk(uint32_t t, char a, char b) {
	return char(t >> 16) == a && char(t >> 24) == b;
}

// Walks the chunks of [r.pos(), end): lists are entered, the main header and
// the stream chunks of "movi" are taken.
void walkChunks(ByteReader &r, size_t end, bool inMovi, AviStreams *out) {
	while (r.ok() && r.pos() + 8 <= end) {
		const uint32_t t = r.u32();
		const uint32_t len = r.u32();
		const size_t dataPos = r.pos();
		// The loop test keeps dataPos at or below end, so the subtraction can't wrap. A chunk
		// longer than its parent ends this level; chunks already taken stay, and an outer level
		// goes on after the list.
		if (len > end - dataPos) {
			return;
		}
		const size_t next = dataPos + evenSize(len);
		if (t == fourCCValue("LIST") && len >= 4) {
			const uint32_t type = r.u32();
			// inMovi is handed down, so chunks inside the "rec " lists of "movi" count too.
			walkChunks(r, dataPos + len, inMovi || type == fourCCValue("movi"), out);
		} else if (t == fourCCValue("avih") && len >= 40) {
			const uint8_t *p = r.take(len);
			// A second reader makes offsets relative to the header; the height at 36 is why 40
			// bytes are required.
			ByteReader h(p, len);
			out->usPerFrame = h.u32();
			h.seek(32);
			out->width = int(h.u32());
			out->height = int(h.u32());
		} else if (inMovi && (isStreamChunk(t, 'd', 'c') || isStreamChunk(t, 'd', 'b'))) {
			const uint8_t *p = r.take(len);
			out->video.push_back(Bytes(p, p + len));
		} else if (inMovi && isStreamChunk(t, 'w', 'b')) {
			const uint8_t *p = r.take(len);
			out->audio.push_back(Bytes(p, p + len));
		}
		// The bound matters when an odd last chunk has no pad byte: a seek past the end of the
		// file would clear ok().
		r.seek(std::min(next, end));
	}
}

} // namespace

// True means that the signature matched; the stream lists may still be empty, which the caller has
// to test.
bool readAviStreams(const Bytes &file, AviStreams *out) {
	*out = AviStreams();
	ByteReader r(file);
	if (r.u32() != fourCCValue("RIFF")) {
		return false;
	}
	r.u32();
	if (r.u32() != fourCCValue("AVI ")) {
		return false;
	}
	walkChunks(r, file.size(), false, out);
	return true;
}

std::vector<AviFrame> framesFromStreams(const AviStreams &streams) {
	std::vector<AviFrame> frames(streams.video.size());
	for (size_t i = 0; i < frames.size(); ++i) {
		frames[i].video.push_back(streams.video[i]);
	}
	// With 3 picture and 5 sound chunks, frame 2 gets sounds 2, 3 and 4. Without the empty test,
	// frames.size() - 1 would wrap.
	for (size_t i = 0; i < streams.audio.size() && !frames.empty(); ++i) {
		frames[std::min(i, frames.size() - 1)].audio.push_back(streams.audio[i]);
	}
	return frames;
}

// Takes the frame period from the input unless it is zero; picture size and sound format stay
// those of layout.
bool rewriteAviToGameLayout(const Bytes &in, Bytes *out, const AviLayout &layout) {
	AviStreams streams;
	if (!readAviStreams(in, &streams) || streams.video.empty()) {
		return false;
	}
	AviLayout s = layout;
	if (streams.usPerFrame) {
		s.usPerFrame = streams.usPerFrame;
	}
	*out = makeAvi(s, framesFromStreams(streams));
	return true;
}

static uint8_t clip(int v) {
	return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

Bytes uyvyToRgb24(const uint8_t *uyvy, int width, int height, int pitch) {
	Bytes rgb(size_t(width) * height * 3);
	uint8_t *dst = rgb.data();
	for (int y = 0; y < height; ++y) {
		const uint8_t *row = uyvy + size_t(y) * pitch;
		for (int x = 0; x < width; ++x) {
			// Two pixels share four bytes, U, Y0, V, Y1: pixel 3 uses the group at byte 4 and
			// takes its luma from g[3].
			const uint8_t *g = row + (x / 2) * 4;
			const int luma = g[1 + 2 * (x & 1)];
			const int u = g[0] - 128;
			const int v = g[2] - 128;
			*dst++ = clip(luma + 2 * v);
			*dst++ = clip(luma - u / 2 - v);
			*dst++ = clip(luma + 2 * u);
		}
	}
	return rgb;
}

// Cinepak.

namespace {

const uint16_t kKeyStripId = 0x1000;

// The bits of intra and inter chunks, and the block data that follows each
// mask: a block's data comes after the mask that holds its kind bit.
class MaskWriter {
public:
	// Fills masks from the top bit down. _used starts at 32 so that the first bit opens a mask,
	// and data() needs that to have happened. If an inter block's first bit is the last of a mask,
	// its kind bit opens the next one and its indices follow there.
	void bit(bool set) {
		if (_used == 32) {
			_masks.push_back(0);
			_data.emplace_back();
			_used = 0;
		}
		if (set) {
			_masks.back() |= 0x80000000u >> _used;
		}
		++_used;
	}
	void data(const uint8_t *p, size_t n) { _data.back().insert(_data.back().end(), p, p + n); }
	Bytes take() const {
		ByteWriter w;
		for (size_t i = 0; i < _masks.size(); ++i) {
			w.u32be(_masks[i]).bytes(_data[i]);
		}
		return w.data();
	}

private:
	std::vector<uint32_t> _masks;
	std::vector<Bytes> _data;
	int _used = 32;
};

void blockData(MaskWriter &m, const CinepakBlock &b) {
	m.data(b.index, b.v4 ? 4 : 1);
}

void entry(ByteWriter &w, const CinepakEntry &e) {
	w.bytes(e.y, 4).u8(uint8_t(e.u)).u8(uint8_t(e.v));
}

} // namespace

// Sizes include the headers: a strip with one chunk of 6 payload bytes is 12 + 4 + 6 = 22 long,
// the frame 32. Strip and chunk sizes have 16 bits, so a strip must stay below 65536 bytes.
Bytes makeCinepakFrame(const std::vector<CinepakStrip> &strips, uint8_t flags, int width, int height,
					   int stripCountField) {
	ByteWriter w;
	w.u8(flags).u8(0).u16(0); // the 24-bit frame length, patched below
	w.u16be(uint16_t(width)).u16be(uint16_t(height));
	w.u16be(uint16_t(stripCountField >= 0 ? stripCountField : int(strips.size())));
	for (const CinepakStrip &s : strips) {
		size_t size = 12;
		for (const CinepakChunk &c : s.chunks) {
			size += 4 + c.payload.size();
		}
		w.u16be(kKeyStripId).u16be(uint16_t(size)).u16be(0).u16be(0);
		w.u16be(uint16_t(s.height)).u16be(uint16_t(width));
		for (const CinepakChunk &c : s.chunks) {
			w.u16be(c.id).u16be(uint16_t(4 + c.payload.size())).bytes(c.payload);
		}
	}
	Bytes out = w.take();
	out[1] = uint8_t(out.size() >> 16);
	out[2] = uint8_t(out.size() >> 8);
	out[3] = uint8_t(out.size());
	return out;
}

Bytes cinepakFullCodebook(const std::vector<CinepakEntry> &entries) {
	ByteWriter w;
	for (const CinepakEntry &e : entries) {
		entry(w, e);
	}
	return w.take();
}

// Puts a mask before the entries of each group of 32 indices. Indices 1 and 33 give 0x40000000, an
// entry, 0x40000000, an entry, 20 bytes in all. A group skipped on the way to the last index gets
// a zero mask; an empty list gives no bytes.
Bytes cinepakSelectiveCodebook(const std::vector<std::pair<int, CinepakEntry>> &entries) {
	ByteWriter w;
	size_t i = 0;
	const int last = entries.empty() ? -1 : entries.back().first;
	for (int group = 0; group * 32 <= last; ++group) {
		uint32_t mask = 0;
		for (size_t j = i; j < entries.size() && entries[j].first < (group + 1) * 32; ++j) {
			mask |= 0x80000000u >> (entries[j].first - group * 32);
		}
		w.u32be(mask);
		for (; i < entries.size() && entries[i].first < (group + 1) * 32; ++i) {
			entry(w, entries[i].second);
		}
	}
	return w.take();
}

Bytes cinepakIntraBlocks(const std::vector<CinepakBlock> &blocks) {
	MaskWriter m;
	for (const CinepakBlock &b : blocks) {
		m.bit(b.v4);
		blockData(m, b);
	}
	return m.take();
}

// A skipped block takes one bit and no data, a coded one two bits and its indices.
Bytes cinepakInterBlocks(const std::vector<CinepakBlock> &blocks) {
	MaskWriter m;
	for (const CinepakBlock &b : blocks) {
		m.bit(!b.skip);
		if (!b.skip) {
			m.bit(b.v4);
			blockData(m, b);
		}
	}
	return m.take();
}

Bytes cinepakV1OnlyBlocks(const std::vector<uint8_t> &indices) {
	return indices;
}

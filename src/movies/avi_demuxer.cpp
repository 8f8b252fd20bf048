#include "movies/avi_demuxer.h"

#include "common/file.h"
#include "common/util.h"

#include <cstdlib>

namespace {

constexpr uint32_t fourCC(const char (&s)[5]) {
	return uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) | (uint32_t(uint8_t(s[2])) << 16) |
		   (uint32_t(uint8_t(s[3])) << 24);
}

uint16_t readLE16(const uint8_t *p) {
	return uint16_t(p[0] | (p[1] << 8));
}

uint32_t readLE32(const uint8_t *p) {
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The two characters after the stream number in a "movi" chunk tag.
uint16_t streamKind(uint32_t tag) {
	return uint16_t(tag >> 16);
}

const uint16_t kAudioKind = 'w' | ('b' << 8);
const uint16_t kVideoKind = 'd' | ('c' << 8);

const uint32_t kMainHeaderSize = 56;
const uint32_t kStreamHeaderSize = 56;
const uint32_t kAudioFormatSize = 16;
const uint32_t kVideoFormatSize = 40;
const uint32_t kRecordListHeaderSize = 12;

// Lengths beyond this cannot belong to a movie this demuxer plays, and are
// kept from reaching the int counters.
const uint32_t kMaxLength = 0x7FFFFFF0;

const uint16_t kFormatPcm = 1;
const int kAudioRate = 44100;

} // namespace

// The header chunks that are read, by tag and exact length; any other chunk
// is skipped.
struct HeaderChunkHandler {
	uint32_t tag;
	uint32_t len;
	bool (AVI_Demuxer::*read)(const uint8_t *p);
};

bool AVI_Demuxer::open(File *f) {
	close();
	_chunkDataSize = 0;
	_f = f;
	_recordsListSize = 0;
	_chunkData = nullptr;
	_streamEnded = false;
	if (!f) {
		return false;
	}
	return readHeader();
}

void AVI_Demuxer::close() {
	_f = nullptr;
	free(_chunkData);
	_chunkData = nullptr;
	_chunkDataSize = 0;
}

bool AVI_Demuxer::readChunkHeader(uint32_t *tag, uint32_t *len) {
	uint8_t hdr[8];
	if (_f->read(hdr, sizeof(hdr)) != sizeof(hdr)) {
		return false;
	}
	*tag = readLE32(hdr);
	*len = readLE32(hdr + 4);
	return true;
}

// Moves forward over len bytes; false when they would pass the end of the
// file (a length field pointing nowhere).
bool AVI_Demuxer::skipBytes(uint32_t len) {
	const uint32_t pos = _f->tell();
	if (pos > _fileSize || len > _fileSize - pos) {
		return false;
	}
	_f->seek(int32_t(pos + len), SEEK_SET);
	return true;
}

bool AVI_Demuxer::readHeader() {
	_framesCount = _width = _height = _streamsCount = _frameRate = 0;
	_audioBufferSize = _videoBufferSize = 0;
	_frameDurationUs = 0;
	_fileSize = _f->size();
	_f->seek(8, SEEK_SET);
	uint8_t formType[4];
	if (_f->read(formType, 4) != 4 || readLE32(formType) != fourCC("AVI ")) {
		return false;
	}
	// Every step consumes at least a chunk header, so the walk ends at the
	// "movi" list or at the end of the file.
	bool moviFound = false;
	while (!moviFound) {
		uint32_t tag, len;
		if (!readChunkHeader(&tag, &len)) {
			warning("Movie header ends before the 'movi' list");
			return false;
		}
		if ((len & 1) != 0) {
			warning("Damaged movie header: odd chunk length %u", len);
			return false;
		}
		if (!readHeaderChunk(tag, len, &moviFound)) {
			return false;
		}
	}
	// A movie whose main header was missing, or that names no frame period,
	// cannot be paced.
	if (_streamsCount != kRequiredStreams || _width != kRequiredWidth || _height != kRequiredHeight ||
		_frameDurationUs == 0) {
		return false;
	}
	return allocateChunkData();
}

bool AVI_Demuxer::readHeaderChunk(uint32_t tag, uint32_t len, bool *moviFound) {
	static const HeaderChunkHandler kHandlers[] = {
		{fourCC("avih"), kMainHeaderSize, &AVI_Demuxer::readMainHeader},
		{fourCC("strh"), kStreamHeaderSize, &AVI_Demuxer::readStreamHeader},
		{fourCC("strf"), kAudioFormatSize, &AVI_Demuxer::readAudioFormat},
		{fourCC("strf"), kVideoFormatSize, &AVI_Demuxer::readVideoFormat},
	};
	if (tag == fourCC("LIST")) {
		uint8_t type[4];
		if (_f->read(type, 4) != 4) {
			warning("Movie header ends before the 'movi' list");
			return false;
		}
		*moviFound = readLE32(type) == fourCC("movi");
		return true;
	}
	for (const HeaderChunkHandler &h : kHandlers) {
		if (h.tag == tag && h.len == len) {
			uint8_t buf[kMainHeaderSize];
			if (_f->read(buf, len) != len) {
				warning("Movie header ends before the 'movi' list");
				return false;
			}
			return (this->*h.read)(buf);
		}
	}
	if (!skipBytes(len)) {
		warning("Movie header ends before the 'movi' list");
		return false;
	}
	return true;
}

bool AVI_Demuxer::readMainHeader(const uint8_t *p) {
	_frameDurationUs = readLE32(p);
	_frameRate = _frameDurationUs ? int(1000000 / _frameDurationUs) : 0;
	_framesCount = int(readLE32(p + 16) & 0x7FFFFFFF);
	_streamsCount = int(readLE32(p + 24) & 0x7FFFFFFF);
	_width = int(readLE32(p + 32) & 0x7FFFFFFF);
	_height = int(readLE32(p + 36) & 0x7FFFFFFF);
	return _streamsCount == kRequiredStreams && _width == kRequiredWidth && _height == kRequiredHeight;
}

bool AVI_Demuxer::readStreamHeader(const uint8_t *p) {
	const uint32_t type = readLE32(p);
	const uint32_t handler = readLE32(p + 4);
	const int bufferSize = int(readLE32(p + 36) & 0x7FFFFFFF);
	if (type == fourCC("auds") && handler == 0) {
		_audioBufferSize = bufferSize;
		return true;
	}
	if (type == fourCC("vids") && handler == fourCC("cvid")) {
		_videoBufferSize = bufferSize;
		return true;
	}
	return false;
}

bool AVI_Demuxer::readAudioFormat(const uint8_t *p) {
	return readLE16(p) == kFormatPcm && readLE16(p + 2) == 1 && readLE32(p + 4) == uint32_t(kAudioRate) &&
		   readLE16(p + 14) == 8;
}

bool AVI_Demuxer::readVideoFormat(const uint8_t *p) {
	return readLE32(p + 4) == uint32_t(_width) && readLE32(p + 8) == uint32_t(_height) &&
		   readLE16(p + 12) == 1 && readLE16(p + 14) == 24;
}

bool AVI_Demuxer::allocateChunkData() {
	int size = _videoBufferSize > _audioBufferSize ? _videoBufferSize : _audioBufferSize;
	// No chunk can be larger than the file, whatever the stream headers
	// suggest; and chunks are read rounded up to even, so the buffer is too.
	if (uint32_t(size) > _fileSize) {
		size = int(_fileSize & 0x7FFFFFFF);
	}
	size += size & 1;
	_chunkData = (uint8_t *)malloc(size ? size : 1);
	if (!_chunkData) {
		warning("Unable to allocate %d bytes", size);
		return false;
	}
	_chunkDataSize = size;
	return true;
}

// Ends the stream for good; why names the broken condition, null for the
// plain end of the file.
bool AVI_Demuxer::endStream(const char *why) {
	if (why) {
		warning("Damaged movie, playback ends: %s", why);
	}
	_streamEnded = true;
	return false;
}

bool AVI_Demuxer::readNextChunk(AVI_Chunk &chunk) {
	if (_streamEnded || !_f) {
		return false;
	}
	if (_recordsListSize == 0) {
		uint8_t hdr[kRecordListHeaderSize];
		if (_f->read(hdr, sizeof(hdr)) != sizeof(hdr)) {
			return endStream(nullptr);
		}
		const uint32_t size = readLE32(hdr + 4);
		if (size < 4 || size > _fileSize || size > kMaxLength) {
			return endStream("record list size");
		}
		_recordsListSize = int(size - 4);
	}
	if (_recordsListSize < 0) {
		return endStream("_recordsListSize >= 0");
	}
	uint32_t tag, len;
	if (!readChunkHeader(&tag, &len)) {
		return endStream(nullptr);
	}
	if (len > _fileSize || len > kMaxLength) {
		return endStream("chunk length past the end of the file");
	}
	len += len & 1;
	_recordsListSize -= int(len) + 8;
	const uint16_t kind = streamKind(tag);
	if (kind != kAudioKind && kind != kVideoKind) {
		if (!skipBytes(len)) {
			return endStream("chunk length past the end of the file");
		}
		return false;
	}
	if (int(len) > _chunkDataSize) {
		return endStream("len <= _chunkDataSize");
	}
	if (_f->read(_chunkData, len) != len) {
		return endStream(nullptr);
	}
	chunk.type = kind == kAudioKind ? kChunkAudio : kChunkVideo;
	chunk.data = _chunkData;
	chunk.dataSize = int(len);
	return true;
}

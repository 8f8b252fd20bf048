// Little-endian byte writing and bounded reading for the authoring kit.
//
// ByteWriter appends values to a growing buffer and can patch a value in
// place later (a length known only at the end). ByteReader walks a buffer and
// never reads past it: a read beyond the end yields zeros and clears ok(), so
// a walker can read a whole record and test once. Big-endian forms are there
// for the formats that need them (the movie video stream).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

class ByteWriter {
public:
	ByteWriter &u8(uint8_t v);
	ByteWriter &u16(uint16_t v);
	ByteWriter &u32(uint32_t v);
	ByteWriter &i16(int16_t v) { return u16(uint16_t(v)); }
	ByteWriter &u16be(uint16_t v);
	ByteWriter &u32be(uint32_t v);
	ByteWriter &bytes(const Bytes &b);
	ByteWriter &bytes(const void *p, size_t n);
	// The characters of s, without a terminator (a four-character tag, text).
	ByteWriter &text(const std::string &s);
	// A uint16 length counting the NUL, the characters, the NUL.
	ByteWriter &lengthString(const std::string &s);
	ByteWriter &zeros(size_t n);
	// Pads with zeros to a multiple of n bytes.
	ByteWriter &align(size_t n);

	void patchU16(size_t pos, uint16_t v);
	void patchU32(size_t pos, uint32_t v);
	size_t size() const { return _buf.size(); }
	const Bytes &data() const { return _buf; }
	Bytes take() { return std::move(_buf); }

private:
	Bytes _buf;
};

class ByteReader {
public:
	ByteReader(const uint8_t *p, size_t len) : _p(p), _len(len) {}
	explicit ByteReader(const Bytes &b) : _p(b.data()), _len(b.size()) {}

	uint8_t u8();
	uint16_t u16();
	uint32_t u32();
	int16_t i16() { return int16_t(u16()); }
	// n bytes from the current position, or null (ok() cleared) when fewer remain.
	const uint8_t *take(size_t n);
	// A uint16 length and that many bytes, up to the first NUL.
	std::string lengthString();
	void skip(size_t n) { take(n); }
	void seek(size_t pos);

	bool ok() const { return _ok; }
	size_t pos() const { return _pos; }
	size_t remaining() const { return _len - _pos; }
	bool atEnd() const { return _pos >= _len; }

private:
	const uint8_t *_p;
	size_t _len, _pos = 0;
	bool _ok = true;
};

// Whole files: false (reading: an empty result) when the file cannot be used.
bool readFileBytes(const std::string &path, Bytes *out);
bool writeFileBytes(const std::string &path, const Bytes &data);
// The whole file; empty when it cannot be read.
Bytes readFileBytes(const std::string &path);

/*
 * Appends numbers, text and padding to a byte buffer, reads them back with bounds checks, and
 * loads and stores whole files. The wider writes are built from u8 by shifting, so the result
 * doesn't depend on the host's byte order. All reads go through take, which is where the end of
 * the data is checked.
 */
#include "bytes.h"

#include <cstdio>
#include <cstring>

ByteWriter &ByteWriter::u8(uint8_t v) {
	_buf.push_back(v);
	return *this;
}

ByteWriter &ByteWriter::u16(uint16_t v) {
	return u8(uint8_t(v)).u8(uint8_t(v >> 8));
}

ByteWriter &ByteWriter::u32(uint32_t v) {
	return u16(uint16_t(v)).u16(uint16_t(v >> 16));
}

ByteWriter &ByteWriter::u16be(uint16_t v) {
	return u8(uint8_t(v >> 8)).u8(uint8_t(v));
}

ByteWriter &ByteWriter::u32be(uint32_t v) {
	return u16be(uint16_t(v >> 16)).u16be(uint16_t(v));
}

ByteWriter &ByteWriter::bytes(const Bytes &b) {
	_buf.insert(_buf.end(), b.begin(), b.end());
	return *this;
}

ByteWriter &ByteWriter::bytes(const void *p, size_t n) {
	const uint8_t *q = (const uint8_t *)p;
	_buf.insert(_buf.end(), q, q + n);
	return *this;
}

ByteWriter &ByteWriter::text(const std::string &s) {
	return bytes(s.data(), s.size());
}

ByteWriter &ByteWriter::lengthString(const std::string &s) {
	return u16(uint16_t(s.size() + 1)).text(s).u8(0);
}

ByteWriter &ByteWriter::zeros(size_t n) {
	_buf.insert(_buf.end(), n, 0);
	return *this;
}

// Counts from the start of the buffer. For n = 2, a size of 5 adds one byte; the outer remainder
// makes a size of 6 add none instead of two. n must not be 0.
ByteWriter &ByteWriter::align(size_t n) {
	return zeros((n - _buf.size() % n) % n);
}

void ByteWriter::patchU16(size_t pos, uint16_t v) {
	_buf.at(pos) = uint8_t(v);
	_buf.at(pos + 1) = uint8_t(v >> 8);
}

void ByteWriter::patchU32(size_t pos, uint32_t v) {
	patchU16(pos, uint16_t(v));
	patchU16(pos + 2, uint16_t(v >> 16));
}

// Comparing with what is left, rather than adding n to _pos, can't overflow, as _pos stays within
// _len. A failure lasts: later reads fail too, even after a seek back.
const uint8_t *ByteReader::take(size_t n) {
	if (!_ok || n > _len - _pos) {
		_ok = false;
		_pos = _len;
		return nullptr;
	}
	const uint8_t *p = _p + _pos;
	_pos += n;
	return p;
}

uint8_t ByteReader::u8() {
	const uint8_t *p = take(1);
	return p ? p[0] : 0;
}

uint16_t ByteReader::u16() {
	const uint8_t *p = take(2);
	return p ? uint16_t(p[0] | (p[1] << 8)) : 0;
}

uint32_t ByteReader::u32() {
	const uint8_t *p = take(4);
	return p ? uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24) : 0;
}

std::string ByteReader::lengthString() {
	const uint16_t len = u16();
	const uint8_t *p = take(len);
	if (!p) {
		return std::string();
	}
	// Bytes after the NUL are dropped but already consumed, so the next read starts behind the
	// full length.
	const void *nul = memchr(p, 0, len);
	return std::string((const char *)p, nul ? (const uint8_t *)nul - p : len);
}

void ByteReader::seek(size_t pos) {
	if (pos > _len) {
		_ok = false;
		pos = _len;
	}
	_pos = pos;
}

bool readFileBytes(const std::string &path, Bytes *out) {
	out->clear();
	FILE *fp = fopen(path.c_str(), "rb");
	if (!fp) {
		return false;
	}
	uint8_t buf[65536];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), fp)) > 0) {
		out->insert(out->end(), buf, buf + n);
	}
	const bool ok = !ferror(fp);
	fclose(fp);
	return ok;
}

Bytes readFileBytes(const std::string &path) {
	Bytes bytes;
	readFileBytes(path, &bytes);
	return bytes;
}

bool writeFileBytes(const std::string &path, const Bytes &data) {
	FILE *fp = fopen(path.c_str(), "wb");
	if (!fp) {
		return false;
	}
	const bool ok = data.empty() || fwrite(data.data(), 1, data.size(), fp) == data.size();
	// fclose writes out buffered data and can fail too; calling it first closes the file even
	// after a short write.
	return fclose(fp) == 0 && ok;
}

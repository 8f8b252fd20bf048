/*
 * File forwards its calls to the File_stdio it owns, which wraps a C stream and answers calls on a
 * closed handle with 0 or nothing. The typed readers and writers all go through read() and
 * write(), so one short transfer among many leaves _ioErr set until the next open().
 */
#include "common/file.h"

File_stdio::~File_stdio() {
	close();
}

bool File_stdio::open(const char *path, const char *mode) {
	_ioErr = false;
	_fp = fopen(path, mode);
	return _fp != nullptr;
}

void File_stdio::close() {
	if (_fp) {
		fclose(_fp);
		_fp = nullptr;
	}
}

uint32_t File_stdio::size() {
	if (!_fp) {
		return 0;
	}
	const long pos = ftell(_fp);
	fseek(_fp, 0, SEEK_END);
	const long sz = ftell(_fp);
	fseek(_fp, pos, SEEK_SET);
	// ftell() returns -1 on failure, which would otherwise become a huge unsigned size.
	return sz < 0 ? 0 : uint32_t(sz);
}

uint32_t File_stdio::tell() {
	if (!_fp) {
		return 0;
	}
	const long pos = ftell(_fp);
	return pos < 0 ? 0 : uint32_t(pos);
}

void File_stdio::seek(int32_t offset, int whence) {
	if (_fp) {
		fseek(_fp, offset, whence);
	}
}

uint32_t File_stdio::read(void *ptr, uint32_t len) {
	if (!_fp) {
		return 0;
	}
	const uint32_t count = fread(ptr, 1, len, _fp);
	// Reaching the end of the file early counts as an error too; a zero-length read does not.
	if (count != len) {
		_ioErr = true;
	}
	return count;
}

uint32_t File_stdio::write(const void *ptr, uint32_t len) {
	if (!_fp) {
		return 0;
	}
	const uint32_t count = fwrite(ptr, 1, len, _fp);
	if (count != len) {
		_ioErr = true;
	}
	return count;
}

File::File() : _impl(new File_stdio) {}

File::~File() {
	_impl->close();
	delete _impl;
}

bool File::open(const char *path, const char *mode) {
	// File_stdio::open() overwrites _fp, so a stream still open here would leak.
	_impl->close();
	return _impl->open(path, mode);
}

void File::close() {
	_impl->close();
}

bool File::ioErr() const {
	return _impl->_ioErr;
}

uint32_t File::size() {
	return _impl->size();
}

uint32_t File::tell() {
	return _impl->tell();
}

void File::seek(int32_t offset, int whence) {
	_impl->seek(offset, whence);
}

uint32_t File::read(void *ptr, uint32_t len) {
	return _impl->read(ptr, len);
}

// The typed readers start from zeroed bytes, so a value cut short by the end
// of the file is completed with zeros.
uint8_t File::readByte() {
	uint8_t b = 0;
	read(&b, 1);
	return b;
}

uint16_t File::readUint16LE() {
	uint8_t b[2] = {0, 0};
	read(b, 2);
	return uint16_t(b[0] | (b[1] << 8));
}

uint32_t File::readUint32LE() {
	uint8_t b[4] = {0, 0, 0, 0};
	read(b, 4);
	// Widened before shifting: a byte of 0x80 or more shifted by 24 would not fit a signed int.
	return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint32_t File::write(const void *ptr, uint32_t len) {
	return _impl->write(ptr, len);
}

void File::writeByte(uint8_t v) {
	write(&v, 1);
}

void File::writeUint16LE(uint16_t v) {
	writeByte(uint8_t(v & 0xFF));
	writeByte(uint8_t(v >> 8));
}

void File::writeUint32LE(uint32_t v) {
	// Low half first: 0x12345678 is stored as 78 56 34 12.
	writeUint16LE(uint16_t(v & 0xFFFF));
	writeUint16LE(uint16_t(v >> 16));
}

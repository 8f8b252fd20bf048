// Byte-level file handle.
//
// File owns one File_impl (always File_stdio). Reads and writes that transfer
// fewer bytes than asked set the error flag, which open() clears. The typed
// helpers read and write little-endian values byte by byte, whatever the
// host's byte order; past the end of a file the missing bytes read as zero.
#pragma once

#include <cstdint>
#include <cstdio>

class File_impl {
public:
	bool _ioErr = false;

	virtual ~File_impl() {}
	// Opens path with an fopen mode; clears the error flag.
	virtual bool open(const char *path, const char *mode) = 0;
	// Closes the file; harmless when closed.
	virtual void close() = 0;
	// Size in bytes; the read position is left where it was.
	virtual uint32_t size() = 0;
	// Current position, 0 when closed.
	virtual uint32_t tell() = 0;
	// Moves the position (whence as stdio: 0 start, 1 current, 2 end).
	virtual void seek(int32_t offset, int whence) = 0;
	// Reads up to len bytes; returns the count read.
	virtual uint32_t read(void *ptr, uint32_t len) = 0;
	// Writes len bytes; returns the count written.
	virtual uint32_t write(const void *ptr, uint32_t len) = 0;
};

class File_stdio : public File_impl {
public:
	FILE *_fp = nullptr;

	~File_stdio() override;
	bool open(const char *path, const char *mode) override;
	void close() override;
	uint32_t size() override;
	uint32_t tell() override;
	void seek(int32_t offset, int whence) override;
	uint32_t read(void *ptr, uint32_t len) override;
	uint32_t write(const void *ptr, uint32_t len) override;
};

class File {
public:
	File();
	~File();
	File(const File &) = delete;
	File &operator=(const File &) = delete;

	bool open(const char *path, const char *mode);
	void close();
	bool ioErr() const;
	uint32_t size();
	uint32_t tell();
	void seek(int32_t offset, int whence);
	uint32_t read(void *ptr, uint32_t len);
	uint8_t readByte();
	uint16_t readUint16LE();
	uint32_t readUint32LE();
	uint32_t write(const void *ptr, uint32_t len);
	void writeByte(uint8_t v);
	void writeUint16LE(uint16_t v);
	void writeUint32LE(uint32_t v);

private:
	File_impl *_impl;
};

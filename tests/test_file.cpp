// File: the little-endian helpers in both directions, the error flag and
// the zero-filled values past the end, and size() keeping the position.

#include "common/file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(File, ReadsLittleEndianValuesByteByByte) {
	TempDir dir;
	const std::string path =
		dir.write("le.bin", std::vector<unsigned char>{0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x80});
	File f;
	ASSERT_TRUE(f.open(path.c_str(), "rb"));
	EXPECT_EQ(f.readUint32LE(), 0x04030201u);
	EXPECT_EQ(f.readUint16LE(), 0xFFFEu);
	EXPECT_EQ(f.readByte(), 0x80u);
	// The reads took 4 + 2 + 1 bytes, exactly the file's length; reaching the end without passing
	// it is no error.
	EXPECT_FALSE(f.ioErr());
}

TEST(File, WritesLeastSignificantByteFirst) {
	TempDir dir;
	const std::string path = dir.path() + "/out.bin";
	{
		// The inner block ends the life of f before the file is read back, so no written byte is
		// still waiting in a buffer.
		File f;
		ASSERT_TRUE(f.open(path.c_str(), "wb"));
		f.writeUint32LE(0x11223344);
		f.writeUint16LE(0xA1B2);
		f.writeByte(0x7F);
		EXPECT_FALSE(f.ioErr());
	}
	EXPECT_EQ(readFileBytes(path), (std::vector<unsigned char>{0x44, 0x33, 0x22, 0x11, 0xB2, 0xA1, 0x7F}));
}

TEST(File, PastTheEndSetsTheFlagAndReadsZeros) {
	TempDir dir;
	const std::string path = dir.write("short.bin", std::vector<unsigned char>{0xAA, 0xBB, 0xCC});
	File f;
	ASSERT_TRUE(f.open(path.c_str(), "rb"));
	EXPECT_EQ(f.readUint16LE(), 0xBBAAu);
	EXPECT_FALSE(f.ioErr());
	// The byte that was there keeps its place as the lowest one, and the missing higher bytes
	// count as zero.
	EXPECT_EQ(f.readUint32LE(), 0x000000CCu); // one byte there, three missing
	EXPECT_TRUE(f.ioErr());
	EXPECT_EQ(f.readByte(), 0u);
	EXPECT_EQ(f.readUint16LE(), 0u);
	uint8_t buf[8];
	// A block read reports how many bytes it got, here none.
	EXPECT_EQ(f.read(buf, sizeof(buf)), 0u);
	// Reopening clears the flag.
	ASSERT_TRUE(f.open(path.c_str(), "rb"));
	EXPECT_FALSE(f.ioErr());
}

TEST(File, SizeKeepsThePosition) {
	TempDir dir;
	const std::string path = dir.write("ten.bin", std::vector<unsigned char>(10, 7));
	File f;
	ASSERT_TRUE(f.open(path.c_str(), "rb"));
	f.seek(3, SEEK_SET);
	// Asked from position 3, so a size() that seeks to the end without returning would show up in
	// the next check.
	EXPECT_EQ(f.size(), 10u);
	EXPECT_EQ(f.tell(), 3u);
	f.seek(-2, SEEK_END);
	EXPECT_EQ(f.tell(), 8u);
	f.seek(1, SEEK_CUR);
	EXPECT_EQ(f.tell(), 9u);
}

TEST(File, ClosedHandleIsHarmless) {
	File f;
	// The open fails, so every call below runs on a File without a handle.
	EXPECT_FALSE(f.open("/nonexistent/dir/file", "rb"));
	uint8_t b = 1;
	EXPECT_EQ(f.read(&b, 1), 0u);
	EXPECT_FALSE(f.ioErr()); // a closed handle leaves the flag alone
	EXPECT_EQ(f.size(), 0u);
	EXPECT_EQ(f.tell(), 0u);
	EXPECT_EQ(f.readUint32LE(), 0u);
	// These calls have no result to check; the test only needs them to return, including the
	// second close.
	f.seek(5, SEEK_SET);
	f.close();
	f.close();
}

} // namespace

// The AVI demuxer: the game's layout is accepted and handed out chunk by
// chunk, every variant outside its subset is refused, and damaged files end
// or are refused without reading outside the chunk buffer or looping.

#include "avi.h"
#include "common/file.h"
#include "movies/avi_demuxer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Little-endian bytes by hand, for the files the kit's writer must not make.
struct Le {
	// Every writer appends here and returns the object, so a chain of calls reads in file order.
	// Lengths are written as given and never computed, which lets a test state a wrong one.
	Bytes b;
	// Copies exactly four characters without the terminating zero, so t must hold at least four.
	Le &tag(const char *t) {
		b.insert(b.end(), t, t + 4);
		return *this;
	}
	// Low byte first, higher bits dropped: 0x0102 becomes 02 01.
	Le &u16(int v) {
		b.push_back(uint8_t(v));
		b.push_back(uint8_t(v >> 8));
		return *this;
	}
	// The low half goes first, each half low byte first: 66666 (0x0001046A) becomes 6A 04 01 00.
	Le &u32(uint32_t v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
	Le &zeros(size_t n) {
		b.insert(b.end(), n, 0);
		return *this;
	}
	Le &fill(size_t n, uint8_t v) {
		b.insert(b.end(), n, v);
		return *this;
	}
};

// A header accepted by the demuxer, up to and including the "movi" type,
// with buffers of bufferSize; the movi list's own length is not used.
Le acceptedHeader(uint32_t bufferSize = 4096) {
	// Each declared chunk length must equal the bytes written after it, or the next tag is read
	// from the wrong place. The list lengths may stay 0 here, since the demuxer accepts this
	// header with them.
	Le h;
	h.tag("RIFF").u32(0).tag("AVI ");
	h.tag("LIST").u32(0).tag("hdrl");
	// The 56 bytes are 4 + 12 + 4 + 4 + 4 + 4 + 4 + 4 + 16: the period of a frame in microseconds,
	// then 10 frames, 2 streams and 320 x 200 among fields left at zero.
	h.tag("avih").u32(56).u32(66666).zeros(12).u32(10).zeros(4).u32(2).zeros(4).u32(320).u32(200).zeros(16);
	h.tag("LIST").u32(0).tag("strl");
	// The suggested buffer size stands at offset 36, after two tags and 28 zero bytes. The audio
	// stream below gets the same value.
	h.tag("strh").u32(56).tag("vids").tag("cvid").zeros(28).u32(bufferSize).zeros(16);
	h.tag("strf").u32(40).u32(40).u32(320).u32(200).u16(1).u16(24).tag("cvid").zeros(20);
	h.tag("LIST").u32(0).tag("strl");
	h.tag("strh").u32(56).tag("auds").u32(0).zeros(28).u32(bufferSize).zeros(16);
	h.tag("strf").u32(16).u16(1).u16(1).u32(44100).u32(44100).u16(1).u16(8);
	h.tag("LIST").u32(0).tag("movi");
	return h;
}

// Members are destroyed in reverse order: the demuxer goes first, then the file it was opened on,
// and the directory last.
struct Opened {
	TempDir dir;
	File f;
	AVI_Demuxer demux;
	bool ok = false;
	std::string err;

	// A refusal is no failure here: it is kept in ok for the test to judge. Only a file that
	// cannot be opened at all is reported.
	explicit Opened(const Bytes &file) {
		const std::string path = dir.write("M.AVI", file);
		EXPECT_TRUE(f.open(path.c_str(), "rb"));
		testing::internal::CaptureStderr();
		ok = demux.open(&f);
		err = testing::internal::GetCapturedStderr();
	}
	// Each call as text: "a100" an audio chunk of 100 bytes, "v8" video, "-" false.
	std::string calls(int n) {
		// Makes all n calls even after the stream has ended, so a test can show that it stays
		// ended. Messages are appended to err, which then covers open and every later call.
		std::string out;
		testing::internal::CaptureStderr();
		for (int i = 0; i < n; ++i) {
			AVI_Chunk c;
			if (demux.readNextChunk(c)) {
				out += (c.type == kChunkAudio ? "a" : "v") + std::to_string(c.dataSize) + " ";
			} else {
				// A false return has two meanings, told apart only by streamEnded(): a separator,
				// after which reading goes on, or the end.
				out += demux.streamEnded() ? "end " : "- ";
			}
		}
		err += testing::internal::GetCapturedStderr();
		return out;
	}
};

// Each frame has its own fill bytes and video size (1000, 1002, 1004), so a chunk handed out twice
// or out of order shows. All sizes are even, so no chunk needs padding.
std::vector<AviFrame> threeFrames() {
	std::vector<AviFrame> frames(3);
	for (int i = 0; i < 3; ++i) {
		frames[i].audio.push_back(Bytes(2940, uint8_t(0x80 + i)));
		frames[i].video.push_back(Bytes(size_t(1000 + 2 * i), uint8_t(i)));
	}
	return frames;
}

TEST(AviDemuxer, GameLayoutIsHandedOutChunkByChunkWithASeparatorAfterEachFrame) {
	Opened m(makeAvi(AviLayout(), threeFrames()));
	ASSERT_TRUE(m.ok);
	EXPECT_EQ(m.demux._framesCount, 3);
	EXPECT_EQ(m.demux._width, 320);
	EXPECT_EQ(m.demux._height, 200);
	EXPECT_EQ(m.demux._streamsCount, 2);
	EXPECT_EQ(m.demux._frameRate, 15);
	EXPECT_EQ(m.demux._audioBufferSize, 2940);
	EXPECT_EQ(m.demux._videoBufferSize, 1004);
	// The one chunk buffer serves both streams, so it takes the larger of 2940 and 1004.
	EXPECT_EQ(m.demux._chunkDataSize, 2940);
	AVI_Chunk c;
	ASSERT_TRUE(m.demux.readNextChunk(c));
	EXPECT_EQ(c.type, kChunkAudio);
	EXPECT_EQ(Bytes(c.data, c.data + c.dataSize), Bytes(2940, 0x80));
	ASSERT_TRUE(m.demux.readNextChunk(c));
	EXPECT_EQ(c.type, kChunkVideo);
	EXPECT_EQ(Bytes(c.data, c.data + c.dataSize), Bytes(1000, 0));
	// Three frames of audio, video and separator make nine calls. Two were made above, which
	// leaves the first frame's separator and two whole frames.
	EXPECT_EQ(m.calls(7), "- a2940 v1002 - a2940 v1004 - ");
	EXPECT_EQ(m.err, "");
}

TEST(AviDemuxer, VariantsOutsideTheSubsetAreRefusedWithoutAMessage) {
	struct Case {
		const char *what;
		std::function<void(AviLayout &)> change;
	} cases[] = {
		{"22050 Hz sound", [](AviLayout &s) { s.rate = 22050; }},
		{"stereo sound", [](AviLayout &s) { s.channels = 2; }},
		{"16-bit sound", [](AviLayout &s) { s.bits = 16; }},
		{"non-PCM sound", [](AviLayout &s) { s.audioFormatTag = 2; }},
		{"audio handler 1", [](AviLayout &s) { s.audioHandler = 1; }},
		{"video handler other than cvid", [](AviLayout &s) { s.videoHandler = "msvc"; }},
		{"a third stream type", [](AviLayout &s) { s.audioType = "txts"; }},
		{"video stream of another type", [](AviLayout &s) { s.videoType = "mids"; }},
		{"three streams", [](AviLayout &s) { s.streams = 3; }},
		{"640 wide", [](AviLayout &s) { s.width = 640; }},
		{"240 high", [](AviLayout &s) { s.height = 240; }},
		{"format width other than the header's", [](AviLayout &s) { s.videoFormatWidth = 160; }},
		{"format height other than the header's", [](AviLayout &s) { s.videoFormatHeight = 100; }},
		{"two planes", [](AviLayout &s) { s.planes = 2; }},
		{"8-bit pictures", [](AviLayout &s) { s.bitCount = 8; }},
		{"zero microseconds per frame", [](AviLayout &s) { s.usPerFrame = 0; }},
	};
	for (const Case &c : cases) {
		// A fresh layout for each case keeps the changes apart, so a refusal can only come from
		// the one field changed.
		AviLayout layout;
		c.change(layout);
		Opened m(makeAvi(layout, threeFrames()));
		EXPECT_FALSE(m.ok) << c.what;
		EXPECT_EQ(m.err, "") << c.what;
		EXPECT_EQ(m.demux._chunkData, nullptr) << c.what;
	}
	Bytes file = makeAvi(AviLayout(), threeFrames());
	// Bytes 8 to 11 hold the form type "AVI ", so this replaces its trailing space.
	file[11] = 'X';
	EXPECT_FALSE(Opened(file).ok) << "form type AVIX";
	// A format chunk of another length is not read, so the sound format is
	// never checked: it is skipped like any other chunk.
	AviLayout longFormat;
	longFormat.audioFormatSize = 18;
	// With the usual format length, 16 bits are refused, as the cases above show. Acceptance here
	// therefore proves that the format was skipped.
	longFormat.bits = 16;
	EXPECT_TRUE(Opened(makeAvi(longFormat, threeFrames())).ok);
}

TEST(AviDemuxer, OddChunksAreReadEvenAndJunkInsideARecordIsOneSeparator) {
	Le f = acceptedHeader();
	// The list length counts its type and, for each chunk, 8 header bytes plus the padded data.
	// The 1023-byte chunk therefore counts as 1024.
	f.tag("LIST").u32(4 + 8 + 1024 + 8 + 4 + 8 + 100).tag("rec ");
	f.tag("01wb").u32(1023).fill(1023, 7).zeros(1);
	f.tag("JUNK").u32(4).zeros(4);
	f.tag("00dc").u32(100).fill(100, 9);
	Opened m(f.b);
	ASSERT_TRUE(m.ok);
	AVI_Chunk c;
	ASSERT_TRUE(m.demux.readNextChunk(c));
	EXPECT_EQ(c.dataSize, 1024);
	// The last real byte; index 1023 is the padding, which dataSize includes.
	EXPECT_EQ(c.data[1022], 7);
	EXPECT_EQ(m.calls(3), "- v100 end ");
	EXPECT_EQ(m.err, "") << "the end of the file ends the stream quietly";
}

TEST(AviDemuxer, RecordListIsConsumedByItsChunksThenTheNextHeaderIsRead) {
	Le f = acceptedHeader();
	// After the 4 type bytes, 216 remain, and two chunks of 8 + 100 use them up exactly. The third
	// call can then read the next list header and return its chunk without a separator between.
	f.tag("LIST").u32(4 + 2 * (8 + 100)).tag("rec ");
	f.tag("00wb").u32(100).fill(100, 1);
	f.tag("00dc").u32(100).fill(100, 2);
	f.tag("LIST").u32(4 + 8 + 50).tag("rec ");
	// Audio came as 00wb and video comes as both 00dc and 01dc: the last two letters decide the
	// type, not the stream number.
	f.tag("01dc").u32(50).fill(50, 3);
	Opened m(f.b);
	ASSERT_TRUE(m.ok);
	EXPECT_EQ(m.calls(4), "a100 v100 v50 end ");
	EXPECT_EQ(m.demux._recordsListSize, 0);
}

TEST(AviDemuxer, DamagedMoviesEndAtTheBrokenCondition) {
	struct Case {
		const char *what;
		std::function<void(Le &)> body;
		const char *calls;
		const char *message;
	} cases[] = {
		{"chunk larger than the buffer",
		 [](Le &f) { f.tag("LIST").u32(4 + 8 + 5000).tag("rec ").tag("00dc").u32(5000).zeros(5000); },
		 "end end ", "len <= _chunkDataSize"},
		{"chunks overrunning their record list",
		 [](Le &f) {
			 // After its type the list has 18 bytes left, but the chunk takes 108. That chunk is
			 // still handed out; the next call ends the stream before the second one.
			 f.tag("LIST").u32(4 + 8 + 10).tag("rec ").tag("00dc").u32(100).zeros(100);
			 f.tag("00dc").u32(100).zeros(100);
		 },
		 "v100 end ", "_recordsListSize >= 0"},
		{"chunk length past the end",
		 [](Le &f) { f.tag("LIST").u32(4 + 8 + 100).tag("rec ").tag("00dc").u32(0xFFFFFFF0).zeros(100); },
		 "end end ", "past the end"},
		{"skipped chunk past the end",
		 [](Le &f) { f.tag("LIST").u32(4 + 8 + 100).tag("rec ").tag("JUNK").u32(0x10000).zeros(100); },
		 "end end ", "past the end"},
		{"record list of size 0", [](Le &f) { f.tag("LIST").u32(0).tag("rec ").tag("00dc").u32(4).zeros(4); },
		 "end end ", "record list size"},
		{"chunk cut short by the end of the file",
		 [](Le &f) { f.tag("LIST").u32(4 + 8 + 100).tag("rec ").tag("00dc").u32(100).zeros(40); }, "end end ",
		 ""},
	};
	for (const Case &c : cases) {
		Le f = acceptedHeader();
		c.body(f);
		Opened m(f.b);
		ASSERT_TRUE(m.ok) << c.what;
		// Where the first call already fails, the second shows that the stream stays ended instead
		// of reading on.
		EXPECT_EQ(m.calls(2), c.calls) << c.what;
		EXPECT_TRUE(m.demux.streamEnded()) << c.what;
		EXPECT_NE(m.err.find(c.message), std::string::npos) << c.what << ": " << m.err;
	}
}

TEST(AviDemuxer, DamagedHeadersAreRefused) {
	const Bytes good = acceptedHeader().b;
	// Every truncation before the "movi" type reaches the end of the file.
	for (size_t len = 0; len < good.size(); ++len) {
		// The header is 324 bytes long, so the cuts run from an empty file to one lacking only the
		// last letter of "movi".
		Opened m(Bytes(good.begin(), good.begin() + len));
		ASSERT_FALSE(m.ok) << "cut at " << len;
	}
	Le odd;
	// In the header an odd length is refused even when padded, unlike among the movie's chunks,
	// where it is rounded up.
	odd.tag("RIFF").u32(0).tag("AVI ").tag("JUNK").u32(3).zeros(4);
	Opened m(odd.b);
	EXPECT_FALSE(m.ok);
	EXPECT_NE(m.err.find("odd chunk length"), std::string::npos) << m.err;
	// A length that points far past the end, and one that would wrap around.
	for (uint32_t len : {0x100000u, 0xFFFFFFFEu}) {
		// Both lengths are even, so the odd-length check does not catch them. The chunk's data
		// starts at byte 20, and 20 + 0xFFFFFFFE wraps in 32 bits to 18: a skip would go backwards
		// and could loop.
		Le far;
		far.tag("RIFF").u32(0).tag("AVI ").tag("JUNK").u32(len).zeros(8);
		EXPECT_FALSE(Opened(far.b).ok) << len;
	}
}

TEST(AviDemuxer, SuggestedBuffersBeyondTheFileAreCutToItsSize) {
	Le f = acceptedHeader(0x7FFFFFFF);
	f.tag("LIST").u32(4 + 8 + 100).tag("rec ").tag("00dc").u32(100).zeros(100);
	Opened m(f.b);
	ASSERT_TRUE(m.ok);
	// The file has 444 bytes, so the buffer may have at most 445 instead of the suggested 2 GiB.
	EXPECT_LE(m.demux._chunkDataSize, int(f.b.size()) + 1);
	EXPECT_EQ(m.calls(2), "v100 end ");
}

TEST(AviDemuxer, MoviesSlowerThanAFrameASecondKeepTheirPeriod) {
	AviLayout layout;
	layout.usPerFrame = 2500000;
	Opened m(makeAvi(layout, threeFrames()));
	ASSERT_TRUE(m.ok);
	// 1000000 / 2500000 is 0 in whole frames a second, so timing must come from _frameDurationUs;
	// dividing by this rate would fail.
	EXPECT_EQ(m.demux._frameRate, 0);
	EXPECT_EQ(m.demux._frameDurationUs, 2500000u);
}

TEST(AviDemuxer, NullFileIsRefused) {
	// Built directly, because Opened always passes a real file.
	AVI_Demuxer demux;
	EXPECT_FALSE(demux.open(nullptr));
}

} // namespace

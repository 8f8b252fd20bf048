/*
 * Helpers shared by the build steps: they write game files, run shell tools and read texts and
 * sounds. Failed writes and commands are recorded in the context, while the two readers only
 * return false and leave reporting to the caller.
 */
#include "sample_build.h"

#include "data_dir.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

bool BuildContext::add(const std::string &gameName, const Bytes &bytes) {
	const fs::path full = fs::path(data) / gameNameToPath(gameName);
	std::error_code ec;
	fs::create_directories(full.parent_path(), ec);
	if (!writeFileBytes(full.string(), bytes)) {
		fail("cannot write " + full.string());
		return false;
	}
	return true;
}

// A quote inside closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quoted(const std::string &s) {
	std::string q = "'";
	for (char c : s) {
		q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
	}
	return q + "'";
}

bool runTool(BuildContext &ctx, const std::string &command) {
	const std::string log = (fs::path(ctx.work).parent_path() / "build.log").string();
	// The braces put the whole command's output in the log, which lies beside the work folder and
	// so outlives it.
	const std::string line = "{ " + command + " ; } >>" + quoted(log) + " 2>&1";
	if (system(line.c_str()) != 0) {
		ctx.fail("failed: " + command);
		return false;
	}
	return true;
}

bool readGameText(const std::string &path, Bytes *out) {
	Bytes text;
	if (!readFileBytes(path, &text)) {
		return false;
	}
	out->clear();
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
			out->push_back('\r');
		}
		out->push_back(text[i]);
	}
	return true;
}

bool readWavSamples(const std::string &path, std::vector<int16_t> *samples, int *rate, int *channels) {
	Bytes file;
	if (!readFileBytes(path, &file) || file.size() < 12) {
		return false;
	}
	ByteReader r(file);
	r.skip(12);
	int bits = 0;
	*rate = *channels = 0;
	// The format chunk must come before the data: until bits is 16, a data chunk is skipped like
	// an unknown one.
	while (r.ok() && !r.atEnd()) {
		const uint8_t *tag = r.take(4);
		const uint32_t len = r.u32();
		if (!tag || !r.ok()) {
			break;
		}
		const size_t start = r.pos();
		if (memcmp(tag, "fmt ", 4) == 0) {
			r.u16();
			*channels = r.u16();
			*rate = int(r.u32());
			r.skip(6);
			bits = r.u16();
		} else if (memcmp(tag, "data", 4) == 0 && bits == 16) {
			// Tools that write to a pipe leave the length open: take what is there.
			const size_t n = std::min<size_t>(len, r.remaining()) / 2;
			samples->resize(n);
			for (size_t i = 0; i < n; ++i) {
				(*samples)[i] = r.i16();
			}
			return *rate > 0 && *channels > 0;
		}
		// Chunks are padded to even length, so len 5 moves on 6 bytes.
		r.seek(start + len + (len & 1));
	}
	return false;
}

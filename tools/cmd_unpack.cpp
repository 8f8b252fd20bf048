// kvtool unpack IN OUT: one packed stream, unpacked (a global sprite file's
// stream after its two first bytes).

#include "command_line.h"
#include "commands.h"
#include "input_file.h"

#include "bytes.h"

#include "common/util.h"
#include "resources/resource.h"
#include "resources/unpack.h"

#include <cstdio>

static int runUnpack(const CommandInput &input) {
	const char *name = input.name, *out = input.line.operands[1];
	const Bytes &in = input.bytes;
	const FileKind kind = input.kind;
	if (kind != kFilePacked && kind != kFileGlobalSprite && kind != kFileUnknown) {
		return refuseKind("unpack", name, kind, "a packed stream");
	}
	ReadingFileScope reading(name);
	const uint8_t *stream = in.data() + (kind == kFileGlobalSprite ? kGlobalFileStreamOffset : 0);
	const size_t size = in.size() - size_t(stream - in.data());
	PackedStreamHeader hdr;
	if (!readPackedStreamHeader(stream, size, &hdr) || packedStreamSize(hdr) > size) {
		return reportFailure("unpack", name, unpackStatusText(kUnpackTruncated));
	}
	// A header announcing more than its units can give is not believed, and
	// nothing that large is allocated.
	if (hdr.unpackedSize > packedStreamMaxUnpackedSize(hdr)) {
		return reportFailure("unpack", name,
							 std::to_string(hdr.unpackedSize) + " bytes cannot come from " +
								 std::to_string(hdr.units) + " units");
	}
	Bytes data(hdr.unpackedSize);
	const UnpackResult r = unpackStream(stream, size, data.data(), data.size(), 0, kChecksumReport);
	if (r.status != kUnpackOk) {
		return reportFailure("unpack", name, unpackStatusText(r.status));
	}
	if (r.written != r.unpackedSize) {
		return reportFailure("unpack", name,
							 "gives " + std::to_string(r.written) + " of its " +
								 std::to_string(r.unpackedSize) + " bytes");
	}
	if (!writeFileBytes(out, data)) {
		return reportFailure("unpack", out, "cannot write");
	}
	return 0;
}

int cmdUnpack(int argc, char *argv[]) {
	return runOnInput("unpack", argc, argv, 2, 2, runUnpack);
}

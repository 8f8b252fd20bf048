// kvtool unpack IN OUT: one packed stream, unpacked.

#include "commands.h"

#include "bytes.h"

#include "resources/unpack.h"

#include <cstdio>

int cmdUnpack(int argc, char *argv[]) {
	if (argc != 2) {
		return commandUsage("unpack");
	}
	const char *name = argv[0];
	Bytes in;
	if (!readFileBytes(name, &in)) {
		fprintf(stderr, "kvtool unpack: cannot read '%s'\n", name);
		return 1;
	}
	PackedStreamHeader hdr;
	if (!readPackedStreamHeader(in.data(), in.size(), &hdr) || packedStreamSize(hdr) > in.size()) {
		fprintf(stderr, "kvtool unpack: '%s': %s\n", name, unpackStatusText(kUnpackTruncated));
		return 1;
	}
	// A header announcing more than its units can give is not believed, and
	// nothing that large is allocated.
	if (hdr.unpackedSize > packedStreamMaxUnpackedSize(hdr)) {
		fprintf(stderr, "kvtool unpack: '%s': %u bytes cannot come from %u units\n", name, hdr.unpackedSize,
				hdr.units);
		return 1;
	}
	Bytes out(hdr.unpackedSize);
	const UnpackResult r = unpackStream(in.data(), in.size(), out.data(), out.size(), 0, kChecksumReport);
	if (r.status != kUnpackOk) {
		fprintf(stderr, "kvtool unpack: '%s': %s\n", name, unpackStatusText(r.status));
		return 1;
	}
	if (r.written != r.unpackedSize) {
		fprintf(stderr, "kvtool unpack: '%s' gives %u of its %u bytes\n", name, r.written, r.unpackedSize);
		return 1;
	}
	if (!writeFileBytes(argv[1], out)) {
		fprintf(stderr, "kvtool unpack: cannot write '%s'\n", argv[1]);
		return 1;
	}
	return 0;
}

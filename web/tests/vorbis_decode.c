/* The reference of the browser's Vorbis samples: the same libvorbis source
 * compiled natively with IEEE float arithmetic, decoding IN to signed 16-bit
 * little-endian samples in OUT with the mixer's ov_read arguments. */
#include <stdio.h>
#include <vorbis/vorbisfile.h>

int main(int argc, char **argv) {
	FILE *in = argc == 3 ? fopen(argv[1], "rb") : NULL;
	OggVorbis_File vf;
	if (!in || ov_open(in, &vf, NULL, 0) < 0) {
		return 1;
	}
	FILE *out = fopen(argv[2], "wb");
	char buf[4096];
	long n;
	while (out && (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, NULL)) > 0) {
		fwrite(buf, 1, (size_t)n, out);
	}
	ov_clear(&vf);
	return out && fclose(out) == 0 && n == 0 ? 0 : 1;
}

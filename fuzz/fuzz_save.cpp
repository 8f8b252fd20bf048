// The saved-game reader on any bytes, then the record it accepted read back
// whole (the bag pictures it copied out of the file).
#include "fuzz_support.h"

#include "saveload/save_file.h"

#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	if (size > kSaveFileMaxSize) {
		return 0; // loadSaveFile refuses it before reading
	}
	runGuarded([&] {
		std::unique_ptr<SaveFile> s(new SaveFile);
		SaveReader r(data, uint32_t(size));
		if (!readSaveFile(r, s.get())) {
			if (fuzzVerbose()) {
				fprintf(stderr, "refused: %s\n", r.why());
			}
			return;
		}
		volatile uint8_t sum = 0;
		for (int i = 0; i < s->bagObjectsCount; ++i) {
			const BagObject &b = s->bagObjects[i];
			for (uint32_t k = 0; k < b.dataSize; ++k) {
				sum ^= b.data[k];
			}
		}
		(void)sum;
	});
	return 0;
}

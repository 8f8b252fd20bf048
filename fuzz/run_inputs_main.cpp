// The main of the coverage build of a fuzz target: each argument is an input
// file, or a folder whose files (not its subfolders) are inputs, fed once to
// the target as libFuzzer would, after its initialisation.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static bool readFile(const std::string &path, std::vector<uint8_t> *out) {
	FILE *f = fopen(path.c_str(), "rb");
	if (!f) {
		return false;
	}
	out->clear();
	uint8_t buf[65536];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
		out->insert(out->end(), buf, buf + n);
	}
	fclose(f);
	return true;
}

static void listInputs(const std::string &path, std::vector<std::string> *inputs) {
	struct stat st;
	if (stat(path.c_str(), &st) != 0) {
		fprintf(stderr, "%s: no such file or folder\n", path.c_str());
		return;
	}
	if (!S_ISDIR(st.st_mode)) {
		inputs->push_back(path);
		return;
	}
	DIR *d = opendir(path.c_str());
	if (!d) {
		return;
	}
	std::vector<std::string> files;
	while (dirent *e = readdir(d)) {
		const std::string file = path + "/" + e->d_name;
		if (e->d_name[0] != '.' && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
			files.push_back(file);
		}
	}
	closedir(d);
	std::sort(files.begin(), files.end());
	inputs->insert(inputs->end(), files.begin(), files.end());
}

int main(int argc, char **argv) {
	LLVMFuzzerInitialize(&argc, &argv);
	std::vector<std::string> inputs;
	for (int i = 1; i < argc; ++i) {
		listInputs(argv[i], &inputs);
	}
	std::vector<uint8_t> data;
	for (const std::string &input : inputs) {
		if (readFile(input, &data)) {
			// A copy of exactly the input's size, as libFuzzer hands it over.
			std::vector<uint8_t> exact(data);
			LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
		}
	}
	fprintf(stderr, "%s: ran %zu inputs\n", argv[0], inputs.size());
	return 0;
}

#include "data_dir.h"

#include <cstdlib>
#include <filesystem>

DataDir::DataDir() {
	char tmpl[] = "/tmp/kv-data-XXXXXX";
	const char *p = mkdtemp(tmpl);
	_path = p ? p : "";
}

DataDir::~DataDir() {
	if (!_path.empty()) {
		std::error_code ec;
		std::filesystem::remove_all(_path, ec);
	}
}

std::string gameNameToPath(const std::string &gameName) {
	std::string rel;
	if (gameName.compare(0, 3, "..\\") == 0) {
		rel = gameName.substr(3);
	} else {
		rel = "SCN/" + gameName;
	}
	for (char &c : rel) {
		if (c == '\\') {
			c = '/';
		}
	}
	return rel;
}

std::string DataDir::addFile(const std::string &relative, const Bytes &data) {
	const std::filesystem::path full = std::filesystem::path(_path) / relative;
	std::error_code ec;
	std::filesystem::create_directories(full.parent_path(), ec);
	writeFileBytes(full.string(), data);
	return full.string();
}

std::string DataDir::add(const std::string &gameName, const Bytes &data) {
	return addFile(gameNameToPath(gameName), data);
}

void DataDir::addStartupScene() {
	add("-01.SCN", Bytes());
}

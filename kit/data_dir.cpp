/*
 * Turns game names into paths below the data directory, with forward slashes, and writes files
 * there; other names than "..\" ones go under SCN/.
 */
#include "data_dir.h"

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

std::string DataDir::add(const std::string &gameName, const Bytes &data) const {
	return write(gameNameToPath(gameName), data);
}

void DataDir::addStartupScene() const {
	add("-01.SCN", Bytes());
}

// The 40-statement script of a typical scene, shared by the script and
// scene-switch benchmarks: ten groups of four statements that test keys,
// positions and variables and change motions. No key is held, as in most
// frames: the key tests fail at once, the rest go on.
#pragma once

#include <string>

inline std::string benchSceneScript() {
	std::string s;
	for (int k = 0; k < 10; ++k) {
		const std::string v = std::to_string(10 + k);
		s += "statement\n\tcop_isKeyPressed 37\n\tcop_testPrevObjectTransformXPos self 1 2 0 1 1 0 " +
			 std::to_string(100 + k) + "\ndo\n\toop_adjustObjectPos_vv0000 self 1 2\n\toop_evalVar " + v +
			 " += 1\nend\n";
		s += "statement\n\tcop_isKeyNotPressed 39\n\tcop_testObjectVar 1 self in 0..3 5..9\ndo\n"
			 "\toop_setupObjectPos_121 self 0 1 -8 1 1 8 1 1\n\toop_evalObjectVar 2 self += 1\nend\n";
		s += "statement\n\tcop_testVar " + v + " > 30000\n\tcop_true\ndo\n\toop_evalVar " + v + " = 0\nend\n";
		s += "statement\n\tcop_isObjectInRect self 0 639 0 479\n\tcop_testObjectState \"hero" +
			 std::to_string(k) + "\" 1\ndo\n\toop_evalObjectX self += 0\nend\n";
	}
	return s;
}

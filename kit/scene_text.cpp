/*
 * Composes scene and dialogue scripts as text, one add() call per line. Most block commands go
 * through section(), which puts the head first, the tab-indented lines next and the closing
 * keyword last; an empty list still gives head and tail. Calls return the object, so a script is
 * written as a chain in file order.
 */
#include "scene_text.h"

// Only extends _prefix and adds no line itself. Variable 5, operator "=" and value "1" give
// "GlobalMemory [5] = 1 -> "; several conditions share one arrow, and an empty list leaves the
// prefix as it was.
SceneText &SceneText::when(const std::vector<SceneCondition> &conditions) {
	for (const SceneCondition &c : conditions) {
		_prefix += "GlobalMemory [" + std::to_string(c.var) + "] " + c.op + " " + c.value + " ";
	}
	if (!conditions.empty()) {
		_prefix += "-> ";
	}
	return *this;
}

SceneText &SceneText::section(const std::string &head, const std::vector<std::string> &lines,
							  const std::string &tail) {
	add(head);
	for (const std::string &l : lines) {
		add("\t" + l);
	}
	add(tail);
	return *this;
}

SceneText &SceneText::sceneNumber(int n) {
	add("SceneNumber " + std::to_string(n));
	return *this;
}

SceneText &SceneText::movies(const std::vector<std::string> &files) {
	return section("Movies", files, "MoviesEnd");
}

SceneText &SceneText::screen(const std::string &wgp) {
	add("Screen " + wgp);
	return *this;
}

SceneText &SceneText::midi(const std::string &name, int track) {
	add("Midi " + name + " " + std::to_string(track));
	return *this;
}

SceneText &SceneText::midiNull() {
	add("Midi NULL");
	return *this;
}

SceneText &SceneText::object(const std::string &name, const std::vector<std::string> &fields) {
	return section("Object: " + name, fields, "ObjectEnd");
}

SceneText &SceneText::ifNewObject(const std::string &name, const std::vector<std::string> &fields) {
	// Closed by ObjectEnd, the same keyword as a plain object.
	return section("IfNewObject: " + name, fields, "ObjectEnd");
}

SceneText &SceneText::bag(int x, int y, const std::vector<SceneBagObject> &objects) {
	std::vector<std::string> lines;
	for (const SceneBagObject &o : objects) {
		lines.push_back(o.name + " " + o.file);
	}
	return section("Bag " + std::to_string(x) + " " + std::to_string(y), lines, "BagEnd");
}

SceneText &SceneText::scenes(const std::vector<SceneExit> &exits) {
	std::vector<std::string> lines;
	for (const SceneExit &e : exits) {
		lines.push_back(std::to_string(e.num) + " " + e.file);
	}
	return section("Scene", lines, "SceneEnd");
}

static std::string coord(int x, int y) {
	return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

SceneText &SceneText::boxes(const std::vector<SceneBox> &boxes) {
	std::vector<std::string> lines;
	for (const SceneBox &b : boxes) {
		std::string l = std::to_string(b.group) + " " + b.mode;
		// Only "Mix" boxes carry z and the two colours, as in "1 Mix 10 0 15 (0,0) (50,20)"; for
		// other modes these fields are ignored.
		if (b.mode == "Mix") {
			l += " " + std::to_string(b.z) + " " + std::to_string(b.startColor) + " " +
				 std::to_string(b.endColor);
		}
		lines.push_back(l + " " + coord(b.x1, b.y1) + " " + coord(b.x2, b.y2));
	}
	return section("Box", lines, "BoxEnd");
}

SceneText &SceneText::end() {
	add("End");
	return *this;
}

DialogueText &DialogueText::entry(const DialogueLine &e) {
	// The next field is written for End entries too, so the number of fields stays the same.
	add(e.id + " " + (e.isGoto ? "Goto" : "End") + " " + e.next + " " + e.speech + " -> " + e.text);
	return *this;
}

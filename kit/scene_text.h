// Writers of scene descriptions (.SCN) and dialogue descriptions (.DLG).
//
// A description is built line by line in the order the engine reads it and
// rendered as the game's text: one statement or entry a line, words separated
// by single spaces, lines ended by CR LF. Numbers are written as the text
// holds them: variable, object-variable, status and box-group numbers count
// from 1. A line may carry conditions ("GlobalMemory [I] OP V -> "), be
// followed by a "//" comment, or be a comment line of its own; line() writes
// any text as it is given, so tests can build damaged text too. text() can
// end lines with another line end and leave the last line without one.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Lines of text with comments, the part both writers share; T is the writer,
// so that calls chain.
template <class T> class TextLines {
public:
	// A line as given: conditions set with SceneText::when apply to it.
	T &line(const std::string &text) {
		add(text);
		return self();
	}
	// A comment line: mark ("/", ";" or "//") and the text.
	T &comment(const std::string &text, const std::string &mark = ";") {
		_lines.push_back(mark + " " + text);
		return self();
	}
	// Appends " // text" to the last line.
	T &note(const std::string &text) {
		if (_lines.empty()) {
			_lines.push_back("");
		}
		_lines.back() += " // " + text;
		return self();
	}
	// The whole text; lineEnd after every line but, when !finalLineEnd, the last.
	std::string text(const std::string &lineEnd = "\r\n", bool finalLineEnd = true) const {
		std::string out;
		for (size_t i = 0; i < _lines.size(); ++i) {
			out += _lines[i];
			if (finalLineEnd || i + 1 < _lines.size()) {
				out += lineEnd;
			}
		}
		return out;
	}

protected:
	T &self() { return static_cast<T &>(*this); }
	void add(const std::string &text) {
		_lines.push_back(_prefix + text);
		_prefix.clear();
	}
	std::vector<std::string> _lines;
	std::string _prefix; // written before the next line, then cleared
};

struct SceneCondition {
	int var;           // as written: [1] is variable 0
	std::string op;    // "==", "!=", "<", "<=", ">", ">="
	std::string value; // a number, or "SceneNumber"
};

struct SceneBox {
	int group;        // 1 ... 20
	std::string mode; // "Disable", "Enable" or "Mix"
	int x1, y1, x2, y2;
	int z = 0, startColor = 0, endColor = 0; // written after "Mix" only
};

struct SceneBagObject {
	std::string name, file;
};

struct SceneExit {
	int num;
	std::string file;
};

class SceneText : public TextLines<SceneText> {
public:
	// Conditions in front of the next line written.
	SceneText &when(const std::vector<SceneCondition> &conditions);
	SceneText &sceneNumber(int n);
	// "Movies", one object file a line, "MoviesEnd".
	SceneText &movies(const std::vector<std::string> &files);
	SceneText &screen(const std::string &wgp);
	SceneText &midi(const std::string &name, int track);
	SceneText &midiNull();
	// "Object: NAME" (or "IfNewObject: NAME"), the field lines as given
	// ("Coord (10,20)", "Init Random 4" ...), "ObjectEnd".
	SceneText &object(const std::string &name, const std::vector<std::string> &fields);
	SceneText &ifNewObject(const std::string &name, const std::vector<std::string> &fields);
	SceneText &bag(int x, int y, const std::vector<SceneBagObject> &objects);
	SceneText &scenes(const std::vector<SceneExit> &exits);
	SceneText &boxes(const std::vector<SceneBox> &boxes);
	SceneText &end();

private:
	SceneText &section(const std::string &head, const std::vector<std::string> &lines,
					   const std::string &tail);
};

struct DialogueLine {
	std::string id;
	bool isGoto;      // "Goto" next names a node; "End": next is the result
	std::string next; // the next node, or the result as a number
	std::string speech;
	std::string text;
};

class DialogueText : public TextLines<DialogueText> {
public:
	// "ID Goto|End NEXT SPEECH -> TEXT"
	DialogueText &entry(const DialogueLine &e);
};

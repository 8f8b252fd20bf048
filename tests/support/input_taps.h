// Scripted input for the tests on the headless platform, by the pictures
// presented so far.
#pragma once

#include "platform/systemstub_headless.h"

#include <cstdint>
#include <functional>

// Input for a test: a key goes down once present pictures have been shown
// and comes up after the next one, so that the poll after present (a pass of
// the bag, or the next frame) reads it once.
typedef std::function<void(InputState &, bool)> KeyAction;

inline void tapKey(SystemStub_Headless &stub, int present, const KeyAction &key) {
	stub.at(present, [key](SystemStub_Headless &s) { key(s._input, true); });
	stub.at(present + 1, [key](SystemStub_Headless &s) { key(s._input, false); });
}

inline KeyAction direction(uint8_t bit) {
	return [bit](InputState &in, bool down) {
		in.directionMask = down ? uint8_t(in.directionMask | bit) : uint8_t(in.directionMask & ~bit);
	};
}

inline KeyAction leftClick(int x, int y) {
	return [x, y](InputState &in, bool down) {
		in.mouseX = x;
		in.mouseY = y;
		in.mouseLeftPressed = down;
	};
}

inline void tabKey(InputState &in, bool down) {
	in.tabPressed = down;
}

// Title pictures dismissed with Return at presents 1, 2 and 3.
inline void passTitles(SystemStub_Headless &stub) {
	for (int i = 1; i <= 3; ++i) {
		stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
	}
}

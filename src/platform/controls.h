// The controls of the SDL platform: which keyboard key (an SDL key symbol)
// and which joystick button gives each input of the game. The defaults are
// the platform's tables as they always were; the player's layer may move
// any of them to another key or button (the options file keeps the moves).
//
// Keys act on press (and the held ones on release); the save and load
// buttons withdraw their request when released before the game took it, and
// the escape button also asks to quit (not while the player's menu is open),
// as on the handheld. A key or button given to one control is taken from
// any other.
#pragma once

enum Control {
	kControlUp,
	kControlDown,
	kControlLeft,
	kControlRight,
	kControlReturn,
	kControlSpace,
	kControlShift,
	kControlCtrl,
	kControlTab,
	kControlEscape,
	kControlSave,
	kControlLoad,
	kControlSlotUp,
	kControlSlotDown,
	kControlFastMode,
	kControlVideoMode,
	kControlQuit,
	kControlMenu,
	NUM_CONTROLS
};

static const int kNoInput = -1;
static const int kMaxJoystickButton = 31;

struct ControlBinding {
	int key, altKey; // SDL key symbols, kNoInput for none
	int button;      // joystick button, kNoInput for none
};

struct ControlTable {
	ControlBinding bindings[NUM_CONTROLS];
};

const ControlTable &defaultControls();
// "up", "slot-up", ...: the names the options file and the menu use.
const char *controlName(int control);
// The control of a key or button, or -1.
int controlOfKey(const ControlTable &t, int key);
int controlOfButton(const ControlTable &t, int button);
// Gives the key (or button) to the control alone: its earlier keys go, and
// any other control that had it loses it.
void assignKey(ControlTable *t, int control, int key);
void assignButton(ControlTable *t, int control, int button);

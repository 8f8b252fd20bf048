/*
 * Keeps the player's input bindings in a table indexed by control number, which lookups scan in
 * order and assignments edit in place, leaving the constant defaults untouched.
 */
#include "platform/controls.h"

#include <SDL.h>

// Rows follow the order of the Control enum, since a row's position is its control number; kNames
// relies on the same order.
static const ControlTable kDefaults = {{
	{SDLK_UP, kNoInput, 0},
	{SDLK_DOWN, kNoInput, 4},
	{SDLK_LEFT, kNoInput, 2},
	{SDLK_RIGHT, kNoInput, 6},
	{SDLK_RETURN, kNoInput, 12},
	{SDLK_SPACE, kNoInput, 13},
	{SDLK_LSHIFT, SDLK_RSHIFT, 14},
	{SDLK_LCTRL, SDLK_RCTRL, kNoInput},
	{SDLK_TAB, kNoInput, 15},
	{SDLK_ESCAPE, kNoInput, 9},
	{SDLK_s, kNoInput, 11},
	{SDLK_l, kNoInput, 10},
	{SDLK_PAGEUP, SDLK_KP_PLUS, 16},
	{SDLK_PAGEDOWN, SDLK_KP_MINUS, 17},
	{SDLK_f, kNoInput, kNoInput},
	{SDLK_w, kNoInput, kNoInput},
	{SDLK_q, kNoInput, kNoInput},
	{SDLK_F5, kNoInput, 8},
}};

static const char *const kNames[NUM_CONTROLS] = {
	"up",     "down", "left", "right",   "return",    "space",     "shift",      "ctrl", "tab",
	"escape", "save", "load", "slot-up", "slot-down", "fast-mode", "video-mode", "quit", "menu",
};

const ControlTable &defaultControls() {
	return kDefaults;
}

const char *controlName(int control) {
	return (control >= 0 && control < NUM_CONTROLS) ? kNames[control] : "";
}

int controlOfKey(const ControlTable &t, int key) {
	for (int c = 0; c < NUM_CONTROLS; ++c) {
		// Without the kNoInput test, -1 would match the empty altKey of "up" and return 0.
		if (key != kNoInput && (t.bindings[c].key == key || t.bindings[c].altKey == key)) {
			return c;
		}
	}
	return -1;
}

int controlOfButton(const ControlTable &t, int button) {
	for (int c = 0; c < NUM_CONTROLS; ++c) {
		if (button != kNoInput && t.bindings[c].button == button) {
			return c;
		}
	}
	return -1;
}

void assignKey(ControlTable *t, int control, int key) {
	for (ControlBinding &b : t->bindings) {
		// The spare key moves up: taking SDLK_LSHIFT from "shift" leaves SDLK_RSHIFT as its main
		// key.
		if (b.key == key) {
			b.key = b.altKey;
			b.altKey = kNoInput;
		}
		if (b.altKey == key) {
			b.altKey = kNoInput;
		}
	}
	// Set after the loop, which would otherwise clear the new binding; control must be a valid
	// index, as nothing checks it here.
	t->bindings[control].key = key;
	t->bindings[control].altKey = kNoInput;
}

void assignButton(ControlTable *t, int control, int button) {
	for (ControlBinding &b : t->bindings) {
		if (b.button == button) {
			b.button = kNoInput;
		}
	}
	t->bindings[control].button = button;
}

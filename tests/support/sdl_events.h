// SDL events pushed into the queue as the devices would send them, for tests
// of the SDL platform on SDL's dummy drivers (SDL must be started). Each
// returns false when the queue refused the event.
#pragma once

#include <SDL.h>

#include <cstdint>

inline bool pushKey(SDLKey sym, bool down, SDLMod mod = KMOD_NONE) {
	SDL_Event ev = {};
	ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	ev.key.keysym.sym = sym;
	ev.key.keysym.mod = mod;
	return SDL_PushEvent(&ev) == 0;
}

inline bool pushJoystickButton(int button, bool down) {
	SDL_Event ev = {};
	ev.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
	ev.jbutton.button = uint8_t(button);
	ev.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
	return SDL_PushEvent(&ev) == 0;
}

// x, y on the window's surface.
inline bool pushMouseButton(int button, bool down, int x, int y) {
	SDL_Event ev = {};
	ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	ev.button.button = uint8_t(button);
	ev.button.x = uint16_t(x);
	ev.button.y = uint16_t(y);
	return SDL_PushEvent(&ev) == 0;
}

inline bool pushFocus(bool gain) {
	SDL_Event ev = {};
	ev.type = SDL_ACTIVEEVENT;
	ev.active.gain = gain ? 1 : 0;
	ev.active.state = SDL_APPINPUTFOCUS;
	return SDL_PushEvent(&ev) == 0;
}

inline bool pushQuit() {
	SDL_Event ev = {};
	ev.type = SDL_QUIT;
	return SDL_PushEvent(&ev) == 0;
}

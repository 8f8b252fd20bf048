// The player's layer: what kv adds for the player beside the game itself.
//
// - Messages: a save, a load, a slot change, a refusal with its reason, fast
//   mode on or off are shown over the picture for kMessageMs in the built-in
//   font on a darkened band, drawn after the game's frame and before it is
//   presented, straight onto the platform's screen: the game's bitmaps never
//   hold them, and the frame after the message's last shows the picture
//   whole again. The lines printed on the terminal stay as they were.
// - The menu (F5, joystick button 8), opened from the scene view: while it
//   is open no frame runs, the game's clock and the autosave's stand still,
//   and the mixer is paused, so that the game goes on exactly where it was.
// - Slots by picture: every save from the layer writes the slot's sidecar
//   (ui/sidecar.h) beside the unchanged save file.
// - The autosave: kavelto.auto, written when the player quits and after
//   every kAutosaveIntervalMs of play in the scene view.
//
// The main loop reaches the layer through two tests that cost a frame
// nothing else when nothing is shown: _messageShown before the present,
// and the autosave's due time after the frame's wait.
#pragma once

#include "ui/options_file.h"
#include "ui/sidecar.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Game;
class SystemStub;
class UiCanvas;

static const uint32_t kMessageMs = 2000;
static const uint32_t kAutosaveIntervalMs = 5 * 60 * 1000;

class PlayerLayer {
public:
	explicit PlayerLayer(Game &g);
	~PlayerLayer();

	// Messages (ui/messages.cpp).
	bool _messageShown = false;
	bool _fastModeShown = false; // the fast mode the player last saw announced
	void showMessage(const char *format, ...) __attribute__((format(printf, 2, 3)));
	void drawMessage(); // before the frame is presented, while _messageShown
	const char *messageText() const { return _message; }

	// The engine's keys, with their messages (ui/slots.cpp).
	void slotChanged(int slot);
	void fastModeChanged(bool on);
	bool saveSlot(int slot); // the save with its sidecar
	bool loadSlot(int slot); // the first pass of a load
	// "Slot 4 \x97 empty" or "Slot 4 \x97 MARKET, 2 Jan 14:03" (the autosave:
	// "Autosave \x97 ...").
	void describeSlot(int slot, char *out, size_t size);
	struct SlotSummary {
		bool filled = false, pictured = false;
		std::string scene, when; // "Market", "2 Jan 14:03"
		Sidecar side;
	};
	SlotSummary summarizeSlot(int slot);
	// The game's last picture as a thumbnail, composed from the game's tables
	// as they were drawn; false when no scene is loaded.
	bool captureThumbnail(Sidecar *out);

	// The player's options (ui/options_file.h): the volumes go to the mixer
	// now; the menu's changes are written back to path (none when empty).
	void useOptions(const std::string &path, const PlayerOptions &o);
	void volumesChanged(int music, int sound);
	void scalingChanged(bool smooth);
	// The window as the menu shows it: the options' at first, what the
	// command line said when it said otherwise (set by the caller).
	void windowChanged(int scale, bool fullscreen);
	// The window rows follow what the platform shows now.
	void readWindow();
	int _windowScale = 1;
	bool _windowFullscreen = false;
	// A control given a new key or button (kNoInput for the one not pressed).
	void controlMoved(int control, int key, int button);
	PlayerOptions _options;
	std::string _optionsPath;

	// The menu (ui/menu.cpp): returns when it is closed; the game may have
	// been saved, a load requested, or quit asked for.
	void runMenu();

	// The autosave (ui/autosave.cpp), kv's alone: the tools and tests that run
	// a Game write no autosave unless they ask for it.
	bool _autosaves = false;
	uint32_t _autosaveDueMs = 0; // game clock time of the next autosave
	bool _autosaveArmed = false; // a scene was played since the start
	void sceneFramePlayed(uint32_t now) {
		if (int32_t(now - _autosaveDueMs) >= 0) {
			autosaveOnTimer(now);
		}
	}
	void autosaveOnTimer(uint32_t now);
	// On the player's way out: q, the window's close, the menu's Quit, SIGTERM.
	void autosaveOnQuit();
	// The game clock stood still for ms (the menu was open).
	void clockStopped(uint32_t ms);

private:
	Game &_g;
	SystemStub *stub() const;
	uint32_t _messageUntilMs = 0;
	char _message[200] = "";
	std::unique_ptr<UiCanvas> _band; // the message's lines, made at its first draw
};

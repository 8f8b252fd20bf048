// The player's menu: Resume, Save, Load, Options, Quit, each page drawn into
// the layer's canvas and put on the screen over the darkened last picture
// of the game, in a palette of the menu's own (a 6 x 6 x 6 colour cube, so
// that the thumbnails of other scenes keep their colours) that gives way to
// the game's palette again when the menu closes.
//
// Keys: arrows, Return, Escape or F5 to go back; the joystick's d-pad and
// buttons 12 and 9 (which does not quit while the menu is open); the mouse
// chooses what it points at and clicks it, the right button goes back.

#include "ui/player_layer.h"

#include "audio/mixer.h"
#include "game/game.h"
#include "platform/systemstub.h"
#include "saveload/save_file.h"
#include "ui/ui_canvas.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

static const int kCubeBase = 16; // palette entries 16 .. 231: the colour cube
static const int kPanelX = 24, kPanelY = 24, kPanelW = 592, kPanelH = 432;
static const int kTitleY = kPanelY + 12;
static const int kItemsY = 112, kItemH = 48;
static const int kRowsY = 80, kRowH = 124, kRowsPerPage = 3;
static const int kTextX = kPanelX + 24;
static const int kLastSlot = 999;
static const int kVolumeStep = 10;
static const int kControlRowsY = 80, kControlRowH = 44, kControlRowsPerPage = 8;
static const int kEscapeKey = 27; // the key that keeps a control as it was

// Components run from 0 to 5: cube(1, 2, 3) is 16 + 36 + 12 + 3 = 67, and cube(5, 5, 5) is 231,
// the last entry of the cube.
uint8_t cube(int r, int g, int b) {
	return uint8_t(kCubeBase + 36 * r + 6 * g + b);
}

const uint8_t kPanel = cube(0, 0, 1), kHighlight = cube(1, 2, 3), kText = cube(5, 5, 5), kDim = cube(3, 3, 3),
			  kMark = cube(5, 4, 0), kFrame = cube(2, 2, 3);

// The nearest cube entry of an RGB colour.
uint8_t cubeOf(const uint8_t *rgb) {
	// Adding 25 before dividing by 51 rounds to the nearest step: 25 gives 0, 26 gives 1, and 255
	// gives 280 / 51 = 5, so no component passes 5.
	return cube((rgb[0] + 25) / 51, (rgb[1] + 25) / 51, (rgb[2] + 25) / 51);
}

void fillMenuPalette(uint8_t *pal) {
	memset(pal, 0, 256 * 4);
	for (int r = 0; r < 6; ++r) {
		for (int g = 0; g < 6; ++g) {
			for (int b = 0; b < 6; ++b) {
				// An entry is four bytes, blue first, then green and red, with the fourth left at
				// zero. Steps of 51 take component 5 to 255; entries outside the cube stay black
				// from the memset.
				uint8_t *e = pal + 4 * cube(r, g, b);
				e[0] = uint8_t(51 * b);
				e[1] = uint8_t(51 * g);
				e[2] = uint8_t(51 * r);
			}
		}
	}
}

enum Page {
	kPageMain,
	kPageSave,
	kPageLoad,
	kPageOptions,
	kPageControls,
	kPageConfirmQuit,
	kPageConfirmOverwrite
};

// The order must be that of the enum below: drawItems shows these by position, and actMain reads
// _sel as one of its values.
static const char *const kMainItems[] = {"Resume", "Save", "Load", "Options", "Quit"};
enum { kItemResume, kItemSave, kItemLoad, kItemOptions, kItemQuit, NUM_MAIN_ITEMS };
// The item list in draw() follows this order, and actOptions relies on the two volumes standing
// before kOptionWindowScale.
enum {
	kOptionMusic,
	kOptionSound,
	kOptionWindowScale,
	kOptionFullscreen,
	kOptionScaling,
	kOptionControls,
	kOptionBack,
	NUM_OPTIONS
};
// The options file takes scales of 1 to 8 as well. Raising this alone would let the menu save a
// scale for which the next start refuses the whole file.
static const int kMaxWindowScale = 8;

// The menu's input of one poll: what went down since the last one.
struct MenuInput {
	bool up = false, down = false, left = false, right = false, ok = false, back = false;
	bool click = false, pointed = false;
	int mouseX = 0, mouseY = 0;
};

// One opening of the menu. Each turn of run() draws if something changed, polls the input into a
// MenuInput and hands it to act(), which moves _sel, changes _page or passes the choice on to the
// page's own act method. A false from one of those goes straight up and ends the loop. A change
// that alters the picture must set _dirty, or it stays unseen.
class Menu {
public:
	Menu(PlayerLayer &layer, Game &g)
		: _layer(layer), _g(g), _stub(g._stub), _canvas(kScreenWidth, kScreenHeight) {}
	void run();

private:
	MenuInput readInput();
	void rememberInput(const InputState &s);
	bool act(const MenuInput &in); // false when the menu closes
	bool actMain();
	bool actSlots();
	bool actOptions(const MenuInput &in);
	bool actConfirm();
	bool actControls(const MenuInput &in);
	void drawControls();
	void enterSlots(Page page);
	void draw();
	void drawTitle(const char *text);
	void drawItems(const char *const *items, int count);
	void drawSlots();
	void drawSlotRow(int row, int slot);
	int itemCount() const;
	int pointedItem(int mx, int my) const;
	const PlayerLayer::SlotSummary &summary(int slot);

	PlayerLayer &_layer;
	Game &_g;
	SystemStub *_stub;
	UiCanvas _canvas;
	Page _page = kPageMain, _confirmFrom = kPageMain;
	int _sel = 0;
	std::vector<int> _slots; // the slot list's entries
	std::map<int, PlayerLayer::SlotSummary> _summaries;
	uint8_t _prevDirections = 0;
	bool _prevReturn = false, _prevEscape = false, _prevLeftButton = false, _prevRightButton = false;
	int _prevMouseX = -1, _prevMouseY = -1;
	bool _dirty = true;
	bool _capturing = false; // waiting for the new key or button of the selected control
};

// The input as this frame leaves it, so that the next one sees only what
// changed.
void Menu::rememberInput(const InputState &s) {
	_prevDirections = s.directionMask;
	_prevReturn = s.returnPressed;
	_prevEscape = s.escapePressed;
	_prevLeftButton = s.mouseLeftPressed;
	_prevRightButton = s.mouseRightPressed;
	_prevMouseX = s.mouseX;
	_prevMouseY = s.mouseY;
}

// Directions, Return, Escape and the mouse buttons count only as they go down: with Up still held
// and Right new, the mask keeps Right alone. menuRequested has no previous state to compare with,
// so it is cleared once read.
MenuInput Menu::readInput() {
	InputState &s = _stub->_input;
	MenuInput in;
	const uint8_t down = s.directionMask & ~_prevDirections;
	in.up = down & kDirectionUp;
	in.down = down & kDirectionDown;
	in.left = down & kDirectionLeft;
	in.right = down & kDirectionRight;
	in.ok = s.returnPressed && !_prevReturn;
	in.back =
		(s.escapePressed && !_prevEscape) || s.menuRequested || (s.mouseRightPressed && !_prevRightButton);
	in.click = s.mouseLeftPressed && !_prevLeftButton;
	// Only movement lets the mouse choose a row; a pointer at rest would otherwise pull the
	// selection back from the arrow keys at the next poll.
	in.pointed = s.mouseX != _prevMouseX || s.mouseY != _prevMouseY;
	in.mouseX = s.mouseX;
	in.mouseY = s.mouseY;
	rememberInput(s);
	s.menuRequested = false;
	_stub->consumeTaps();
	return in;
}

int Menu::itemCount() const {
	switch (_page) {
	case kPageMain: return NUM_MAIN_ITEMS;
	case kPageSave:
	case kPageLoad: return int(_slots.size());
	case kPageOptions: return NUM_OPTIONS;
	case kPageControls: return NUM_CONTROLS + 1; // and Back
	default: return 2;                           // Yes, No
	}
}

// The list index under the mouse, or -1. Slots and controls show only the page of rows that holds
// _sel: with _sel at 7 and my at 210, row (210 - 80) / 124 = 1 of the page starting at index 6
// gives 7. The division rounds toward zero, so a point just above the first row would also give
// row 0; hence the separate test of my.
int Menu::pointedItem(int mx, int my) const {
	if (_page == kPageSave || _page == kPageLoad) {
		const int row = (my - kRowsY) / kRowH;
		const int i = (_sel / kRowsPerPage) * kRowsPerPage + row;
		return (my >= kRowsY && row < kRowsPerPage && i < itemCount()) ? i : -1;
	}
	if (_page == kPageControls) {
		const int row = (my - kControlRowsY) / kControlRowH;
		const int i = (_sel / kControlRowsPerPage) * kControlRowsPerPage + row;
		return (my >= kControlRowsY && row < kControlRowsPerPage && i < itemCount()) ? i : -1;
	}
	const int i = (my - kItemsY) / kItemH;
	return (mx >= kPanelX && mx < kPanelX + kPanelW && my >= kItemsY && i < itemCount()) ? i : -1;
}

bool Menu::act(const MenuInput &in) {
	// While a control waits for its new key, the arrows and Return are candidates for it and must
	// not move about the menu.
	if (_capturing) {
		return actControls(in);
	}
	const int count = itemCount();
	if (in.pointed || in.click) {
		const int i = pointedItem(in.mouseX, in.mouseY);
		if (i >= 0 && i != _sel) {
			_sel = i;
			_dirty = true;
		}
		// A click beside the items ends here; further down it would act on the row that happens to
		// be selected.
		if (in.click && i < 0) {
			return true;
		}
	}
	if (in.back) {
		_dirty = true;
		if (_page == kPageMain) {
			return false;
		}
		// Volume steps reach the mixer at once but are saved only on leaving the page, here or by
		// its Back row, so a run of steps writes the options file at most once.
		if (_page == kPageOptions) {
			_layer.volumesChanged(_g._mixer->_musicVolume, _g._mixer->_soundVolume);
		}
		const Page from = _page;
		_page =
			(from == kPageConfirmOverwrite) ? kPageSave : (from == kPageControls ? kPageOptions : kPageMain);
		_sel = (from == kPageControls) ? kOptionControls : 0;
		return true;
	}
	const bool slots = (_page == kPageSave || _page == kPageLoad);
	const int step = slots ? kRowsPerPage : 0;
	int sel = _sel;
	if (in.up && sel > 0) {
		--sel;
	}
	if (in.down && sel + 1 < count) {
		++sel;
	}
	// Left and Right turn a page of three rows: Left goes from index 4 to 1 and from 1 to 0; with
	// 999 slots, Right goes from 997 to 998, the last.
	if (slots && in.left) {
		sel = sel >= step ? sel - step : 0;
	}
	if (slots && in.right) {
		sel = sel + step < count ? sel + step : count - 1;
	}
	if (sel != _sel) {
		_sel = sel;
		_dirty = true;
	}
	// The options page also answers Left and Right, so it gets the input before polls without
	// Return or a click are dropped below.
	if (_page == kPageOptions) {
		return actOptions(in);
	}
	if (_page == kPageControls) {
		return actControls(in);
	}
	if (!in.ok && !in.click) {
		return true;
	}
	_dirty = true;
	switch (_page) {
	case kPageMain: return actMain();
	case kPageSave:
	case kPageLoad: return actSlots();
	default: return actConfirm();
	}
}

bool Menu::actMain() {
	switch (_sel) {
	case kItemResume: return false;
	case kItemSave: enterSlots(kPageSave); return true;
	case kItemLoad: enterSlots(kPageLoad); return true;
	case kItemOptions:
		_page = kPageOptions;
		_sel = 0;
		// Alt+Return can change the window outside the menu, so its state is read afresh before
		// the page shows it.
		_layer.readWindow();
		return true;
	default:
		_page = kPageConfirmQuit;
		// Starts on No, so that pressing Return twice does not quit.
		_sel = 1;
		return true;
	}
}

void Menu::enterSlots(Page page) {
	_page = page;
	_slots.clear();
	if (page == kPageSave) {
		for (int slot = 1; slot <= kLastSlot; ++slot) {
			_slots.push_back(slot);
		}
		_sel = _g._stateSlot - 1;
		return;
	}
	// Load lists the filled slots alone, the autosave first.
	char name[kSavePathSize];
	struct stat st;
	for (int slot = kAutosaveSlot; slot <= kLastSlot; ++slot) {
		// Only the existence of the file is asked here; its contents wait for summary(). A slot
		// whose file name cannot be made is left out like a missing one.
		if (makeSaveFileName(_g._savePath, slot, name, sizeof(name)) && stat(name, &st) == 0) {
			_slots.push_back(slot);
		}
	}
	_sel = 0;
}

bool Menu::actSlots() {
	if (_slots.empty()) {
		return true;
	}
	const int slot = _slots[_sel];
	if (_page == kPageLoad) {
		_layer.loadSlot(slot);
		return false;
	}
	if (summary(slot).filled) {
		_page = kPageConfirmOverwrite;
		_confirmFrom = kPageSave;
		// The list is cut down to the one slot to be replaced: draw() takes the number for its
		// question from it, and actConfirm() the slot to write.
		_slots.assign(1, slot);
		_sel = 1;
		return true;
	}
	_layer.saveSlot(slot);
	return false;
}

bool Menu::actConfirm() {
	const bool yes = (_sel == 0);
	if (_page == kPageConfirmQuit) {
		if (yes) {
			_stub->_quitRequested = true;
			return false;
		}
		_page = kPageMain;
		_sel = kItemQuit;
		return true;
	}
	const int slot = _slots.empty() ? _g._stateSlot : _slots[0];
	if (yes) {
		_layer.saveSlot(slot);
		return false;
	}
	// The list holds a single entry by now, so it is built anew before the selection goes back to
	// the slot: slot 12 stands at index 11.
	enterSlots(kPageSave);
	_sel = slot - 1;
	return true;
}

bool Menu::actOptions(const MenuInput &in) {
	Mixer *m = _g._mixer;
	const int delta = in.right ? kVolumeStep : (in.left ? -kVolumeStep : 0);
	if ((in.ok || in.click) && _sel == kOptionControls) {
		_page = kPageControls;
		_sel = 0;
		_dirty = true;
		return true;
	}
	if ((in.ok || in.click) && _sel == kOptionBack) {
		_layer.volumesChanged(m->_musicVolume, m->_soundVolume);
		_page = kPageMain;
		_sel = kItemOptions;
		_dirty = true;
		return true;
	}
	const bool change = delta != 0 || in.ok || in.click;
	if (_sel == kOptionWindowScale && change) {
		// Left and Right stop at the ends; Return goes round.
		const int now = _layer._windowScale;
		const int step = in.left ? -1 : 1;
		int next = now + step;
		if (next < 1 || next > kMaxWindowScale) {
			// At scale 8, Return steps to 9 and so goes to 1, while Right stays at 8. A step that
			// changes nothing is kept from windowChanged, which would set the window and save the
			// options again.
			next = delta != 0 ? now : 1;
		}
		if (next != now) {
			_layer.windowChanged(next, _layer._windowFullscreen);
		}
		_dirty = true;
		return true;
	}
	if (_sel == kOptionFullscreen && change) {
		_layer.windowChanged(_layer._windowScale, !_layer._windowFullscreen);
		_dirty = true;
		return true;
	}
	if (_sel == kOptionScaling && change) {
		_layer.scalingChanged(!_layer._options.smoothScaling);
		_dirty = true;
		return true;
	}
	// Return does nothing on a volume row, nor do Left and Right on Controls or Back.
	if (delta == 0 || _sel >= kOptionWindowScale) {
		return true;
	}
	int music = m->_musicVolume, sound = m->_soundVolume;
	// v stands for the one volume being changed; setVolumes takes both, so the other goes along as
	// it was. The result is held within 0 to 100: 95 and a step up give 100, 5 and a step down
	// give 0.
	int &v = (_sel == kOptionMusic) ? music : sound;
	v = v + delta < 0 ? 0 : (v + delta > 100 ? 100 : v + delta);
	m->setVolumes(music, sound);
	_dirty = true;
	return true;
}

// Return on a control asks for its new key or button; the first one pressed
// then takes it (Escape keeps it as it was).
bool Menu::actControls(const MenuInput &in) {
	if (!_capturing) {
		if (!in.ok && !in.click) {
			return true;
		}
		_dirty = true;
		if (_sel == NUM_CONTROLS) {
			_page = kPageOptions;
			_sel = kOptionControls;
			return true;
		}
		_capturing = true;
		// Forgets what was pressed before, such as the Return that chose this row, which the next
		// poll would otherwise take as the new key.
		_stub->_lastRawKey = _stub->_lastRawButton = kNoInput;
		return true;
	}
	const int key = _stub->_lastRawKey, button = _stub->_lastRawButton;
	if (key == kNoInput && button == kNoInput) {
		return true;
	}
	_capturing = false;
	_dirty = true;
	if (key != kEscapeKey) {
		_layer.controlMoved(_sel, key, button);
	}
	return true;
}

// A slot is summarized once per opening of the menu, when first drawn or chosen. The kept copy
// does not go stale through the menu's own saving, because saving a slot closes the menu.
// References handed out stay good as more slots are added, since a std::map does not move its
// elements.
const PlayerLayer::SlotSummary &Menu::summary(int slot) {
	auto it = _summaries.find(slot);
	if (it == _summaries.end()) {
		it = _summaries.emplace(slot, _layer.summarizeSlot(slot)).first;
	}
	return it->second;
}

void Menu::drawTitle(const char *text) {
	_canvas.drawText(kTextX, kTitleY, text, kText);
	_canvas.fill(kPanelX + 16, kTitleY + UiCanvas::kLineHeight + 4, kPanelW - 32, 2, kFrame);
}

// Rows stand 48 apart with bars 40 high, so the seventh option ends at 112 + 6 * 48 + 40 = 440,
// inside the panel's foot at 456. An eighth would end at 488, below it.
void Menu::drawItems(const char *const *items, int count) {
	for (int i = 0; i < count; ++i) {
		const int y = kItemsY + i * kItemH;
		if (i == _sel) {
			_canvas.fill(kPanelX + 16, y, kPanelW - 32, kItemH - 8, kHighlight);
		}
		_canvas.drawText(kTextX + 16, y + 4, items[i], i == _sel ? kText : kDim);
	}
}

void Menu::drawSlotRow(int row, int slot) {
	const int y = kRowsY + row * kRowH;
	const bool selected = (_slots[_sel] == slot);
	if (selected) {
		_canvas.fill(kPanelX + 8, y - 2, kPanelW - 16, kRowH - 0, kHighlight);
	}
	const PlayerLayer::SlotSummary &sum = summary(slot);
	const int tx = kPanelX + 16, ty = y;
	_canvas.fill(tx, ty, kThumbnailW, kThumbnailH, kFrame);
	if (sum.pictured) {
		for (int py = 0; py < kThumbnailH; ++py) {
			for (int px = 0; px < kThumbnailW; ++px) {
				// The picture holds three bytes a pixel, row after row: pixel (2, 1) starts at
				// byte (kThumbnailW + 2) * 3.
				_canvas.put(tx + px, ty + py, cubeOf(&sum.side.rgb[(size_t(py) * kThumbnailW + px) * 3]));
			}
		}
	} else if (sum.filled) {
		_canvas.drawText(tx + 8, ty + 44, "no picture", kDim);
	}
	char line[64];
	const int x = tx + kThumbnailW + 16;
	if (slot == kAutosaveSlot) {
		snprintf(line, sizeof(line), "Autosave");
	} else {
		snprintf(line, sizeof(line), "Slot %d", slot);
	}
	_canvas.drawText(x, ty + 4, line, kText);
	if (slot == _g._stateSlot) {
		_canvas.drawText(x + UiCanvas::textWidth(line) + 16, ty + 4, "(s/l)", kMark);
	}
	if (!sum.filled) {
		_canvas.drawText(x, ty + 4 + UiCanvas::kLineHeight, "empty", kDim);
		return;
	}
	_canvas.drawText(x, ty + 4 + UiCanvas::kLineHeight, sum.scene.c_str(), selected ? kText : kDim);
	_canvas.drawText(x, ty + 4 + 2 * UiCanvas::kLineHeight, sum.when.c_str(), selected ? kText : kDim);
}

void Menu::drawSlots() {
	const int count = int(_slots.size());
	// Rounds up: 7 slots make (7 + 2) / 3 = 3 pages, the last with one row. An empty list shows as
	// 0/0.
	const int pages = (count + kRowsPerPage - 1) / kRowsPerPage;
	char title[64];
	snprintf(title, sizeof(title), "%s   %d/%d", _page == kPageSave ? "Save" : "Load",
			 count ? _sel / kRowsPerPage + 1 : 0, pages);
	drawTitle(title);
	if (count == 0) {
		_canvas.drawText(kTextX, kRowsY + 8, "No saved games", kDim);
		return;
	}
	const int first = (_sel / kRowsPerPage) * kRowsPerPage;
	// Only the rows in view are drawn, so a list of 999 slots needs at most three new summaries
	// for one draw.
	for (int row = 0; row < kRowsPerPage && first + row < count; ++row) {
		drawSlotRow(row, _slots[first + row]);
	}
}

void Menu::drawControls() {
	drawTitle(_capturing ? "Press the new key or button" : "Controls");
	const ControlTable &t = _layer._options.controls;
	const int first = (_sel / kControlRowsPerPage) * kControlRowsPerPage;
	// The bound includes NUM_CONTROLS itself, the Back row after the last control.
	for (int row = 0; row < kControlRowsPerPage && first + row <= NUM_CONTROLS; ++row) {
		const int c = first + row, y = kControlRowsY + row * kControlRowH;
		if (c == _sel) {
			_canvas.fill(kPanelX + 16, y, kPanelW - 32, kControlRowH - 4, kHighlight);
		}
		const uint8_t colour = (c == _sel) ? kText : kDim;
		if (c == NUM_CONTROLS) {
			_canvas.drawText(kTextX + 16, y + 4, "Back", colour);
			continue;
		}
		const ControlBinding &b = t.bindings[c];
		char line[96], button[16] = "-";
		if (b.button != kNoInput) {
			snprintf(button, sizeof(button), "%d", b.button);
		}
		_canvas.drawText(kTextX + 16, y + 4, controlName(c), colour);
		snprintf(line, sizeof(line), "%s", b.key == kNoInput ? "-" : _stub->keyName(b.key));
		_canvas.drawText(kTextX + 220, y + 4, line, colour);
		_canvas.drawText(kTextX + 460, y + 4, button, colour);
	}
}

void Menu::draw() {
	_canvas.fill(kPanelX, kPanelY, kPanelW, kPanelH, kPanel);
	_canvas.fill(kPanelX, kPanelY, kPanelW, 2, kFrame);
	_canvas.fill(kPanelX, kPanelY + kPanelH - 2, kPanelW, 2, kFrame);
	char a[48], b[48], c[48];
	switch (_page) {
	case kPageMain:
		drawTitle("Kavelto");
		drawItems(kMainItems, NUM_MAIN_ITEMS);
		break;
	case kPageSave:
	case kPageLoad: drawSlots(); break;
	case kPageOptions: {
		drawTitle("Options");
		snprintf(a, sizeof(a), "Music volume   %d %%", _g._mixer->_musicVolume);
		snprintf(b, sizeof(b), "Sound volume   %d %%", _g._mixer->_soundVolume);
		snprintf(c, sizeof(c), "Window scale   %dx", _layer._windowScale);
		const char *const items[] = {a,
									 b,
									 c,
									 _layer._windowFullscreen ? "Full screen   on" : "Full screen   off",
									 _layer._options.smoothScaling ? "Full screen   smooth"
																   : "Full screen   sharp",
									 "Controls",
									 "Back"};
		drawItems(items, NUM_OPTIONS);
		break;
	}
	case kPageControls: drawControls(); break;
	case kPageConfirmQuit: {
		drawTitle("Quit the game?");
		static const char *const items[] = {"Yes", "No"};
		drawItems(items, 2);
		break;
	}
	case kPageConfirmOverwrite: {
		snprintf(a, sizeof(a), "Replace slot %d?", _slots.empty() ? 0 : _slots[0]);
		drawTitle(a);
		static const char *const items[] = {"Yes", "No"};
		drawItems(items, 2);
		break;
	}
	}
	// Only the panel is copied, so the darkened picture around it stays as run() left it.
	_canvas.copyTo(_stub, kPanelX, kPanelY, kPanelW, kPanelH, 0, 0, false);
	_dirty = false;
}

void Menu::run() {
	uint8_t palette[256 * 4];
	fillMenuPalette(palette);
	// Done once, before the loop: darkening works on what is already on the screen, so repeating
	// it at each draw would make the picture darker and darker.
	_stub->darkenRect(0, 0, kScreenWidth, kScreenHeight);
	_stub->setPalette(palette, 256);
	const InputState &s = _stub->_input;
	// What is still held from the game counts as already seen; otherwise it would act on the menu
	// in the first poll.
	rememberInput(s);
	_stub->_input.menuRequested = false;
	for (;;) {
		if (_dirty) {
			draw();
		}
		_stub->presentScreen();
		_stub->sleepMs(kFrameSleepMs);
		_stub->handleEvents();
		if (_stub->_quitRequested || !act(readInput())) {
			break;
		}
	}
}

} // namespace

void PlayerLayer::runMenu() {
	SystemStub *s = stub();
	const uint32_t openedAt = s->getTimeMs();
	s->_menuOpen = true;
	_g._mixer->setPaused(true);
	Menu(*this, _g).run();
	_g._mixer->setPaused(false);
	s->_menuOpen = false;
	// Without a picture of the game there is no palette to bring back. The buffer is read after
	// the loop, so the palette is the one it holds when the menu closes.
	if (_g._bitmapBuffer0) {
		s->setPalette(_g._bitmapBuffer0 + kBitmapPaletteOffset, 256);
	}
	// What the menu's keys left held is not the game's: the next frame
	// starts with nothing pressed but what is pressed anew.
	InputState &in = s->_input;
	in.directionMask = 0;
	in.returnPressed = in.escapePressed = in.mouseLeftPressed = in.mouseRightPressed = false;
	in.menuRequested = false;
	// Time in the menu is not play: after 5000 ms here, the frame time stamp and the autosave's
	// due time both move on by 5000.
	clockStopped(s->getTimeMs() - openedAt);
}

#include "soak_player.h"

#include "process_figures.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

// The headless platform with the player at every poll. Which loop polls is
// told by what came just before: the bag and the dialogue present their
// picture and poll, the frame loop and the title pictures sleep between.
class SoakStub : public SystemStub_Headless {
public:
	explicit SoakStub(SoakPlayer &player) : _player(player) {}
	bool _presentedLast = false;

	void handleEvents() override {
		SystemStub_Headless::handleEvents();
		_player.poll();
		_presentedLast = false;
	}
	void presentScreen() override {
		SystemStub_Headless::presentScreen();
		_presentedLast = true;
	}
	void sleepMs(int ms) override {
		SystemStub_Headless::sleepMs(ms);
		_presentedLast = false;
	}
	void setYuvOverlay(bool enable, int w, int h) override {
		SystemStub_Headless::setYuvOverlay(enable, w, h);
		if (enable) {
			_player.movieStarted();
		}
	}

private:
	SoakPlayer &_player;
};

namespace {

// Where the sample's scripts look for Tessa: beside the keeper, beside the
// lamp (the left edge of her rectangle).
const int kKeeperLeft = 330, kKeeperRight = 470;
const int kLampLeft = 300, kLampRight = 460;
// Where a falling rock hits her on the cliff path.
const int kRocksLeft = 300, kRocksRight = 340;
// Global variables of the sample: the key given, the lamp lit.
const int kVarKey = 10, kVarLamp = 40;
// The sample's bag panel lies at (120, 102), 400 x 70: its second object
// slot holds the oil can once she carries it.
const int kBagX = 120, kBagY = 102, kBagW = 400, kBagH = 70;
const int kOilCanSlotX = kBagX + 261 + 32 + 16, kOilCanSlotY = kBagY + 4 + 20;

} // namespace

SoakPlayer::SoakPlayer(const std::string &sampleDir, const std::string &saveDir, uint32_t seed)
	: _dataDir(sampleDir + "/DATA"), _musicDir(sampleDir + "/MUSIC"), _saveDir(saveDir), _random(seed) {}

void SoakPlayer::play(long frames, const std::function<void(const SoakCounts &)> &betweenGames) {
	while (_counts.frames < frames) {
		std::unique_ptr<SoakStub> stub(new SoakStub(*this));
		std::unique_ptr<Game> game(
			new Game(stub.get(), _dataDir.c_str(), _saveDir.c_str(), _musicDir.c_str()));
		_stub = stub.get();
		_game = game.get();
		_audioTimeMs = 0;
		_releasedCount = 0;
		_releasedDirections = 0;
		_plan = kIdle;
		_planLeft = 0;
		_lastScene.clear();
		_wasGameOver = _hadKey = _lampWasLit = false;
		_lastContext = kTitle;
		_saveSlotPending = 0;
		++_counts.games;
		_inStartUp = true;
		bool running = _game->startUp();
		_inStartUp = false;
		while (running && _counts.frames < frames) {
			running = _game->runFrame();
			afterFrame();
		}
		if (!running) {
			if (_stub->_quitRequested) {
				++_counts.quits;
			} else {
				++_counts.gamesEnded;
			}
		}
		_counts.pictures += _stub->_presentCount;
		_game->tearDown();
		game.reset();
		stub.reset();
		_game = nullptr;
		_stub = nullptr;
		betweenGames(_counts);
	}
}

// --- At every poll --------------------------------------------------------------

SoakPlayer::Context SoakPlayer::context() const {
	if (!_stub->_overlay.empty()) {
		return kMovie;
	}
	if (_inStartUp) {
		return kTitle;
	}
	if (_game->_dialogueDataState == kDialogueDataLoaded) {
		return kDialogue;
	}
	return _stub->_presentedLast ? kBag : kFrame;
}

void SoakPlayer::poll() {
	++_counts.polls;
	// Fast mode, as f sets it: one poll a frame. The platform's start
	// clears the input, fast mode with it.
	_stub->_input.fastMode = true;
	pumpAudio();
	releaseTaps();
	if ((_counts.polls & 15) == 0) {
		const long fds = countOpenFds();
		if (fds > _counts.mostOpenFds) {
			_counts.mostOpenFds = fds;
		}
	}
	const Context c = context();
	switch (c) {
	case kTitle:
		if (chance(0.3)) {
			tap(&_stub->_input.returnPressed);
		}
		break;
	case kMovie: pollMovie(); break;
	case kFrame: pollFrame(); break;
	case kBag:
		_counts.bagOpenings += _lastContext != kBag;
		pollBag();
		break;
	case kDialogue:
		_counts.dialogues += _lastContext != kDialogue;
		pollDialogue();
		break;
	}
	_lastContext = c;
}

// The audio callback runs for as long as the fake clock went on, so that
// sounds end, and music and speech stream, as they would.
void SoakPlayer::pumpAudio() {
	const uint32_t ms = _stub->_timeMs - _audioTimeMs;
	if (ms > 0) {
		_stub->pumpAudio(int(ms * 22050 / 1000));
		_audioTimeMs += ms;
	}
}

// A tap is down at one poll and up at the next, as a player taps.
void SoakPlayer::releaseTaps() {
	for (int i = 0; i < _releasedCount; ++i) {
		*_released[i] = false;
	}
	_releasedCount = 0;
	_stub->_input.directionMask &= uint8_t(~_releasedDirections);
	_releasedDirections = 0;
}

void SoakPlayer::tap(bool *key) {
	*key = true;
	if (_releasedCount < int(sizeof(_released) / sizeof(_released[0]))) {
		_released[_releasedCount++] = key;
	}
}

void SoakPlayer::tapDirection(uint8_t bit) {
	_stub->_input.directionMask |= bit;
	_releasedDirections |= bit;
}

bool SoakPlayer::chance(double p) {
	return std::uniform_real_distribution<double>(0, 1)(_random) < p;
}

int SoakPlayer::between(int low, int high) {
	return std::uniform_int_distribution<int>(low, high)(_random);
}

// --- The frame loop ----------------------------------------------------------------

void SoakPlayer::pollFrame() {
	InputState &in = _stub->_input;
	if (_game->_gameOver && chance(0.05)) {
		tap(&in.returnPressed);
		++_counts.restarts;
		return;
	}
	if (inScene("END.SCN") && chance(0.03)) {
		tap(&in.returnPressed);
		return;
	}
	if (_plan == kUnderTheRocks) {
		standUnderTheRocks();
		return;
	}
	interject();
	if (_planLeft > 0) {
		--_planLeft;
		walk(_plan, _planLeft); // held again: the bag takes the arrows
		return;
	}
	walk(kIdle, 0);
	if (chance(0.25)) {
		chooseAtRandom();
	} else {
		choosePlan();
	}
}

// Whatever the plan, a save, a load, a slot step, the bag, a click, the
// life bar or a move of the mouse now and then, as a player presses them on the way.
void SoakPlayer::interject() {
	const double r = std::uniform_real_distribution<double>(0, 1)(_random);
	if (r < 0.005) {
		requestSave();
	} else if (r < 0.01) {
		requestLoad();
	} else if (r < 0.013) {
		stepSlot();
	} else if (r < 0.016) {
		_bagForTheLamp = false;
		tap(&_stub->_input.tabPressed);
	} else if (r < 0.018) {
		click(between(0, 639), between(0, 479));
	} else if (r < 0.019) {
		tap(&_stub->_input.ctrlPressed);
		++_counts.lifeBarToggles;
	} else if (r < 0.04) {
		_stub->_input.mouseX = between(0, 639);
		_stub->_input.mouseY = between(0, 479);
		++_counts.mouseMoves;
	}
}

void SoakPlayer::walk(Plan p, int frames) {
	InputState &in = _stub->_input;
	in.directionMask &= uint8_t(~(kDirectionLeft | kDirectionRight));
	if (p == kWalkRight) {
		in.directionMask |= kDirectionRight;
	} else if (p == kWalkLeft) {
		in.directionMask |= kDirectionLeft;
	}
	_plan = p;
	_planLeft = frames;
}

// The way a player who knows the game goes, with hesitations: the oil can
// and the keeper at the market, past the rocks, the bag and Space at the
// lamp; standing on the cliff path now and then brings the rocks down.
void SoakPlayer::choosePlan() {
	const int x = heroX();
	InputState &in = _stub->_input;
	const bool byKeeper = x >= kKeeperLeft && x <= kKeeperRight;
	const bool byLamp = x >= kLampLeft && x <= kLampRight;
	if (inScene("MARKET.SCN") && !keyGiven()) {
		if (byKeeper && chance(0.5)) {
			tap(&in.spacePressed);
		} else if (x < kKeeperLeft + 20) {
			walk(kWalkRight, between(2, 30));
		} else {
			walk(kWalkLeft, between(2, 15));
		}
	} else if (inScene("CLIFF.SCN") && chance(0.25)) {
		walk(kIdle, 0);
		_plan = kUnderTheRocks;
		_planLeft = between(100, 450);
	} else if (inScene("CLIFF.SCN") && !keyGiven()) {
		walk(chance(0.7) ? kWalkLeft : kWalkRight, between(5, 60));
	} else if (inScene("LIGHT.SCN") && byLamp && _game->_varsTable[kVarLamp] == 0) {
		if (oilCanChosen() && chance(0.6)) {
			tap(&in.spacePressed);
		} else {
			_bagForTheLamp = chance(0.7);
			tap(&in.tabPressed);
		}
	} else if (inScene("END.SCN")) {
		walk(kIdle, between(1, 20));
	} else {
		walk(chance(0.8) ? kWalkRight : kWalkLeft, between(5, 60));
	}
}

// Walks to where the rocks land and waits there for _planLeft frames, or
// until the game is over, whichever comes first.
void SoakPlayer::standUnderTheRocks() {
	const int x = heroX();
	InputState &in = _stub->_input;
	in.directionMask &= uint8_t(~(kDirectionLeft | kDirectionRight));
	if (!inScene("CLIFF.SCN") || _game->_gameOver || --_planLeft <= 0) {
		_plan = kIdle;
		_planLeft = 0;
	} else if (x < kRocksLeft) {
		in.directionMask |= kDirectionRight;
	} else if (x > kRocksRight) {
		in.directionMask |= kDirectionLeft;
	}
}

// Anything a player could press, with the weights of a restless one.
void SoakPlayer::chooseAtRandom() {
	InputState &in = _stub->_input;
	const int r = between(0, 99);
	if (r < 20) {
		walk(kWalkRight, between(1, 40));
	} else if (r < 32) {
		walk(kWalkLeft, between(1, 40));
	} else if (r < 42) {
		walk(kIdle, between(1, 30));
	} else if (r < 50) {
		tap(&in.spacePressed);
	} else if (r < 58) {
		_bagForTheLamp = false;
		tap(&in.tabPressed);
	} else if (r < 64) {
		requestSave();
	} else if (r < 70) {
		requestLoad();
	} else if (r < 75) {
		stepSlot();
	} else if (r < 79) {
		tap(&in.ctrlPressed);
		++_counts.lifeBarToggles;
	} else if (r < 84) {
		click(between(0, 639), between(0, 479));
	} else if (r < 88) {
		tap(&in.returnPressed);
	} else if (r < 90) {
		tap(&in.escapePressed);
	} else if (r < 92) {
		tapDirection(chance(0.5) ? kDirectionUp : kDirectionDown);
	} else if (r < 93 && chance(0.05)) {
		_stub->_quitRequested = true;
	} else {
		chord();
	}
}

// s and l are requests, as the keyboard gives them: they stay set until the
// main loop takes them, whatever loop polls meanwhile.
void SoakPlayer::requestSave() {
	if (_stub->_input.saveRequested) {
		return;
	}
	_stub->_input.saveRequested = true;
	_saveSlotPending = _game->_stateSlot;
	++_counts.saves;
}

void SoakPlayer::requestLoad() {
	if (_stub->_input.loadRequested) {
		return;
	}
	_stub->_input.loadRequested = true;
	if (saveExists(_game->_stateSlot)) {
		++_counts.loads;
		_framesSinceLoad = 0;
	} else {
		++_counts.loadsOfEmptySlots;
	}
}

// Page Up or Page Down, toward a slot chosen among the first few (the
// game keeps the slot within 1 .. 999 itself).
void SoakPlayer::stepSlot() {
	const int target = between(0, kSoakSlots + 1);
	_stub->_input.slotStep = target < _game->_stateSlot ? -1 : +1;
	++_counts.slotSteps;
}

void SoakPlayer::click(int x, int y) {
	InputState &in = _stub->_input;
	in.mouseX = x;
	in.mouseY = y;
	tap(chance(0.8) ? &in.mouseLeftPressed : &in.mouseRightPressed);
	++_counts.clicks;
}

// A few keys at once, for one poll.
void SoakPlayer::chord() {
	InputState &in = _stub->_input;
	bool *keys[] = {&in.returnPressed, &in.spacePressed, &in.shiftPressed,
					&in.ctrlPressed,   &in.tabPressed,   &in.escapePressed};
	for (bool *k : keys) {
		if (chance(0.25)) {
			tap(k);
		}
	}
	if (chance(0.1)) {
		requestSave();
	}
	if (chance(0.1)) {
		requestLoad();
	}
	tapDirection(uint8_t(between(0, 15)));
	in.mouseX = between(-20, 660);
	in.mouseY = between(-20, 500);
	++_counts.chords;
}

// --- The bag, the dialogue, the movies ------------------------------------------------

// Wanted at the lamp: a click on the oil can's slot, then Tab or Return.
// Otherwise the arrows, clicks on the panel and beside it, and a close.
void SoakPlayer::pollBag() {
	InputState &in = _stub->_input;
	if (_bagForTheLamp) {
		click(kOilCanSlotX, kOilCanSlotY);
		++_counts.bagClicks;
		_bagForTheLamp = false;
		return;
	}
	const int r = between(0, 99);
	if (r < 12) {
		tap(chance(0.5) ? &in.tabPressed : &in.returnPressed);
	} else if (r < 45) {
		static const uint8_t kWays[] = {kDirectionRight, kDirectionRight, kDirectionLeft, kDirectionUp,
										kDirectionDown};
		tapDirection(kWays[between(0, 4)]);
	} else if (r < 65) {
		const bool onPanel = chance(0.8);
		click(onPanel ? between(kBagX, kBagX + kBagW) : between(0, 639),
			  onPanel ? between(kBagY, kBagY + kBagH) : between(0, 479));
		++_counts.bagClicks;
	} else if (r < 67) {
		chord();
	}
}

// While a line is said, Return now and then cuts it short; at the choices
// a pause, then Up or Down, Return to say one, or rarely Escape.
void SoakPlayer::pollDialogue() {
	const Game &g = *_game;
	InputState &in = _stub->_input;
	const char *line = g._dialogueSpeechPlaying && g._dialogueChoiceCounter > 0
						   ? g._dialogueChoicesTable[g._dialogueChoiceNum].speechSoundFile
						   : nullptr;
	if (line && line != _saying) {
		++_counts.linesSaid;
	}
	_saying = line;
	if (g._dialogueSpeechPlaying) {
		if (chance(0.02)) {
			tap(&in.returnPressed);
		}
		return;
	}
	if (_dialogueWait > 0) {
		--_dialogueWait;
		return;
	}
	_dialogueWait = between(0, 10);
	const int r = between(0, 99);
	if (r < 55) {
		tap(&in.returnPressed);
	} else if (r < 90) {
		tapDirection(chance(0.5) ? kDirectionUp : kDirectionDown);
	} else if (r < 95) {
		tap(&in.escapePressed);
	} else {
		chord();
	}
}

void SoakPlayer::movieStarted() {
	++_counts.movies;
	_moviePolls = 0;
	// Three movies in ten play to their end; the others are skipped after
	// a few pictures.
	_movieSkipAfter = chance(0.3) ? -1 : between(0, 40);
}

void SoakPlayer::pollMovie() {
	if (_movieSkipAfter >= 0 && _moviePolls++ == _movieSkipAfter) {
		tap(&_stub->_input.returnPressed);
		++_counts.moviesSkipped;
	}
}

// --- After each frame --------------------------------------------------------------

void SoakPlayer::afterFrame() {
	++_counts.frames;
	++_framesSinceLoad;
	const std::string now = scene();
	if (now.empty()) {
		return;
	}
	++_counts.sceneFrames[now];
	if (now != _lastScene) {
		if (!_lastScene.empty()) {
			++(_framesSinceLoad <= 3 ? _counts.sceneLoads : _counts.sceneExits);
		}
		if (_counts.frames >= heapFromFrame) {
			const uint64_t heap = heapBytesInUse();
			auto seen = _counts.sceneEntryHeap.emplace(now, std::make_pair(heap, heap));
			seen.first->second.second = heap;
		}
	}
	_lastScene = now;
	if (_saveSlotPending && !_stub->_input.saveRequested) {
		_counts.savesMissing += !saveExists(_saveSlotPending);

		_saveSlotPending = 0;
	}
	_counts.gameOvers += _game->_gameOver && !_wasGameOver;
	_wasGameOver = _game->_gameOver;
	_counts.keysGiven += keyGiven() && !_hadKey && _framesSinceLoad > 3;
	_hadKey = keyGiven();
	const bool lit = _game->_varsTable[kVarLamp] != 0;
	_counts.lampsLit += lit && !_lampWasLit;
	_lampWasLit = lit;
}

bool SoakPlayer::saveExists(int slot) const {
	char name[512];
	snprintf(name, sizeof(name), "%s/kavelto.%03d", _saveDir.c_str(), slot);
	struct stat st;
	return stat(name, &st) == 0 && st.st_size > 0;
}

int SoakPlayer::heroX() const {
	for (int i = 0; i < _game->_sceneObjectsCount; ++i) {
		if (strcmp(_game->_sceneObjectsTable[i].name, "TESSA") == 0) {
			return _game->_sceneObjectsTable[i].xPrev;
		}
	}
	return -1000;
}

const char *SoakPlayer::scene() const {
	return _game->_currentSceneScn;
}

bool SoakPlayer::inScene(const char *name) const {
	return strcmp(_game->_currentSceneScn, name) == 0;
}

bool SoakPlayer::keyGiven() const {
	return _game->_varsTable[kVarKey] != 0;
}

// The lamp's condition: the bag's object row (action 3) on the oil can.
bool SoakPlayer::oilCanChosen() const {
	const int i = _game->_currentBagObject;
	return _game->_currentBagAction == 3 && i >= 0 && i < _game->_bagObjectsCount &&
		   strcmp(_game->_bagObjectsTable[i].name, "OILCAN") == 0;
}

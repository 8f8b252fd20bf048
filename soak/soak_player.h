// A random player of the sample game for the soak. It plays on the headless
// platform in fast mode, game after game, and chooses what to press at
// every poll of the platform's events, whichever loop polls: a frame, the
// title pictures, a movie, the dialogue or the bag. The choices are random
// but lean the way a player goes, so that every scene is reached: it
// walks, talks to the keeper, opens the bag and clicks in it, saves and
// loads in a few slots, stands under the falling rocks until the game is
// over and starts again, lights the lamp, skips or watches the movies, and
// mashes keys and the mouse now and then. A game that ends (its last
// picture left, or a rare quit) is followed by a new Game on a new
// platform object. Everything it did and saw is counted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

class Game;
class SoakStub;

// The saves go into slots 1 .. kSoakSlots, so that loads find them.
static const int kSoakSlots = 8;

struct SoakCounts {
	long frames = 0;   // iterations of the main loop
	long pictures = 0; // presents, in every loop
	long polls = 0;
	std::map<std::string, long> sceneFrames;
	long sceneExits = 0, sceneLoads = 0; // scene changes by an exit, by a load
	long games = 0, gamesEnded = 0, quits = 0;
	long dialogues = 0, linesSaid = 0, keysGiven = 0;
	long bagOpenings = 0, bagClicks = 0;
	long saves = 0, savesMissing = 0, loads = 0, loadsOfEmptySlots = 0, slotSteps = 0;
	long movies = 0, moviesSkipped = 0;
	long gameOvers = 0, restarts = 0, lampsLit = 0;
	long lifeBarToggles = 0, clicks = 0, mouseMoves = 0, chords = 0;
	long mostOpenFds = 0; // sampled while playing
	// The heap at the first frame of a scene, from heapFromFrame on: the
	// first and the last time the scene was entered.
	std::map<std::string, std::pair<uint64_t, uint64_t>> sceneEntryHeap;
};

class SoakPlayer {
public:
	SoakPlayer(const std::string &sampleDir, const std::string &saveDir, uint32_t seed);

	// Plays until frames frames have run; betweenGames runs after each game
	// is torn down, before the next one starts.
	void play(long frames, const std::function<void(const SoakCounts &)> &betweenGames);
	const SoakCounts &counts() const { return _counts; }
	long heapFromFrame = 0;

	// Called by the platform object.
	void poll();
	void movieStarted();

private:
	enum Context { kTitle, kMovie, kFrame, kBag, kDialogue };
	enum Plan { kIdle, kWalkRight, kWalkLeft, kUnderTheRocks };

	Context context() const;
	void pumpAudio();
	void releaseTaps();
	void tap(bool *key);
	void tapDirection(uint8_t bit);
	bool chance(double p);
	int between(int low, int high); // inclusive

	void pollFrame();
	void choosePlan();
	void chooseAtRandom();
	void interject();
	void walk(Plan p, int frames);
	void standUnderTheRocks();
	void requestSave();
	void requestLoad();
	void stepSlot();
	void click(int x, int y);
	void chord();
	void pollBag();
	void pollDialogue();
	void pollMovie();
	void afterFrame();
	bool saveExists(int slot) const;

	// The sample's world, as the player sees it.
	int heroX() const;
	const char *scene() const;
	bool inScene(const char *name) const;
	bool keyGiven() const;
	bool oilCanChosen() const;

	std::string _dataDir, _musicDir, _saveDir;
	std::mt19937 _random;
	SoakCounts _counts;

	Game *_game = nullptr;
	SoakStub *_stub = nullptr;
	bool _inStartUp = false;
	Context _lastContext = kTitle;
	uint32_t _audioTimeMs = 0;
	bool *_released[8] = {};
	int _releasedCount = 0;
	uint8_t _releasedDirections = 0;

	Plan _plan = kIdle;
	int _planLeft = 0;
	bool _bagForTheLamp = false;
	int _dialogueWait = 0;
	const char *_saying = nullptr;
	int _movieSkipAfter = -1, _moviePolls = 0;
	int _saveSlotPending = 0;
	int _framesSinceLoad = 1000;
	std::string _lastScene;
	bool _wasGameOver = false, _hadKey = false, _lampWasLit = false;
};

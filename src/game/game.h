// The one Game: the whole state of a running game in fixed tables, and the
// operations of every subsystem on it.
//
// The Game owns the mixer, the file system, the resource buffers and every
// pointer held in its tables (frame data, scripts, bag pictures), which it
// frees when entries are dropped (clearSceneData, resetGameState). The
// platform object is given and outlives the Game. Each group of member
// functions below lives in the folder of its subsystem.
#pragma once

#include "game/random.h"
#include "game/records.h"
#include "resources/frame_cache.h"
#include "saveload/save_file.h"
#include "script/script.h"
#include "script/script_code.h"

#include <cstdint>
#include <memory>

class FileSystem;
class Mixer;
class SystemStub;
class PlayerLayer;
struct BagInput;
struct BagPoint;

class Game {
public:
	Game(SystemStub *stub, const char *dataPath, const char *savePath, const char *musicPath);
	~Game();
	Game(const Game &) = delete;
	Game &operator=(const Game &) = delete;

	// game/game.cpp: state, reset and clearing
	void resetGameState();
	void clearSceneData(int num);
	SceneObject *derefSceneObject(int i);
	Box *derefBox(int i, int j);
	SceneObjectFrame *derefSceneObjectFrame(int i);
	SceneObjectStatus *derefSceneObjectStatus(int i);
	int findBagObjectByName(const char *name) const;
	int boxesInUse(int group) const;      // 0 for a group outside the table
	int findNextScene(int16_t num) const; // index in _nextScenesTable, or -1

	// game/mainloop.cpp
	void mainLoop();
	bool startUp();
	bool runFrame(); // one iteration of the frame loop; false when the loop ends
	void tearDown();
	bool switchScene(); // carries out _nextSceneScn; false when the game ends
	bool openPlayerMenu();
	bool startInSave();
	void waitForNextFrame();
	void playMovie(const char *name);

	// game/title.cpp
	void displayTitleBitmaps();

	// game/input.cpp: updateKeysPressedTable fills the key table the scripts
	// test, then handles the frame's hot keys (bag, life bar, slot, load,
	// save, restart after a game over).
	void updateKeysPressedTable();
	void fillKeysPressedTable();
	void handleHotKeys();
	void updateMouseButtonsMask();
	// The first pass of a load of the slot (kAutosaveSlot for the
	// autosave); the switch it requests reads the rest. False when refused.
	bool requestLoad(int slot);

	// game/objects.cpp
	void updateObjects();
	void reinitializeObject(int num);

	// game/draw.cpp
	void redrawObjects();
	void composeObjects(bool asDrawnLast);
	void sortObjectsByDepth();
	void redrawObjectBoxes(int prevNum, int nextNum);
	void drawSprite(int x, int y, const uint8_t *sprite, SceneBitmap *dst);
	void drawSpriteMirrored(int x, int y, const uint8_t *sprite, SceneBitmap *dst);
	void copyBitmapRect(int x, int y, int w, int h, const SceneBitmap *src, SceneBitmap *dst);
	void copyBitmapRectExcludingColors(int x, int y, int w, int h, const SceneBitmap *src, SceneBitmap *dst,
									   int low, int high);
	const uint8_t *unpackFrameSprite(int n);

	// game/music.cpp
	void playMusic(const char *name);
	void stopMusic();
	// _currentMusic again, whatever the number of its scene's music line.
	void playSceneMusic();

	// script/: the statement loop, the two opcode tables and their operands
	void runObjectsScript();
	void runObjectScripts(int first); // the object loop of one pass
	void runObjectScript(int num);
	void finishScriptPass();
	void checkEndOfGame();
	void decodeScript(int anim);
	void nextScriptPass();
	int findObjectByName();
	int lookUpObjectName(const char *name, int len) const;
	const SceneObjectMotion *derefSceneObjectMotion(int i);
	int animationOfMotion(int m);
	bool segmentTouchesBox(int i, int j, int x1, int y1, int x2, int y2);
	bool isObjectInBoxGroup(int g, int xa, int xb, int ya, int yb);
	int16_t getObjectTranslateXPos(int i, int16_t a, int16_t b, int16_t c);
	int16_t getObjectTranslateYPos(int i, int16_t a, int16_t b, int16_t c);
	int objectMotionBase(int o);
	void runByteCodeStatements(int num, int statement, int start);
	void runDecodedStatements(int num, ScriptCode &code);
	bool runConditions();
	bool runOperators(int end);
	void changeObjectMotionFrame(int o, int16_t m, int16_t f, const int16_t *dx, const int16_t *dy);

	// parsers/
	void parseSCN(const char *name);
	void parseDLG();
	// Table limits under the names the parsers' checks give them.
	static constexpr int NUM_VARS = ::NUM_VARS;
	static constexpr int NUM_BAG_OBJECTS = ::NUM_BAG_OBJECTS;
	static constexpr int NUM_NEXT_SCENES = ::NUM_NEXT_SCENES;

	// resources/
	void allocateBuffers();
	void freeBuffers();
	void loadGlobalResources();
	void freeGlobalResources();
	void *loadFile(const char *name, void *buffer, int *sizeOut);
	void loadWGP(const char *name);
	uint32_t decompressData(const uint8_t *src, uint8_t *dst);
	void loadSPR(const char *name, SceneAnimation *anim);
	void loadMOV(const char *name);

	// dialogue/
	void handleDialogue();
	void loadDialogueData(const char *name);
	void unloadDialogueData();
	void setupDialog(const char *node);
	void loadDialogueSprite(int set);
	void redrawDialogueBackground();
	void redrawDialogueSprite(int set);
	void redrawDialogueTexts();
	// The keys of one poll of the dialogue (kDialogueKey* bits), taken out of
	// the platform's input; flush takes every direction bit with them.
	int takeDialogueKeys(bool flush);
	// One 50 ms frame of the dialogue; false when the dialogue ends.
	bool runDialogueFrame();
	// Up, Down, Escape and Return of one poll; false on Escape.
	bool handleDialogueKeys(int keys);
	void endDialogue();
	void loadDialogueFrameSprite();
	void freeDialogueSprite(int set);
	// Follows the selected choice once its speech has ended; false when the
	// dialogue ends there.
	bool followDialogueChoice();
	// A dialogue asked for and not yet run keeps its four names in a copy
	// of its own, for the scene data they point into is about to go.
	void keepDialogueRequest();

	// bag/: the bag screen and the overlays of the scene view
	void handleBag();
	void drawBag(int x, int y);
	void drawSceneOverlays();

	// saveload/: saveState writes the slot's file; loadState reads it in two
	// passes around the scene switch (firstPass: check the whole file, enter
	// its scene-start variables and request its scene; then the rest).
	// saveState is false (after its warning) when nothing was written.
	bool saveState(int slot);
	void loadState(int slot, bool firstPass);

	// audio/win16_sound.cpp: operations of the 16-bit Windows sound call that
	// the game uses.
	enum {
		kSndPlay = 3,    // play a WAV file
		kSndStop = 6,    // stop the last sound started here
		kSndStopAlt = 7, // the same
		kSndIsDone = 22, // 1 when the last sound started here has ended
	};
	int win16_sndPlaySound(unsigned op, const char *name);
	// platform/win16_blit.cpp
	void win16_stretchBits(SceneBitmap *bitmap, int srcHeight, int srcWidth, int srcY, int srcX,
						   int dstHeight, int dstWidth, int dstY, int dstX);

	// Members, in the order of the game state.
	bool _isDemo = false;
	const char *_startupScene = nullptr; // "-01.SCN" or "_01.SCN"; null when neither exists
	FileSystem *_fs;
	RandomGenerator _rnd;
	SystemStub *_stub;
	Mixer *_mixer;
	const char *_dataPath, *_savePath, *_musicPath;
	bool _makeSavePath = false; // the save path is the player's default folder, made by the first save
	int _stateSlot = 1;
	int _startLoadSlot = -1; // a save to start in (--load), skipping the movies and title pictures
	int _loadSlot = 1;       // the slot of the load in progress: _stateSlot, or one the player's menu chose
	PlayerLayer *_ui;        // the player's layer beside the game: messages, menu, autosave
	int _mixerSoundId = -1;  // last sound started by win16_sndPlaySound
	int _mixerMusicId = -1;
	uint32_t _lastFrameTimeStamp = 0;

	// Resource buffers.
	uint8_t *_bitmapBuffer0 = nullptr; // background as loaded: header, palette, pixels
	SceneBitmap _bitmapBuffer1 = {};   // the frame being composed
	uint8_t *_bitmapBuffer2 = nullptr; // pixels of _bitmapBuffer1
	SceneBitmap _bitmapBuffer3 = {};   // the clean background
	uint8_t *_ovrData = nullptr;
	uint8_t *_tempDecodeBuffer = nullptr;
	SceneBitmap _bagBackgroundImage = {}; // pixels owned
	uint8_t *_sprData = nullptr;

	// Global sprite slots: pointers into _sprData.
	const uint8_t *_bagActionSprites[3] = {};
	const uint8_t *_lifeIndicatorSprites[11][12] = {};
	const uint8_t *_itemSpritesA[14] = {};
	const uint8_t *_itemStateSpritesA[2][5] = {};
	const uint8_t *_itemSpriteB = nullptr;
	const uint8_t *_bagObjectFrameSprite = nullptr;
	const uint8_t *_hudPanelSprite = nullptr;
	const uint8_t *_bagSlotMarkerSprites[10] = {};
	const uint8_t *_itemHighlightSprites[10] = {};

	int _bagSlotMarkerFrame = 0, _itemHighlightFrame = 0, _lifeIndicatorFrame = 0;
	int _dialogueResult = 0;
	bool _dialogueEnded = false;

	// Dialogue sessions.
	int _dialogueSpeaker = 0; // 0 left face, 1 right face, 2 closing animation
	uint8_t *_dialogueSpriteFrames[kDialogueSpriteSets][kDialogueSpriteFrames] = {};
	int _dialogueSpriteFramesCount[kDialogueSpriteSets] = {};
	int _dialogueSpriteFrameNum[kDialogueSpriteSets] = {};
	uint8_t *_dialogueFrameSpriteData = nullptr;
	int _dialogueFaceOffset = 0; // where a face unpacks in the scratch buffer: past the frame
	char *_dialogueData = nullptr;
	int _dialogueDataSize = 0;
	int _dialogueDataState = kDialogueDataNever; // kDialogueData*
	DialogueEntry _dialogueEntriesTable[NUM_DIALOG_ENTRIES] = {};
	int _dialogueChoiceSize = 0;
	DialogueChoice _dialogueChoicesTable[NUM_DIALOG_CHOICES] = {};
	int _dialogueChoiceCounter = 0;
	int _dialogueChoiceNum = 0;
	bool _dialogueSpeechPlaying = false;
	int _dialogueTextX = 0, _dialogueTextY = 0, _dialogueTextW = 0, _dialogueTextH = 0;
	// The node or result a choice leads to, copied out of the choice before
	// the node changes; the dialogue's own, so that a scene exit chosen in
	// the same script pass keeps its name in _nextSceneScn.
	char _dialogueNextId[128] = {};

	char *_sceneDescriptionData = nullptr;
	int _sceneDescriptionSize = 0;

	// Script reader state, meaningful during a pass only.
	Script _objectScript;
	int _statementNext = 0;
	int _currentObjectNum = 0;
	bool _objectNameGiven = false;
	int _nextSceneIndex = -1;
	int _statementNum = 0;
	// The decoded form of each animation's script, made by loadMOV (a
	// script put in place otherwise runs from its byte code until
	// decodeScript), and the one running. False runs every script from its
	// byte code alone.
	ScriptCode _scriptCodes[NUM_SCENE_ANIMATIONS];
	ScriptCode *_runningScriptCode = nullptr;
	bool _decodedScripts = true;
	// Counts the script passes, and each script run outside a pass: the
	// decoded scripts look an object name up once per pass.
	uint32_t _scriptPass = 0;
	bool _scriptPassOn = false;

	int16_t _varsTableSceneStart[NUM_VARS] = {};
	int16_t _varsTable[NUM_VARS] = {};
	const char *_dialogueStartNode = nullptr;
	const char *_dialogueFile = nullptr;
	const char *_dialogueSpriteFileLeft = nullptr;
	const char *_dialogueSpriteFileRight = nullptr;
	char *_dialogueRequestCopy = nullptr; // owned: the names above, once kept
	bool _switchScene = true;
	bool _startDialogue = false;
	bool _loadState = false;
	bool _gameOver = false;
	int _loadDataState = kLoadDataNone; // kLoadData*
	int _currentBagAction = 0;
	int _currentBagObject = -1;
	uint8_t _isFlyScene = 0; // 1: the next script pass starts at object 1
	int _soundPriority = 0;
	bool _lifeBarDisplayed = false;
	uint8_t _keysPressed[NUM_KEYS] = {};
	int _mouseButtonsMask = 0;
	int _musicTrack = 0;
	char _currentMusic[40] = {};
	int _sceneNumber = 0;
	char _currentSceneWgp[128] = {};
	char _nextSceneScn[128] = {};
	char _currentSceneScn[128] = {};
	int _bagPosX = kBagDefaultX, _bagPosY = kBagDefaultY;
	SceneObject *_sortedSceneObjectsTable[NUM_SCENE_OBJECTS] = {};
	SceneObject _sceneObjectsTable[NUM_SCENE_OBJECTS] = {};
	int _sceneObjectsCount = 0;
	SceneAnimation _animationsTable[NUM_SCENE_ANIMATIONS] = {};
	int _animationsCount = 0;
	char _soundBuffersTable[NUM_SOUND_BUFFERS][kSoundNameSize] = {};
	int _soundBuffersCount = 0;
	Box _boxesTable[NUM_BOXES][kBoxesPerGroup] = {};
	int _boxesCountTable[NUM_BOXES] = {};
	SceneObjectFrame _sceneObjectFramesTable[NUM_SCENE_OBJECT_FRAMES] = {};
	int _sceneObjectFramesCount = 0;
	// The frames' unpacked sprites, dropped wherever a frame's data is freed
	// or replaced (resources/frame_cache.h).
	FrameCache _frameCache{NUM_SCENE_OBJECT_FRAMES};
	BagObject _bagObjectsTable[NUM_BAG_OBJECTS] = {};
	int _bagObjectsCount = 0;
	SceneObjectMotion _sceneObjectMotionsTable[NUM_SCENE_MOTIONS] = {};
	int _sceneObjectMotionsCount = 0;
	NextScene _nextScenesTable[NUM_NEXT_SCENES] = {};
	int _sceneConditionsCount = 0;
	SceneObjectStatus _sceneObjectStatusTable[NUM_SCENE_OBJECT_STATUS] = {};

	// A saved game checked by the first pass of a load, applied by the second.
	// An exit has added an object file to the scene: a load, which builds
	// the scene from its description, could not bring its objects back.
	bool _objectFileAdded = false;
	std::unique_ptr<SaveFile> _stagedLoad;
	int _stagedLoadSlot = 0;
	int16_t _varsBeforeLoad[NUM_VARS] = {}; // _varsTable as it was before that first pass

private:
	void freeTablePointers();
	// resources/: loadWGP telling whether the file was taken; a refused file
	// leaves the loaded background as it was.
	bool loadBackground(const char *name);
	void loadGlobalSprites();
	void fillGlobalSpriteSlots(uint32_t dataSize);

	// bag/
	bool bagMayOpen() const;
	BagInput readBagInput();
	void handleBagClick(int mx, int my);
	void handleBagKeys(const BagInput &in);
	void advanceBagCounters();
	void drawBagContents(SceneBitmap *panel);
	void drawBagSprite(BagPoint at, const uint8_t *sprite, SceneBitmap *dst);
	void drawItemA(BagPoint picture, BagPoint state, SceneBitmap *dst);
	const uint8_t *lifeIndicatorSprite() const;
	const uint8_t *bagObjectSprite(int i) const;
	void drawGameOverPicture();
	void drawCurrentBagObject();
	void drawLifeBar();

	// saveload/
	std::unique_ptr<SaveFile> readStateFile(const char *name, int slot);
	bool fitsTheScene(const SaveFile &s, int slot, const char *name);
	void applySceneStart(const SaveFile &s);
	void applySavedState(SaveFile &s);
};

#include "game/table_access.h"

// Names the main loop knows.
static const int kFrameDurationMs = 50;
static const int kFrameSleepMs = 10;
static const int kScreenWidth = 640;
static const int kScreenHeight = 480;
// Bytes 40 .. 40 + 1024 of a loaded background hold its 256 palette entries.
static const int kBitmapPaletteOffset = 40;

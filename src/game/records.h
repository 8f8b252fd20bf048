// The records and table limits of the game state.
//
// Every table of the Game is an array of exactly its limit, filled from its
// start, with a count of the leading entries in use. Numbers of the game
// state (positions, depths, frame and motion indices, variables) are signed
// 16-bit values, as in the game's own files.
#pragma once

#include <cstdint>

enum {
	NUM_SCENE_OBJECTS = 50,
	NUM_SCENE_ANIMATIONS = 50,
	NUM_SCENE_MOTIONS = 300,
	NUM_SCENE_OBJECT_FRAMES = 3000,
	NUM_SOUND_BUFFERS = 80,
	NUM_BOXES = 20, // box groups, each of kBoxesPerGroup boxes
	NUM_BAG_OBJECTS = 20,
	NUM_NEXT_SCENES = 20,
	NUM_SCENE_OBJECT_STATUS = 200,
	NUM_VARS = 310,
	NUM_DIALOG_ENTRIES = 40,
	NUM_DIALOG_CHOICES = 10,
	NUM_KEYS = 128, // the key table, indexed by virtual key code
};

// Where the current bag object is shown until a scene description's "Bag"
// line moves it.
static const int kBagDefaultX = 585, kBagDefaultY = 23;

static const int kBoxesPerGroup = 10;
static const int kObjectVarsCount = 10;   // variables of each scene object
static const int kSceneBoxGroups = 10;    // groups 0..9 come from object files
static const int kSoundNameSize = 40;     // one sound buffer: a wave file name
static const int kDialogueSpriteSets = 3; // left face, right face, closing animation
static const int kDialogueSpriteFrames = 105;

// Reserved script variables.
enum {
	kVarLifeLevel = 0,       // life indicator value; above 9 the game is over
	kVarItemB = 1,           // item B: 0 not carried, 1 selected, 2 carried
	kVarItemA = 2,           // item A: same values as item B
	kVarItemAState = 3,      // overlay picture of item A
	kVarItemACount = 4,      // count shown for item A
	kVarFinalMovie = 241,    // 1 plays the final movie
	kVarKeyboardLocked = 309 // not 0: the key table is cleared before each pass
};

// Values of SceneObject::flip.
enum {
	kFlipNone = 0,
	kFlipVertical = 1, // positions measured from the bottom edge; drawn unmirrored
	kFlipMirrored = 2, // drawn mirrored left to right
	kFlipXY = 3,       // what a scene's "Mirror XY" sets; neither test above matches it
};

// Values of SceneObject::state (and statePrev).
enum {
	kObjectInactive = 0,
	kObjectAnimated = 1, // shown, advancing through its motion
	kObjectStill = 2,    // shown, not advancing
	kObjectLeaving = -1, // inactive from the next update on
};

// Values of SceneObject::mode: what reinitializeObject does with an
// inactive object.
enum {
	kModeNever = 0,  // left inactive (any value but the three below)
	kModeAlways = 1, // restarted animated whenever inactive
	kModeRandom = 2, // restarted animated with a chance of 1 in modeRndMul
	kModeStill = 3,  // restarted still whenever inactive
};

// Values of Game::_loadDataState.
enum {
	kLoadDataNone = 0,       // no scene data
	kLoadDataBackground = 1, // a background is loaded, no objects
	kLoadDataObjects = 2,    // objects are loaded (their scripts run)
	kLoadDataNever = 3,      // set by nothing: a script pass refuses it
};

// Values of Game::_dialogueDataState.
enum {
	kDialogueDataNever = 0,  // no dialogue was ever loaded
	kDialogueDataNone = 1,   // _dialogueData holds nothing
	kDialogueDataLoaded = 2, // _dialogueData holds a dialogue file
};

struct SceneObject {
	int16_t xInit, yInit;
	int16_t x, y; // left column and top row of the sprite
	int16_t xPrev, yPrev;
	int16_t zInit;
	int16_t zPrev;
	int16_t z; // drawn from the largest z to the smallest
	int16_t frameNum;
	int16_t frameNumPrev;
	int16_t flipInit, flip, flipPrev;
	int16_t motionInit;  // from the first motion of the object's animation
	int16_t motionFirst; // absolute index of that first motion
	int16_t motionNum1;  // motion of the frame shown last
	int16_t motionNum2;  // motion now in effect
	int16_t frameInit;   // from the first frame of the start motion
	int16_t mode;        // 1 always animated, 2 at random, 3 always still, else never
	int16_t modeRndMul;  // mode 2 starts with probability 1 in modeRndMul
	int16_t statePrev;
	int16_t state; // 0 inactive, 1 animated, 2 shown still, -1 inactive at next update
	char name[20];
	char className[20];
	int16_t varsTable[kObjectVarsCount];
};

struct SceneObjectFrame {
	uint8_t *data;        // packed stream of one raw sprite, owned
	int16_t nextFrameNum; // from the first frame of the motion in effect
	int16_t width;
	int16_t height;
	int16_t xOffset;
	int16_t yOffset;
};

struct SceneObjectMotion {
	int16_t firstFrameIndex;
	int16_t count;
	int16_t animNum;
};

// What one object file contributed: contiguous ranges of the tables.
struct SceneAnimation {
	char name[20]; // the object file name, lower-cased
	int16_t firstMotionIndex, motionsCount;
	int16_t firstObjectIndex, objectsCount;
	int16_t firstSoundBufferIndex, soundBuffersCount;
	uint8_t *scriptData; // owned, or null
	uint16_t scriptSize;
	int16_t motionNumOffset; // added to motion numbers tested from other animations
};

// Values of Box::state.
enum {
	kBoxDisabled = 0,
	kBoxEnabled = 1, // takes part in hit tests
	kBoxRedraw = 2,  // background restored over the objects behind it
};

struct Box {
	int16_t x1, x2; // x1 <= x2
	int16_t y1, y2; // rows from the top, y1 <= y2
	uint8_t state;
	int16_t z;
	int16_t startColor; // first palette index kept when redrawing
	int16_t endColor;   // number of indices kept, 0 = redraw all
};

struct BagObject {
	char name[20];
	uint8_t *data; // one raw sprite, owned
	uint32_t dataSize;
};

struct NextScene {
	int16_t num;
	char name[22]; // upper-cased file name of a scene, object file or saved game
};

struct SceneObjectStatus {
	int16_t x, y, z;
	int16_t motionNum; // from the first motion of the object's animation
	int16_t frameNum;  // from the first frame of that motion
	int16_t flip;
};

// An 8-bit palette-indexed picture, rows stored bottom row first.
struct SceneBitmap {
	uint16_t w;     // width - 1
	uint16_t h;     // height - 1
	uint16_t pitch; // bytes per row: the width rounded up to a multiple of 4
	uint8_t *bits;  // not owned
};

// One line of a dialogue description; the strings point into its text.
struct DialogueEntry {
	char *id;
	bool isGoto; // "Goto": nextId names a node; "End": nextId is the result
	char *nextId;
	char *speechSoundFile;
	char *text;
};

struct DialogueChoice {
	bool isGoto;
	char *text;
	char *speechSoundFile;
	char *nextId;
};

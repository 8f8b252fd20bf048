// The pictures of the sample game, all drawn by code in the shared palette
// of paint.h: the backgrounds, the title pictures, the sprites of every
// object by motion, the dialogue faces, the global sprites and the frames
// of the three movies.
#pragma once

#include "global_files.h"
#include "picture.h"

#include <vector>

// Where the people of the sample stand: every scene has its walking line.
const int kHeroWidth = 48, kHeroHeight = 120, kWalkTop = 300;

typedef std::vector<std::vector<Picture>> Motions; // frames by motion

Picture drawQuay();
Picture drawMarket();
Picture drawCliff();
Picture drawLighthouseRoom();
Picture drawTheEnd();
// The three title pictures: the name, the keys, the goal.
Picture drawTitle(int n);

Motions drawTessa();  // stand, walk (4 frames)
Motions drawKeeper(); // idle (2 frames)
Motions drawBoat();   // bobbing (2 frames); the fish (2 frames)
Motions drawGull();   // gliding, flapping (2 frames)
Motions drawOilCan();
Motions drawKey(); // the lighthouse gate's, hanging at the stall
Motions drawRock();
Motions drawGate();    // closed, open
Motions drawLamp();    // dark, lit (3 frames)
Motions drawBeam();    // the lighthouse's sweep on the last picture (4 frames)
Picture drawMatches(); // the bag picture of the matches

std::vector<Picture> drawFace(bool keeper); // 4 frames, the mouth moving
Picture drawFaceFrame();
std::vector<Picture> drawClosing(); // the closing animation of a dialogue
// The pictures of the global files: the bag panel (a plain bitmap), the
// global sprites, the game-over picture.
GlobalFiles drawGlobalPictures();

// Movie frames of 320 x 200, frame i of n.
Picture drawLogoFrame(int i, int n);
Picture drawIntroFrame(int i, int n);
Picture drawFinalFrame(int i, int n);

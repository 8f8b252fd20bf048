// Sizes and names shared by the resource loaders, the tools and the tests.
//
// The three resource buffers are allocated once (allocateBuffers) and reused:
// every background must fit kBitmapBufferSize bytes as loaded (header,
// palette, pixels), and every sprite kTempDecodeBufferSize bytes unpacked.
#pragma once

#include "game/fixed_names.h"

#include <cstdint>

// The format word that begins a sprite file ("S5").
static const uint16_t kSprFileFormat = 0x3553;

static const int kTempDecodeBufferSize = 65535;
static const int kBitmapBufferSize = 309288; // header, palette and a 640 x 480 picture

// The global sprite file and the game-over overlay hold their packed stream
// after two unused bytes.
static const int kGlobalFileStreamOffset = 2;

static const int kGlobalSpritesFull = 182;
static const int kGlobalSpritesDemo = 171;

// The window's icon: a lighthouse on a dusk disc, the picture of the desktop
// entry's icon, drawn here at kWindowIconSize pixels so that kv needs no file
// for it. Transparent outside the disc.
#pragma once

#include <cstdint>

static const int kWindowIconSize = 32;

// kWindowIconSize x kWindowIconSize pixels of 0xAARRGGBB, top row first.
void drawWindowIcon(uint32_t *pixels);

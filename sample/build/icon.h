// The icon of kv's desktop entry: the sample game's lighthouse on a disc,
// drawn in the sample's palette, size x size pixels, clear around the disc.
#pragma once

#include "png_image.h"

RgbaImage drawIcon(int size);

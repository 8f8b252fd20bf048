// The frame drawn around a dialogue face ("..\wgp\frame.spr"), for the
// authoring kit: two bytes the game does not use, then one packed stream
// whose unpacked form is a raw sprite. The faces themselves are sprite files
// (spr.h), of which the dialogue reads the first motion.
#pragma once

#include "bytes.h"

#include <vector>

Bytes makeDialogueFrame(int width, int height, const std::vector<uint8_t> &topDownPixels,
						uint16_t unused = 0);

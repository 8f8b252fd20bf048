/*
 * Packs the pixels as a raw sprite and puts the plain word in front.
 */
#include "dialogue_frame.h"

#include "packed.h"
#include "picture.h"

Bytes makeDialogueFrame(int width, int height, const std::vector<uint8_t> &topDownPixels, uint16_t unused) {
	ByteWriter w;
	w.u16(unused).bytes(packData(makeRawSprite(width, height, topDownPixels)));
	return w.take();
}

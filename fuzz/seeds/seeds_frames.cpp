// Seeds of the frames target: scripted input, then the choices of the
// hero's script (frame_script.h). The first is the pass that asks for a
// dialogue and sets variable 241: the final movie clears the scene data the
// dialogue's names pointed into.
#include "frame_script.h"
#include "seeds.h"

namespace {

// The input events (what, presents after the previous one), then the script.
Bytes framesInput(const Bytes &events, const FrameScriptSeed &script) {
	Bytes b{uint8_t(events.size() / 2)};
	b.insert(b.end(), events.begin(), events.end());
	b.insert(b.end(), script.bytes().begin(), script.bytes().end());
	return b;
}

// Input kinds of FuzzGame::scriptInput.
const uint8_t kReturn = 2, kEscape = 3, kSpace = 6, kTab = 7, kSave = 13, kLoad = 14;
// Word choices (frame_script.cpp): 128 + n is n for n below 8.
const uint8_t kWord3 = 128 + 3, kWord4 = 128 + 4;

} // namespace

void seedFrames(const SeedWriter &out) {
	out.add("dialogue-in-the-final-movie-pass",
			framesInput(
				{kEscape, 4},
				FrameScriptSeed(1).statement(0, 2).request(kRequestDialogue).request(kRequestFinalMovie)));
	out.add("exit-to-itself-every-pass",
			framesInput({}, FrameScriptSeed(1).statement(0, 1).byte(kRequestExit).byte(kWord3)));
	out.add("saved-game-exit-every-pass",
			framesInput({}, FrameScriptSeed(1).statement(0, 1).byte(kRequestExit).byte(kWord4)));
	out.add("save-then-load-while-leaving",
			framesInput({kSave, 3, kLoad, 3}, FrameScriptSeed(1).statement(0, 1).request(kRequestExitBoxes)));
	out.add("game-over-then-dialogue",
			framesInput({kReturn, 6, kReturn, 2, kReturn, 2}, FrameScriptSeed(2)
																  .statement(0, 1)
																  .request(kRequestGameOver)
																  .statement(0, 1)
																  .request(kRequestDialogue)));
	out.add("bag-and-sounds", framesInput({kSpace, 2, kTab, 2, kTab, 3}, FrameScriptSeed(2)
																			 .statement(0, 3)
																			 .request(kRequestBagAdd)
																			 .request(kRequestSound)
																			 .request(kRequestBagRemove)
																			 .statement(1, 1)
																			 .byte(64 + 1) // on Space
																			 .request(kRequestSoundLower)));
}

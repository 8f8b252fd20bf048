// A Game with kit-made tables for the script engine's tests: animations
// with objects and frames filled in directly, scripts assembled from text,
// and a way to run one opcode alone over its operand bytes. Files the game
// must find (sounds) are added to the data directory before the Game indexes
// it.
#pragma once

#include "game_fixture.h"
#include "game_rig.h"
#include "script_asm.h"

#include "script/opcodes.h"
#include "script/operands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

struct ScriptRig : GameRig {
	ScriptRig() : ScriptRig(nullptr) {}
	explicit ScriptRig(const std::function<void(DataDir &)> &addFiles) {
		dir.addStartupScene();
		if (addFiles) {
			addFiles(dir);
		}
		start().allocateBuffers();
	}

	// An animation whose objects are active, drawn, on the first frame of
	// the animation's first motion; frames are 4 x 4 unless changed.
	int addAnim(const char *name, int objects, int motions = 2, int framesPerMotion = 3, int sounds = 0) {
		const int a = addTestAnimation(*g, name, objects, motions, framesPerMotion, sounds);
		const SceneAnimation &anim = g->_animationsTable[a];
		for (int i = anim.firstObjectIndex; i < anim.firstObjectIndex + anim.objectsCount; ++i) {
			SceneObject &o = g->_sceneObjectsTable[i];
			o.statePrev = o.state = 1;
			o.motionFirst = o.motionNum1 = o.motionNum2 = anim.firstMotionIndex;
			o.frameNum = o.frameNumPrev = g->_sceneObjectMotionsTable[anim.firstMotionIndex].firstFrameIndex;
			o.varsTable[0] = 0;
		}
		setScriptBytes(a, {});
		return a;
	}

	SceneObject &obj(int i) { return g->_sceneObjectsTable[i]; }
	SceneObjectFrame &frame(int i) { return g->_sceneObjectFramesTable[i]; }
	// Absolute indexes of motion m and of frame f of motion m of an
	// animation, both counted from 0.
	int motion(int anim, int m) const { return g->_animationsTable[anim].firstMotionIndex + m; }
	int frameOf(int anim, int m, int f) const {
		return g->_sceneObjectMotionsTable[motion(anim, m)].firstFrameIndex + f;
	}
	void setFrame(int i, int16_t w, int16_t h, int16_t xOffset, int16_t yOffset) {
		SceneObjectFrame &f = frame(i);
		f.width = w;
		f.height = h;
		f.xOffset = xOffset;
		f.yOffset = yOffset;
	}
	// Places object i as last drawn, and as set for the next drawing, at
	// (x, y) on frame f.
	void place(int i, int16_t x, int16_t y, int f) {
		SceneObject &o = obj(i);
		o.x = o.xPrev = x;
		o.y = o.yPrev = y;
		o.frameNum = o.frameNumPrev = int16_t(f);
	}

	static Bytes assemble(const std::string &text) {
		Bytes code;
		std::string why;
		EXPECT_TRUE(assembleScript(text, &code, &why)) << why << "\n" << text;
		return code;
	}

	void setScriptBytes(int anim, const Bytes &code) {
		SceneAnimation &a = g->_animationsTable[anim];
		free(a.scriptData);
		a.scriptData = (uint8_t *)malloc(code.empty() ? 1 : code.size());
		if (!code.empty()) {
			memcpy(a.scriptData, code.data(), code.size());
		}
		a.scriptSize = uint16_t(code.size());
		g->decodeScript(anim);
	}

	void setScript(int anim, const std::string &text) { setScriptBytes(anim, assemble(text)); }

	// One statement of the given operators without conditions, run by
	// object num of animation 0.
	void runOperators(const std::string &ops, int num = 0) {
		setScript(0, "statement\ndo\n" + ops + "\nend\n");
		g->runObjectScript(num);
	}

	// Runs one opcode line alone, as object num: returns the operand bytes
	// it consumed and, for a condition, its result in *result.
	int runOne(bool condition, const std::string &line, bool *result = nullptr, int num = 0) {
		const std::string text =
			condition ? "statement\n" + line + "\ndo\nend\n" : "statement\ndo\n" + line + "\nend\n";
		const Bytes code = assemble(text);
		const int start = condition ? 4 : 6;
		const int16_t op = int16_t(code[start - 2] | (code[start - 1] << 8));
		g->_currentObjectNum = num;
		g->_objectScript.reset(code.data(), int(code.size()));
		g->_objectScript.dataOffset = start;
		if (condition) {
			const ConditionOpcode *c = findConditionOpcode(op);
			EXPECT_TRUE(c) << line;
			const bool r = c ? c->handler(ScriptOperands(*g)) : false;
			if (result) {
				*result = r;
			}
		} else {
			const OperatorOpcode *o = findOperatorOpcode(op);
			EXPECT_TRUE(o) << line;
			if (o) {
				o->handler(ScriptOperands(*g));
			}
		}
		EXPECT_FALSE(g->_objectScript.overrun) << line;
		return g->_objectScript.dataOffset - start;
	}

	// The operand bytes the assembler wrote for one opcode line.
	static int operandBytes(bool condition, const std::string &line) {
		const Bytes code =
			assemble(condition ? "statement\n" + line + "\ndo\nend\n" : "statement\ndo\n" + line + "\nend\n");
		return int(code.size()) - 6;
	}

	bool test(const std::string &line, int num = 0) {
		bool r = false;
		runOne(true, line, &r, num);
		return r;
	}
};

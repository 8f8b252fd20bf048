#include "check_loads.h"

#include "check_child.h"
#include "check_scene_refs.h"

#include "audio/mixer.h"
#include "audio/mixer_channel_wav.h"
#include "common/file.h"
#include "common/fs.h"
#include "common/util.h"
#include "game/fixed_names.h"
#include "game/game.h"
#include "movies/avi_demuxer.h"
#include "parsers/parser_scn.h"
#include "parsers/text.h"
#include "resources/raw_sprite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

const char *const kSceneRefKinds[] = {"background", "music", "object", "bag", "exit"};

void writeSceneRefs(Game &g, const char *name) {
	File *f = g._fs->open(name, false);
	if (!f) {
		return;
	}
	std::vector<char> text(f->size() + 1, 0);
	f->read(text.data(), uint32_t(text.size() - 1));
	g._fs->close(f);
	text.back() = 0;
	stripComments(text.data());
	for (const SceneRef &r : sceneRefs(text.data())) {
		writeRecord({"ref", kSceneRefKinds[r.kind], r.name});
	}
}

void backInScene(void *, const char *) {
	writeRecord({"scene"});
}

// A string operand of a decoded script: its words hold the offset of its text.
const char *scriptString(const SceneAnimation &a, int16_t word) {
	const uint16_t offset = uint16_t(word);
	return offset < a.scriptSize ? (const char *)a.scriptData + offset : "";
}

void writeScriptRefs(const SceneAnimation &a, const ScriptCode &code) {
	for (int n = 0; n < code.statementsCount(); ++n) {
		const ScriptCode::Statement &s = code.statements()[n];
		for (const ScriptCode::Entry *e = s.operators; e != s.end; ++e) {
			if (e->opcode != kStartDialogueOpcode) {
				continue;
			}
			const char *node = scriptString(a, e->operands[0]);
			writeRecord({"ref", "dialogue", scriptString(a, e->operands[1]), node});
			writeRecord({"ref", "face", scriptString(a, e->operands[2])});
			writeRecord({"ref", "face", scriptString(a, e->operands[3])});
		}
		if (s.badNext) {
			char text[128];
			snprintf(text, sizeof(text), "its script's statement %d leads back to byte %d", n, s.next);
			writeRecord({"problem", text});
		}
	}
	if (code.resumeStatement() >= 0) {
		writeRecord({"problem", scriptStopText(code)});
	}
}

} // namespace

std::string scriptStopText(const ScriptCode &code) {
	char what[96];
	switch (code.stop()) {
	case ScriptCode::kStopUnknownCondition:
		snprintf(what, sizeof(what), "unknown condition opcode %d", code.stopOpcode());
		break;
	case ScriptCode::kStopUnknownOperator:
		snprintf(what, sizeof(what), "unknown operator opcode %d", code.stopOpcode());
		break;
	case ScriptCode::kStopCutShort:
		snprintf(what, sizeof(what),
				 code.stopOpcode() ? "the operands of opcode %d run past its end"
								   : "it ends inside the statement",
				 code.stopOpcode());
		break;
	case ScriptCode::kStopBadString:
		snprintf(what, sizeof(what), "a string of opcode %d lacks its NUL", code.stopOpcode());
		break;
	case ScriptCode::kStopTooLong:
		snprintf(what, sizeof(what), "its statements read the same bytes over and over");
		break;
	case ScriptCode::kStopNoMemory:
	case ScriptCode::kStopNone: snprintf(what, sizeof(what), "no memory to decode it"); break;
	}
	char text[192];
	snprintf(text, sizeof(text), "its script cannot be read from statement %d (byte %d): %s at byte %d",
			 code.resumeStatement(), code.resumeOffset(), what, code.stopOffset());
	return text;
}

// The files the scene names, then the parse as the game enters the scene
// (every variable at 0): what its files do wrong only together (two objects
// of one name, more frames than a scene holds) shows there.
void checkSceneLoad(Game &g, const char *name) {
	writeSceneRefs(g, name);
	// The music is checked on its own: here a track is looked for, not played.
	static std::string noMusic = std::string(g._dataPath) + "/.kvtool-check-no-music";
	g._musicPath = noMusic.c_str();
	watchLoads();
	setSceneTrace(backInScene, nullptr);
	g.parseSCN(name);
	setSceneTrace(nullptr, nullptr);
}

void checkObjectLoad(Game &g, const char *name) {
	watchLoads();
	g._loadDataState = kLoadDataBackground; // as in a Movies list: the background is the scene's
	g.loadMOV(name);
	if (g._animationsCount != 1) {
		return; // refused, with the reason
	}
	const SceneAnimation &a = g._animationsTable[0];
	for (int i = 0; i < a.soundBuffersCount; ++i) {
		writeRecord({"ref", "sound", g._soundBuffersTable[a.firstSoundBufferIndex + i]});
	}
	if (a.scriptData) {
		writeScriptRefs(a, g._scriptCodes[0]);
	}
}

void checkBackgroundLoad(Game &g, const char *name) {
	watchLoads();
	g.loadWGP(name);
}

// As the scene parser takes a bag picture: one whole raw sprite.
void checkBagPictureLoad(Game &g, const char *name) {
	watchLoads();
	int size = 0;
	uint8_t *data = (uint8_t *)g.loadFile(name, nullptr, &size);
	if (data && !rawSpriteFits(data, size_t(size), nullptr)) {
		char text[96];
		snprintf(text, sizeof(text), "it is not a whole sprite (%d bytes)", size);
		writeRecord({"problem", text});
	}
	free(data);
}

void checkSoundLoad(Game &g, const char *name) {
	watchLoads();
	g._mixer->openAudio();
	g._mixerSoundId = -1;
	g.win16_sndPlaySound(Game::kSndPlay, name);
	if (g._mixerSoundId == -1) {
		writeRecord({"unplayable"});
	}
	// The mixer plays what a cut file holds, or refuses it as of no format
	// it knows: only the layout tells that it is damaged.
	if (File *f = g._fs->open(name, false)) {
		char why[128];
		if (wavCutShort(f, why, sizeof(why))) {
			writeRecord({"cut", why});
		}
		g._fs->close(f);
	}
}

// Every line of the dialogue is taken as the current node once, as the
// dialogue may come to any of them.
void checkDialogueLoad(Game &g, const char *name, const char *node) {
	watchLoads();
	g._dialogueStartNode = node;
	g.loadDialogueData(name);
	if (g._dialogueDataState != kDialogueDataLoaded) {
		return;
	}
	std::set<std::string> ids;
	for (int i = 0; i < g._dialogueChoiceSize; ++i) {
		const DialogueEntry &e = g._dialogueEntriesTable[i];
		writeRecord({"ref", "sound", e.speechSoundFile});
		ids.insert(e.id);
	}
	if (!ids.count(node)) {
		writeRecord({"problem", std::string("it has no line '") + node + "' to begin with"});
	}
	for (const std::string &id : ids) {
		g.setupDialog(id.c_str());
	}
}

void checkFaceLoad(Game &g, const char *name, int set) {
	watchLoads();
	g._dialogueSpriteFileLeft = name;
	g.loadDialogueSprite(set);
	if (g._dialogueSpriteFramesCount[set] == 0) {
		writeRecord({"empty"});
	}
}

void checkFrameSpriteLoad(Game &g) {
	watchLoads();
	g.loadDialogueFrameSprite();
}

void checkGlobalsLoad(Game &g) {
	watchLoads();
	g.loadGlobalResources();
}

void checkMusicLoad(Game &g, const char *name) {
	watchLoads();
	g._mixer->openAudio();
	g._musicTrack = 0;
	g._mixerMusicId = -1;
	g.playMusic(name);
	if (g._mixerMusicId == -1) {
		writeRecord({"unplayable"});
	}
}

// The movie's chunks are read frame by frame as the player reads them; its
// pictures are not decoded.
void checkMovieLoad(const char *path) {
	File f;
	AVI_Demuxer avi;
	if (!f.open(path, "rb") || !avi.open(&f)) {
		writeRecord({"refused"});
		return;
	}
	AVI_Chunk chunk;
	for (int frame = 0; frame < avi._framesCount; ++frame) {
		while (avi.readNextChunk(chunk)) {
		}
		if (avi.streamEnded() && frame + 1 < avi._framesCount) {
			char text[96];
			snprintf(text, sizeof(text), "it ends in frame %d of its %d", frame + 1, avi._framesCount);
			writeRecord({"problem", text});
			return;
		}
	}
}

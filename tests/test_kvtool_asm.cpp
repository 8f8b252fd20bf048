// kvtool disasm and kvtool asm as processes: the script of a kit-made object
// file prints as text that assembles back to the same bytes, and bad input
// is refused with a message and a failure status.

#include "bytes.h"
#include "mov.h"
#include "run_process.h"
#include "script_asm.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

// One script text drives the round trip: assembleScript turns it into bytes, MovWriter wraps them
// in an object file, the disasm process prints them, and the asm process builds bytes from that
// print. The text is compared too, so this literal must be spelled just as disasm prints it, tabs
// and blank line included. The refusal test does not use it and feeds both commands bad input.
const char *const kSceneScript = "statement\n"
								 "\tcop_isKeyPressed 37\n"
								 "\tcop_testObjectVar 2 \"door\" in 1..5 10..12\n"
								 "do\n"
								 "\toop_evalVar 5 += 1\n"
								 "\toop_setObjectMode self 2 7\n"
								 "\tstop\n"
								 "end\n"
								 "\n"
								 "statement\n"
								 "do\n"
								 "\toop_startDialogue \"n1\" \"..\\\\dlg\\\\talk.dlg\" \"a.spr\" \"b.spr\"\n"
								 "end\n";

TEST(KvtoolAsm, DisasmOfAnObjectFileAndAsmOfItsTextGiveBackTheBytes) {
	TempDir dir;
	Bytes code;
	std::string why;
	ASSERT_TRUE(assembleScript(kSceneScript, &code, &why)) << why;
	MovWriter w("DOOR.SPR", "..\\wgp\\back.wgp");
	w.sounds({"..\\wav\\a.wav"});
	w.object({"door", {movtag::mode(2, 3), movtag::className("doors"), movtag::position(1, 2)}});
	w.motionNumOffset(2);
	w.script(code);
	const std::string mov =
		dir.write("DOOR.MOV", std::vector<unsigned char>(w.bytes().begin(), w.bytes().end()));

	const ProcessResult dis = runProcess({KVTOOL_BINARY, "disasm", mov});
	ASSERT_EQ(dis.exitCode, 0) << dis.err;
	EXPECT_EQ(dis.out, kSceneScript);

	const std::string txt = dir.write("door.txt", dis.out);
	const std::string bin = dir.path() + "/door.bin";
	const ProcessResult as = runProcess({KVTOOL_BINARY, "asm", txt, bin});
	ASSERT_EQ(as.exitCode, 0) << as.err;
	Bytes back;
	ASSERT_TRUE(readFileBytes(bin, &back));
	// The comparison is with the assembled script alone, since asm writes bare byte code without
	// the object file around it.
	EXPECT_EQ(back, code);

	// The bare byte code disassembles the same way.
	const ProcessResult again = runProcess({KVTOOL_BINARY, "disasm", bin});
	EXPECT_EQ(again.out, kSceneScript);
}

TEST(KvtoolAsm, RefusesBadInput) {
	TempDir dir;
	// The stray 5 stands on the second line of the text, and the message must give that line
	// number.
	const std::string bad = dir.write("bad.txt", std::string("statement\n\tcop_true 5\ndo\nend\n"));
	const ProcessResult as = runProcess({KVTOOL_BINARY, "asm", bad, dir.path() + "/out.bin"});
	EXPECT_EQ(as.exitCode, 1);
	EXPECT_EQ(as.err, "kvtool asm: '" + bad + "': line 2: unexpected '5'\n");

	const ProcessResult missing = runProcess({KVTOOL_BINARY, "disasm", dir.path() + "/none.mov"});
	EXPECT_EQ(missing.exitCode, 1);
	EXPECT_NE(missing.err.find("none.mov': no such file"), std::string::npos) << missing.err;

	// These bytes are the letters M5 and a name of length 1 holding just its zero byte, so the
	// file ends long before any script.
	const std::string noScript = dir.write("cut.mov", std::vector<unsigned char>{0x4D, 0x35, 1, 0, 0});
	EXPECT_EQ(runProcess({KVTOOL_BINARY, "disasm", noScript}).exitCode, 1);
	// Leaving out the output file is a usage error, hence status 2 where bad content gives 1.
	EXPECT_EQ(runProcess({KVTOOL_BINARY, "asm", bad}).exitCode, 2);
}

} // namespace

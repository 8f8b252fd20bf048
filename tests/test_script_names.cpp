// Object references by name across passes: what a name stands for is looked
// up again in every pass, so objects loaded, dropped or renamed between two
// passes are found where they are now, and the first of two equal names wins.

#include "script_fixture.h"

namespace {

TEST(ScriptNames, ReferencesFollowTheTablesFromPassToPass) {
	ScriptRig rig;
	const int a = rig.addAnim("a", 3, 1, 1);
	strcpy(rig.obj(0).name, "RUNNER");
	strcpy(rig.obj(1).name, "TARGET");
	strcpy(rig.obj(2).name, "OTHER");
	rig.g->_loadDataState = 2;
	// Every object's script adds 1 to variable 0 of TARGET.
	rig.setScript(a, "statement\ndo\n\toop_evalObjectVar 0 \"TARGET\" += 1\nend\n");
	const auto pass = [&rig] {
		rig.g->runObjectsScript();
		for (int i = 0; i < 3; ++i) {
			rig.obj(i).statePrev = rig.obj(i).state = 1; // keep all three running
		}
	};
	pass();
	EXPECT_EQ(rig.obj(1).varsTable[0], 3);
	EXPECT_EQ(rig.obj(2).varsTable[0], 0);

	// Between passes the names move: the same byte code now means object 2.
	strcpy(rig.obj(1).name, "FORMER");
	strcpy(rig.obj(2).name, "TARGET");
	pass();
	EXPECT_EQ(rig.obj(1).varsTable[0], 3);
	EXPECT_EQ(rig.obj(2).varsTable[0], 3);

	// With two objects of that name, the first in the table is the one.
	strcpy(rig.obj(0).name, "TARGET");
	pass();
	EXPECT_EQ(rig.obj(0).varsTable[0], 3);
	EXPECT_EQ(rig.obj(2).varsTable[0], 3);

	// Gone: nobody is changed.
	strcpy(rig.obj(0).name, "RUNNER");
	strcpy(rig.obj(2).name, "GONE");
	pass();
	EXPECT_EQ(rig.obj(0).varsTable[0] + rig.obj(1).varsTable[0] + rig.obj(2).varsTable[0], 3 + 3 + 3);
}

} // namespace

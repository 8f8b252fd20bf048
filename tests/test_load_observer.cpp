// The observer of the engine's loads, which kvtool check lays the engine's
// messages by: a scene's parse tells every file its loaders begin to read,
// in the order they read them and by the game's names, each before anything
// is reported about it; with no observer set nothing is told.

#include "common/load_observer.h"
#include "common/util.h"
#include "test_parse_scn_fixture.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Told {
	LoadKind kind;
	std::string name;
	int errorsBefore; // the errors reported when it was told
	bool operator==(const Told &o) const {
		return kind == o.kind && name == o.name && errorsBefore == o.errorsBefore;
	}
};

std::ostream &operator<<(std::ostream &out, const Told &t) {
	return out << "{" << int(t.kind) << ", " << t.name << ", " << t.errorsBefore << "}";
}

class LoadObserverTest : public SceneFixture {
protected:
	std::vector<Told> told;
	int errorsAtStart = 0;

	void watch() {
		errorsAtStart = diagnosticErrorCount();
		setLoadObserver(
			[](void *param, LoadKind kind, const char *name) {
				auto *self = static_cast<LoadObserverTest *>(param);
				self->told.push_back({kind, name, diagnosticErrorCount() - self->errorsAtStart});
			},
			this);
	}
	void TearDown() override { setLoadObserver(nullptr, nullptr); }
};

TEST_F(LoadObserverTest, AScenesLoadsAreToldInOrderBeforeTheirMessages) {
	addStartupWorld();
	std::remove((dir.path() + "/mov/CAT.SPR").c_str()); // reported as missing once told
	start();
	watch();
	parse("-01.SCN");
	// The missing sprite file is reported after it was told, before the
	// next load.
	const std::vector<Told> expected = {
		{kLoadObjectFile, "..\\mov\\door.mov", 0}, {kLoadSpriteFile, "..\\mov\\DOOR.SPR", 0},
		{kLoadObjectFile, "..\\mov\\cat.mov", 0},  {kLoadSpriteFile, "..\\mov\\CAT.SPR", 0},
		{kLoadPicture, "..\\wgp\\hall.wgp", 1},    {kLoadMusic, "..\\midi\\caves.mid", 1},
	};
	EXPECT_EQ(told, expected);
}

TEST_F(LoadObserverTest, NothingIsToldWithoutAnObserver) {
	addStartupWorld();
	start();
	watch();
	setLoadObserver(nullptr, nullptr);
	parse("-01.SCN");
	EXPECT_TRUE(told.empty());
}

} // namespace

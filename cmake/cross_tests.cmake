# The tests of a cross-build (cmake/ARCH-toolchain.cmake), run under the
# toolchain's emulator: kv-tests in a few shards, each one process that runs
# its share of the selected tests (GoogleTest's own sharding). One emulator
# start per test, as gtest_discover_tests would give, costs more than the
# tests themselves; the shards also overlap the tests' waits on the clock.
#
# Every test runs there except those below, left out by name for the
# reason beside them; the host's build (build-asan in make test) runs them
# all. A new test that cannot run under the emulator fails there, loudly:
# add it here with its reason.
set(KV_CROSS_LEFT_OUT
  # Process tests: they start kv, kvtool or kv-sample-build, which here are
  # target programs that the host starts only through the emulator, and some
  # show a real window under Xvfb.
  "Kv*.*"        # KvProcess, KvWindow and every Kvtool suite
  "SaveKvtoolTest.*"
  "BagRender.*"
  "DialogueFont.KvtoolWritesTheSheet"
  "DialogueMainLoop.KvtoolRenderShowsTheDialogueScreen"
  "SampleBuild.*"
  "SampleWindow.*"
  "PlayerLayerWindow.*"
  "PlayerLayerTest.SigtermLeavesALoadableAutosave"
  "InstallTest.*" # runs the installed kv and kvtool
  # Our channel against the host's oggdec, sample for sample: the target's
  # libvorbis rounds its floating-point synthesis differently, by one step
  # in a few samples, so the exact comparison holds only beside a decoder
  # of the same build.
  "Vorbis.DecodesAsOggdecAtThreeQuartersAndLoopsSeamlessly")
list(JOIN KV_CROSS_LEFT_OUT ":" KV_CROSS_FILTER)
set(KV_CROSS_FILTER "-${KV_CROSS_FILTER}")

set(KV_CROSS_SHARDS 4)
math(EXPR KV_CROSS_LAST_SHARD "${KV_CROSS_SHARDS} - 1")
foreach(shard RANGE ${KV_CROSS_LAST_SHARD})
  # add_test puts CMAKE_CROSSCOMPILING_EMULATOR before the target's program.
  add_test(NAME kv-tests-${CMAKE_SYSTEM_PROCESSOR}-${shard}
    COMMAND kv-tests --gtest_filter=${KV_CROSS_FILTER})
  set_tests_properties(kv-tests-${CMAKE_SYSTEM_PROCESSOR}-${shard} PROPERTIES TIMEOUT 600
    ENVIRONMENT "GTEST_TOTAL_SHARDS=${KV_CROSS_SHARDS};GTEST_SHARD_INDEX=${shard}")
endforeach()

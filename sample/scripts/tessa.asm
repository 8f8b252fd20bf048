# Tessa, the lamplighter. Left and Right walk her (the walk mirrored going
# left) while the game is not over. The box conditions name groups from 0:
# group 0 stops her going right, group 1 going left, and walking into
# group 2 or 3 leaves by exit 1 or 2 of the scene. Global variable 21 tells
# the next scene where she comes in: 1 from the left, 2 from the right;
# variable 23 holds the number of the scene she is in, so that the next
# scene's description can tell where she came from.
# Her object variable 0 is the way she walks this frame: 0 none, 1 right,
# 2 left. Her body spans (0, 1, 0) to (1, 1, -1) of her width and her feet
# (1, 1, -10) to (1, 1, -1) of her height; the walls are looked for six
# columns beyond her on both sides.

statement
do
	oop_evalObjectVar 0 self = 0
	oop_getSceneNumberInVar 23
end

statement
	cop_isKeyPressed 39
	cop_isKeyNotPressed 37
	cop_testVar 0 <= 9
	cop_isObjectNotInBox 0 self 0 1 -6 1 1 5 1 1 -10 1 1 -1
do
	oop_evalObjectVar 0 self = 1
	oop_setObjectFlip self 0
end

statement
	cop_isKeyPressed 37
	cop_isKeyNotPressed 39
	cop_testVar 0 <= 9
	cop_isObjectNotInBox 1 self 0 1 -6 1 1 5 1 1 -10 1 1 -1
do
	oop_evalObjectVar 0 self = 2
	oop_setObjectFlip self 2
end

# Motion 1 stands, motion 2 walks.
statement
	cop_testObjectVar 0 self != 0
	cop_testMotionNum self != 2
do
	oop_adjustObjectPos_1v0000 self 2
end

statement
	cop_testObjectVar 0 self == 0
	cop_testMotionNum self != 1
do
	oop_adjustObjectPos_1v0000 self 1
end

statement
	cop_testObjectVar 0 self == 1
do
	oop_evalObjectX self += 6
end

statement
	cop_testObjectVar 0 self == 2
do
	oop_evalObjectX self -= 6
end

# Footsteps wait for any other sound to end.
statement
	cop_testObjectVar 0 self != 0
do
	oop_playSoundLowerPriority 1 9
end

statement
	cop_isObjectInBox 2 self 0 1 0 1 1 -1 1 1 -10 1 1 -1
do
	oop_evalVar 21 = 2
	oop_switchSceneClearBoxes 1
end

statement
	cop_isObjectInBox 3 self 0 1 0 1 1 -1 1 1 -10 1 1 -1
do
	oop_evalVar 21 = 1
	oop_switchSceneClearBoxes 2
end

# The cliff's way on to the lamp room is its exit 3: the lamp room keeps
# the cliff's boxes (groups 10 and up), among them the way back down.
statement
	cop_isObjectInBox 3 self 0 1 0 1 1 -1 1 1 -10 1 1 -1
	cop_isNextScene 3
do
	oop_evalVar 21 = 1
	oop_switchSceneCopyBoxes 3
end

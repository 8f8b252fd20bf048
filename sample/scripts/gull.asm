# A gull glides over the harbour and turns at the edges of the picture.
# Its object variable 0 counts the frames of its wing-beat pattern: every
# seventh frame it changes between gliding (motion 1) and flapping (motion
# 2, two frames), each time by another of the ways a script sets a motion,
# whose offsets all keep it where it is. Variable 1 counts the frames of
# its slow rise and fall.

statement
	cop_true
do
	oop_evalObjectVar 0 self += 1
	oop_evalObjectVar 1 self += 1
end

statement
	cop_testObjectVar 0 self == 7
do
	oop_adjustObjectPos_vv0000 self 2 1
end

statement
	cop_testObjectVar 0 self == 14
	cop_testPrevMotionNum self == 2
do
	oop_adjustObjectPos_vv1v00 self 1 1 0 0
end

statement
	cop_testObjectVar 0 self == 21
	cop_testObjectPrevFrameNum self == 1
do
	oop_adjustObjectPos_vv1v1v self 2 2 0 0
end

statement
	cop_testObjectVar 0 self == 28
	cop_testObjectFrameNum self >= 1
do
	oop_adjustObjectPos_1v1v1v self 1 0 0
end

# The windows of the setup family span the whole frame: from its left (or
# top) edge, fraction 0/1, to its right (or bottom) edge, 1/1.
statement
	cop_testObjectVar 0 self == 35
	cop_testObjectMotionYPos self 1 0
do
	oop_setupObjectPos_121 self 0 1 0 1 1 0 2 1
end

statement
	cop_testObjectVar 0 self == 42
	cop_testObjectTransformYPos self 0 1 -100 1 1 100 60
do
	oop_setupObjectPos_122 self 0 1 0 1 1 0 0 1 0 1 1 0 1 1
end

statement
	cop_testObjectVar 0 self == 49
	cop_testPrevObjectTransformYPos self 0 1 -100 1 1 100 60
do
	oop_setupObjectPos_123 self 0 1 0 1 1 0 2 2 0 0
end

# While the player watches the life bar the gull is restless: one more
# flap instead of a glide.
statement
	cop_testObjectVar 0 self == 56
	cop_isLifeBarNotDisplayed
do
	oop_setupObjectPos_021 self 0 1 0 1 1 0 1
end

statement
	cop_testObjectVar 0 self == 56
	cop_isLifeBarDisplayed
do
	oop_adjustObjectPos_vv0000 self 2 1
end

statement
	cop_testObjectVar 0 self == 63
do
	oop_setupObjectPos_022 self 0 1 0 1 1 0 0 1 0 1 1 0 2
end

statement
	cop_testObjectVar 0 self >= 70
do
	oop_setupObjectPos_023 self 0 1 0 1 1 0 1 0 0
	oop_evalObjectVar 0 self = 0
end

# Over the boat it sometimes dips.
statement
	cop_testObjectAndObjectXPos self 0 1 0 1 1 0 "BOAT" 0 1 0 1 1 0
	cop_testObjectAndObjectYPos self 0 1 0 1 1 220 "BOAT" 0 1 0 1 1 0
	cop_isInRandomRange 4
do
	oop_evalCurrentObjectY 0 0 0 += 2
end

statement
	cop_testObjectFlip self 0
do
	oop_evalCurrentObjectX 0 0 0 += 4
end

statement
	cop_testObjectFlip self 2
do
	oop_evalCurrentObjectX 0 0 0 -= 4
end

statement
	cop_testObjectVar 1 self in 1..20
do
	oop_evalCurrentObjectY 0 0 0 += 1
end

statement
	cop_testObjectVar 1 self in 21..40
do
	oop_evalCurrentObjectY 0 0 0 -= 1
end

statement
	cop_testObjectVar 1 self >= 40
do
	oop_evalObjectVar 1 self = 0
end

# It turns where its span reaches column 600 going right, or column 40
# going left (as it was drawn last).
statement
	cop_testObjectTransformXPos self 0 1 0 1 1 0 600
do
	oop_setObjectFlip self 2
end

statement
	cop_testObjectPrevFlip self 2
	cop_testPrevObjectTransformXPos self 0 1 0 1 1 0 40
do
	oop_setObjectFlip self 0
end

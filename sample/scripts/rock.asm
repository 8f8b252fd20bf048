# A rock falls on the path every three seconds: it waits out of sight for
# 40 frames (its object variable 0 counts them), rumbles, then drops 24
# rows a frame. Landing on Tessa hurts her by two points of global
# variable 0, which the life bar shows; above 9 the game is over.

statement
do
	oop_evalObjectVar 0 self += 1
end

statement
	cop_testObjectVar 0 self == 40
do
	oop_playSoundLowerEqualPriority 2 4
end

statement
	cop_testObjectVar 0 self > 40
do
	oop_evalObjectY self += 24
end

statement
	cop_testObjectVar 0 self == 56
do
	oop_playSoundLowerEqualPriority 1 1
end

# Where it lands, box 0 of group 6 takes its place for as long as it
# lies there: Tessa in that box is hit.
statement
	cop_testObjectVar 0 self == 56
do
	oop_setBoxToObject 6 0 self 0 1 0 1 1 0 0 1 0 1 1 0
	oop_enableBox 6 0
end

statement
	cop_testObjectVar 0 self == 56
	cop_isObjectInBox 6 "TESSA" 0 1 0 1 1 0 0 1 0 1 1 0
do
	oop_evalVar 0 += 2
	oop_playSoundLowerEqualPriority 3 1
end

statement
	cop_testObjectVar 0 self >= 60
do
	oop_disableBox 6 0
	oop_evalObjectVar 0 self = 0
	oop_evalObjectY self = -60
end

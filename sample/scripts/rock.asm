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

statement
	cop_testObjectVar 0 self == 56
	cop_isObjectInRect "TESSA" 300 340 300 420
do
	oop_evalVar 0 += 2
	oop_playSoundLowerEqualPriority 3 1
end

statement
	cop_testObjectVar 0 self >= 60
do
	oop_evalObjectVar 0 self = 0
	oop_evalObjectY self = -60
end

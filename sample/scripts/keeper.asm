# The keeper of the lighthouse key. Space beside him starts the talk, once
# for each press (his object variable 0 is set while Space is held). The
# talk's end result 1 means that he gave the key: global variable 10.

statement
	cop_isKeyNotPressed 32
do
	oop_evalObjectVar 0 self = 0
end

statement
	cop_isKeyPressed 32
	cop_testObjectVar 0 self == 0
	cop_isObjectInRect "TESSA" 330 470 300 420
do
	oop_evalObjectVar 0 self = 1
	oop_startDialogue "k1" "..\\dlg\\keeper.dlg" "..\\wgp\\tessaf.spr" "..\\wgp\\keeperf.spr"
end

# A click of the left button beside him starts it too, once for each
# click (his object variable 1 is set while the button is down).
statement
	cop_testMouseButtons 2
do
	oop_evalObjectVar 1 self = 0
end

statement
	cop_testMouseButtons 0
	cop_testObjectVar 1 self == 0
	cop_isObjectInRect "TESSA" 330 470 300 420
do
	oop_evalObjectVar 1 self = 1
	oop_startDialogue "k1" "..\\dlg\\keeper.dlg" "..\\wgp\\tessaf.spr" "..\\wgp\\keeperf.spr"
end

# He turns to face Tessa when she passes him on his right, and back when
# she is on his left, as long as the crates (box group 8) are not between
# them.
statement
	cop_isObjectInRect "TESSA" 437 639 300 420
	cop_isObjectNotIntersectingBox 7 self 1 2 0 1 2 0 "TESSA" 1 2 0 1 2 0
do
	oop_setObjectFlip self 2
end

statement
	cop_isObjectInRect "TESSA" 0 436 300 420
do
	oop_setObjectFlip self 0
end

statement
	cop_testLastDialogue == 1
do
	oop_evalVar 10 = 1
	oop_playSoundLowerEqualPriority 1 2
end

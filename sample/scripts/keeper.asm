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

statement
	cop_testLastDialogue == 1
do
	oop_evalVar 10 = 1
	oop_playSoundLowerEqualPriority 1 2
end

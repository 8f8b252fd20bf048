# The lighthouse gate. While it is locked (global variable 10 is 0) the
# wall in front of it, box 0 of group 0, is enabled, and Space beside it
# says so, once for each press; with the key the wall is gone.

statement
	cop_testVar 10 == 0
do
	oop_enableBox 0 0
end

statement
	cop_testVar 10 != 0
do
	oop_disableBox 0 0
end

statement
	cop_isKeyNotPressed 32
do
	oop_evalObjectVar 0 self = 0
end

statement
	cop_isKeyPressed 32
	cop_testObjectVar 0 self == 0
	cop_testVar 10 == 0
	cop_isObjectInRect "TESSA" 480 560 300 420
do
	oop_evalObjectVar 0 self = 1
	oop_playSoundLowerEqualPriority 1 2
end

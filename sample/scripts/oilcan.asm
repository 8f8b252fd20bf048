# The oil can lies left of the stall until Tessa walks up to it; then it goes
# into the bag (with the picture it shows) and leaves the scene for good:
# global variable 12.

statement
	cop_testVar 12 == 0
	cop_isObjectInRect "TESSA" 190 226 300 420
do
	oop_addObjectToBag self
	oop_evalVar 12 = 1
	oop_playSoundLowerEqualPriority 1 3
	oop_setObjectMode self 0
	oop_initializeObject self 0
end

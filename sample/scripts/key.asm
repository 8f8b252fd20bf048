# The key of the lighthouse gate hangs at the keeper's stall until the talk
# ends with his giving it (global variable 10); then it goes into the bag
# with the picture it shows and leaves the stall for good.

statement
	cop_testVar 10 == 1
do
	oop_addObjectToBag self
	oop_setObjectMode self 0
	oop_initializeObject self 0
end

# The boat (at its mooring on the quay, out at sea off the cliff) and the
# fish that leaps beside it: both objects of this file run this script,
# and each statement names the one it is for. The first time Tessa is on
# the quay she says what she has to do; global variable 30 remembers that
# she did.

statement
	cop_isObjectInScene "BOAT"
	cop_testVar 30 == 0
do
	oop_evalVar 30 = 1
	oop_playSoundLowerEqualPriority 1 2
end

# The boat's object variable 0 counts five seconds. On the quay (scene 1,
# which Tessa's variable 23 names) its place is kept in status entry 0,
# from which the quay puts it back when she returns.
statement
	cop_isObjectInScene "BOAT"
do
	oop_evalObjectVar 0 self += 1
end

statement
	cop_isObjectInScene "BOAT"
	cop_testVar 23 == 1
do
	oop_saveObjectStatus 0
end

# Every five seconds a wave lifts it two rows and pushes it five pixels
# along, as long as its stern is left of column 200 (the length of its
# rope); the mooring takes it a pixel a frame to the nearest line of its
# grid of 8 pixels: back down, and on to the next place along.
statement
	cop_isObjectInScene "BOAT"
	cop_testObjectVar 0 self >= 100
do
	oop_evalObjectVar 0 self = 0
	oop_evalObjectY self -= 2
end

statement
	cop_isObjectInScene "BOAT"
	cop_testObjectVar 0 self == 0
	cop_isObjectInRect self 0 199 0 479
do
	oop_evalObjectX self += 5
end

statement
	cop_isObjectInScene "BOAT"
	cop_testObjectVar 0 self in 1..99
do
	oop_translateObjectXPos self 0 8 0 1
	oop_translateObjectYPos self 0 8 0 1
end

# While the fish is away, its next leap is made ready beside the boat's
# bow: 14 pixels right of the hull, 24 rows above its keel.
statement
	cop_isObjectInScene "BOAT"
	cop_testObjectPrevState "FISH" 0
do
	oop_setObjectTransformInitPos "FISH" 1 1 8 1 1 -20
	oop_evalObjectXInit "FISH" += 6
	oop_evalObjectYInit "FISH" -= 4
end

# The fish is shown by chance (the random mode its object file gives it);
# its object variable 0 counts the frames of a leap: ten up, ten down,
# behind the boat on the way down.
statement
	cop_isObjectInScene "FISH"
	cop_testObjectState self 1
do
	oop_evalObjectVar 0 self += 1
end

statement
	cop_isObjectInScene "FISH"
	cop_testObjectVar 0 self <= 10
do
	oop_evalObjectY self -= 4
end

statement
	cop_isObjectInScene "FISH"
	cop_testObjectVar 0 self > 10
do
	oop_evalObjectY self += 4
	oop_evalObjectZ self = 45
end

# Back in the water it hides until chance shows it again, the other way
# round and with its tail the other way, in front of the boat.
statement
	cop_isObjectInScene "FISH"
	cop_testObjectVar 0 self >= 20
	cop_testObjectFlip self 0
do
	oop_setObjectFlipInit self 2
	oop_setObjectCel self 2 2
end

statement
	cop_isObjectInScene "FISH"
	cop_testObjectVar 0 self >= 20
	cop_testObjectFlip self 2
do
	oop_setObjectFlipInit self 0
	oop_resetObjectCel self 2
end

statement
	cop_isObjectInScene "FISH"
	cop_testObjectVar 0 self >= 20
do
	oop_evalObjectVar 0 self = 0
	oop_evalObjectZInit self = 35
	oop_setObjectInitPos self 300 300
	oop_initializeObject self 0
end

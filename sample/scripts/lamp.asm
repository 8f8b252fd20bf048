# The great lamp. Space beside it with the oil can chosen in the bag (the
# bag's object row, action 3) fills and lights it: global variable 40.
# Two seconds later (its object variable 1 counts) variable 241 ends the
# game. Space with anything else chosen: "The lamp is dry".

# The room's boxes are written in its description at half size, on the
# grid of a 320 x 240 plan; the lamp doubles them (and keeps them on the
# screen) once, when its own top-left corner is not yet inside the plan's
# mark, box 0 of group 8, which doubles to that corner.
statement
	cop_isObjectNotInBox 8 self 0 1 0 0 1 0 0 1 0 0 1 0
do
	oop_evalBoxesXPos *= 2
	oop_evalBoxesYPos *= 2
	oop_clipBoxes 0 0 639 479
end

statement
	cop_isKeyNotPressed 32
do
	oop_evalObjectVar 0 self = 0
end

statement
	cop_isKeyPressed 32
	cop_testObjectVar 0 self == 0
	cop_testVar 40 == 0
	cop_isObjectInRect "TESSA" 300 460 300 420
	cop_isCurrentBagAction 3
	cop_isCurrentBagObject "OILCAN"
do
	oop_evalObjectVar 0 self = 1
	oop_evalVar 40 = 1
	oop_removeObjectFromBag "OILCAN"
	oop_adjustObjectPos_1v0000 self 2
	oop_playSoundLowerEqualPriority 2 1
end

statement
	cop_isKeyPressed 32
	cop_testObjectVar 0 self == 0
	cop_testVar 40 == 0
	cop_isObjectInRect "TESSA" 300 460 300 420
do
	oop_evalObjectVar 0 self = 1
	oop_playSoundLowerEqualPriority 1 2
end

statement
	cop_testVar 40 == 1
do
	oop_evalObjectVar 1 self += 1
end

statement
	cop_testObjectVar 1 self == 40
do
	oop_evalVar 241 = 1
end

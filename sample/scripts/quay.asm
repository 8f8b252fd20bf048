# The boat bobs at its mooring. The first time Tessa is on the quay she
# says what she has to do; global variable 30 remembers that she did.

statement
	cop_testVar 30 == 0
do
	oop_evalVar 30 = 1
	oop_playSoundLowerEqualPriority 1 2
end

# The last picture: the lighthouse's beam sweeps until Return ends the game
# (the scene's exit 1 leads to the end).

statement
	cop_isKeyPressed 13
do
	oop_switchSceneClearBoxes 1
end

// The scene description parser's trace: when a trace procedure is set, the
// parser hands it one line for every statement it reads (its words as the
// file gives them, indented inside a section) and one for what it decided
// (a condition's result, an object selected, an object file kept or loaded).
// kvtool uses it to show a scene; the game leaves it unset, and then the
// parser formats nothing.
#pragma once

typedef void (*SceneTraceProc)(void *param, const char *line);

// Sets the procedure (null for none) and the value handed to it.
void setSceneTrace(SceneTraceProc proc, void *param);

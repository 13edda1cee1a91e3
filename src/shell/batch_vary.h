// batch_vary.h — --vary: variations of a saved texture bred as the gallery breeds them, written as texture files,
// with no window and no display.
#pragma once
#include "shell/command_line.h"

// Called by the program's entry for --vary; answers the exit code (0, or 1 after one line on standard error).
int RunVary(const CommandLine& line);

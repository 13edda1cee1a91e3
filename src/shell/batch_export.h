// batch_export.h — --export: a saved texture written as "Gen" writes it, with no window and no display.
#pragma once
#include "shell/command_line.h"

// Called by the program's entry for --export; answers the exit code (0, or 1 after one line on standard error).
// Touches no graphics, so it runs where no display is.
int RunExport(const CommandLine& line);

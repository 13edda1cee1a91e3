// batch_render.h — --render: a saved texture rendered by POV-Ray in the preview's scene, or with --scene in the
// user's own, into a PNG file.
#pragma once
#include "shell/command_line.h"

// Called by the program's entry for --render; answers the exit code (0, or 1 after one line on standard error).
// Touches no graphics, so it runs where no display is; the PNG is written whole or not at all.
int RunRender(const CommandLine& line);

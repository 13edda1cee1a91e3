// batch_thumbnail.h — --thumbnail: the picture a file manager shows for a texture file, as desktop thumbnail
// services ask for it (SIZE, the input file, the output PNG).
#pragma once
#include "shell/command_line.h"

// A thumbnail that would take longer is given up; the file manager then shows the file type's icon.
constexpr uint32_t ThumbnailBudgetMs = 10000;

// Called by the program's entry for --thumbnail; answers the exit code (0, or 1 after one line on standard error and
// with nothing written). Needs no display, no home folder and no network: only the input, the renderer and a
// writable temporary folder.
int RunThumbnail(const CommandLine& line);

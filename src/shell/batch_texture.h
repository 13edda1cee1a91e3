// batch_texture.h — what --export and --render share: the texture file taken as the texture being edited, and
// the one line a failure prints.
#pragma once
#include <string>

#include "shell/start_target.h"

// Reads and checks the texture a FILE.VTX or FILE.INC[:TEXTURE] argument names, makes it the texture being edited,
// and refuses two normals as "Gen" does; false with the line to print in error.
bool TakeBatchTexture(const std::string& argument, TextureTarget& taken, std::string& error);
// Called for --colors-from after the texture is taken: its colour map gets the picture's ten colours; false with
// the line to print in error when the picture cannot give them.
bool TakeBatchColors(const std::string& picture, std::string& error);
// Prints "velmora: line" on standard error and answers the exit code 1.
int BatchFailure(const std::string& line);
// The same for an output that could not be written: "cannot write NAME: why".
int BatchWriteFailure(const std::string& output);

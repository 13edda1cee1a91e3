// start_target.h — the editor's FOLDER or FILE argument, and texture files named on the command line.
#pragma once
#include <string>

#include "output/texture_file.h"

// What start-up does with the argument once the editor is up.
struct StartRequest {
    bool HasTexture = false;  // show Texture after the title, as "Load" would
    TextureSnapshot Texture;
};

// Called by the program's entry before any window opens: moves into a FOLDER, or reads and checks a texture file.
// False with one line (without the program's name) when the argument is missing, unreadable or not a texture.
bool PrepareStart(const std::string& target, StartRequest& start, std::string& error);
// Called by PrepareStart and the batch export: reads and checks the texture file at path, as "Load" checks it.
bool ReadTextureArgument(const std::string& path, TextureSnapshot& texture, std::string& error);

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
// What a FILE.VTX or FILE.INC[:TEXTURE] argument names, read and checked as "Load" checks it.
struct TextureTarget {
    std::string File;         // the file itself, without ":TEXTURE"
    bool FromInclude = false;
    std::string DeclaredName;  // FromInclude: the texture's name as the file spells it
    TextureSnapshot Texture;
};
// Called by PrepareStart and the batch commands: the texture a FILE.VTX or FILE.INC[:TEXTURE] argument names; false
// with one line (without the program's name) when it is missing, unreadable or not a texture.
bool ReadTextureTarget(const std::string& target, TextureTarget& out, std::string& error);

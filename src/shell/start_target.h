// start_target.h — the editor's FOLDER or FILE argument, and texture files named on the command line.
#pragma once
#include <cstddef>
#include <string>

#include "editor/color_clusters.h"
#include "output/texture_file.h"

// What start-up does with the argument once the editor is up.
struct StartRequest {
    bool HasTexture = false;  // show Texture after the title, as "Load" would
    TextureSnapshot Texture;
    std::string File, TextureName;  // HasTexture: the file it came from and its name there ("" for a .VTX)
    bool HasColors = false;         // --colors-from: the colour map's entries then become Colors, one step to undo
    ColorMapEntry Colors[PictureColorCount];
};

// Called by the program's entry before any window opens: moves into a FOLDER, or reads and checks a texture file.
// False with one line (without the program's name) when the argument is missing, unreadable or not a texture.
bool PrepareStart(const std::string& target, StartRequest& start, std::string& error);
// Called by the program's entry after PrepareStart for --colors-from: the picture's ten colours for the start; false
// with one line (without the program's name) when the picture cannot give them.
bool PrepareStartColors(const std::string& picture, StartRequest& start, std::string& error);
// What a FILE.VTX or FILE.INC[:TEXTURE] argument names, read and checked as "Load" checks it.
struct TextureTarget {
    std::string File;         // the file itself, without ":TEXTURE"
    bool FromInclude = false;
    std::string DeclaredName;  // FromInclude: the texture's name as the file spells it (the first of several)
    size_t TexturesInFile = 0;  // FromInclude: how many the file holds, also when it holds several and none is named
    TextureSnapshot Texture;
};
// Called by PrepareStart and the batch commands: the texture a FILE.VTX or FILE.INC[:TEXTURE] argument names; false
// with one line (without the program's name) when it is missing, unreadable or not a texture.
bool ReadTextureTarget(const std::string& target, TextureTarget& out, std::string& error);

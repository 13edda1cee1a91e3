// include_reader.h — texture declarations read back from the include files that "Gen" and "Append" write.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "output/texture_file.h"

// A library grown by "Append" may reach this size; anything larger is refused unread.
constexpr size_t MaxIncludeFileBytes = 16 * 1024 * 1024;

struct IncludeTexture {
    std::string Name;  // as the file spells it
    TextureSnapshot Texture;
};

struct IncludeContents {
    std::vector<IncludeTexture> Textures;  // in the order of the file
    int Unreadable = 0;                    // "#declare NAME = texture" declarations left out
};

// Every texture declaration in the writer's language, every value within its limit, that stands outside all
// braces; everything else (#version, #include, comments, declarations of colours or finishes, scenes) is passed
// over, and a texture declaration in any other form is counted as unreadable. Layout, comments and the letter
// case of keywords are free. What a declaration leaves out takes its default (the colour-map entries a checker
// or hexagon does not use: the start-up colour map; the mandel count of other patterns: 0).
IncludeContents ReadIncludeTextures(const std::string& text);
// True when the text holds at least one texture that ReadIncludeTextures reads; out is written only then.
bool ParseIncludeFile(const std::string& text, std::vector<IncludeTexture>& out);
// The last declaration named name, letter case aside, as POV-Ray would use it; nullptr when there is none.
const IncludeTexture* FindIncludeTexture(const std::vector<IncludeTexture>& textures, const std::string& name);

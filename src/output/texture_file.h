// texture_file.h — the texture as a JSON file (NAME.VTX): written from, and checked before it goes back into, the texture.
#pragma once
#include <cstddef>
#include <string>

#include "editor/texture_snapshot.h"

constexpr const char* TextureFormatName = "Velmora texture";
constexpr int TextureFormatVersion = 1;
constexpr size_t MaxTextureFileBytes = 1024 * 1024;
// The limits of a colour-map entry: levels 0..63 and a transparency of 0..100 percent.
constexpr int MaxColorLevel = 63, MaxFilterPercent = 100;

// Pretty-printed JSON with the format name, version, pattern keyword, mandel count, values and colour map.
std::string FormatTextureFile(const TextureSnapshot& texture);
// True only when the text is a complete, valid texture file; out is written only then.
bool ParseTextureFile(const std::string& text, TextureSnapshot& out);

// texture_file.h — the texture as a JSON file (NAME.VTX): written from, and checked before it goes back into, the texture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/texture_params.h"

constexpr const char* TextureFormatName = "Velmora texture";
constexpr int TextureFormatVersion = 1;
constexpr size_t MaxTextureFileBytes = 1024 * 1024;

// Everything a texture file holds: the 36 values, the colour map, the pattern and the mandel count.
struct TextureSnapshot {
    TextureParams_t Params{};
    int16_t PatternIndex = 1;
    int16_t MandelValue = 0;
};

// The texture being edited, taken from the globals.
TextureSnapshot CaptureTexture();
// Puts a checked snapshot into the globals; the screen is left to the caller.
void ApplyTexture(const TextureSnapshot& texture);

// Pretty-printed JSON with the format name, version, pattern keyword, mandel count, values and colour map.
std::string FormatTextureFile(const TextureSnapshot& texture);
// True only when the text is a complete, valid texture file; out is written only then.
bool ParseTextureFile(const std::string& text, TextureSnapshot& out);

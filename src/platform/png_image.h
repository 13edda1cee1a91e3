// png_image.h — 8-bit RGB pictures encoded as PNG in memory and read back; the caller decides where the bytes go.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Called by the batch render, the headless backend's screenshots and the gallery's cache: rgb holds width×height
// pixels, R, G, B each, row by row. With a keyword, text goes into a compressed text chunk of that keyword (1 to 79
// Latin-1 characters). False (out untouched) when the sizes do not match or the encoder fails.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgb, std::string& out,
               const std::string& keyword = "", const std::string& text = "");

// Pictures larger than this on a side are refused unread, so a hostile file cannot ask for a huge allocation.
constexpr int MaxDecodedSide = 4096;

struct DecodedPng {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;  // R, G, B per pixel, row by row, whatever the file's own colour type
    std::string Text;          // the text of the chunk asked for; "" when there is none
};

// Called by the gallery's cache: a whole PNG read from bytes, every chunk checked to its end; false (out untouched)
// for anything else: truncated, damaged, not a PNG, or larger than MaxDecodedSide.
bool DecodePng(const std::string& bytes, const std::string& keyword, DecodedPng& out);

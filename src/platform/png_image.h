// png_image.h — 8-bit RGB pictures encoded as PNG in memory; the caller decides where the bytes go.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Called by the batch render and the headless backend's screenshots: rgb holds width×height pixels, R, G, B each,
// row by row. False (out untouched) when the sizes do not match or the encoder fails.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgb, std::string& out);

// rgb_image.h — an 8-bit RGB picture and the reading of POV-Ray's PPM output.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;  // R, G, B per pixel, row by row
};

enum class PpmState { Incomplete, Complete, Bad };

// Reads a binary PPM (P6, maxval 255, comments allowed) of exactly width×height; Incomplete while bytes are missing.
PpmState ParsePpm(const std::string& bytes, int width, int height, RgbImage& image);

// color_clusters.h — the ten colours that stand for a picture: its pixels grouped by likeness in OKLab (median cut,
// then k-means), each group's most typical colour, ordered dark to light. The same pixels always give the same ten.
#pragma once
#include <cstdint>
#include <vector>

#include "editor/texture_params.h"

constexpr int PictureColorCount = 10;

// Called by the picture colour command: rgb holds 8-bit R, G, B per pixel. out gets ten colour-map entries (levels
// 0..63, transparency 0), each a colour of the pixels, darkest first; a picture of fewer than ten colours repeats
// them as often as they cover it. False (out untouched) when rgb holds no pixel.
bool FindPictureColors(const std::vector<uint8_t>& rgb, ColorMapEntry out[PictureColorCount]);

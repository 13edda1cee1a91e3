// picture_colors.h — the colour map taken from a picture file: read, decoded, its ten colours found.
#pragma once
#include <string>

#include "editor/color_clusters.h"

// Called for a picture dropped on the window and for --colors-from: the ten colours of the PNG or JPEG file at path;
// false with why in a few words ("no such file", "not a PNG or JPEG picture", ...) when there are none.
bool ReadPictureColors(const std::string& path, ColorMapEntry colors[PictureColorCount], std::string& why);
// Called once the colours are to be taken: the ten colour-map entries of the texture being edited become them
// (transparency 0); the screen is left to the caller.
void TakePictureColors(const ColorMapEntry colors[PictureColorCount]);

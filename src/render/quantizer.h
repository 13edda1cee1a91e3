// quantizer.h — fits RGB pictures into a few free palette entries: median cut, then Floyd–Steinberg dithering.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "render/rgb_image.h"

struct QuantizedImages {
    std::vector<PaletteEntry> Colors;           // Colors[i] belongs in palette entry Slots[i]; at most Slots.size()
    std::vector<uint8_t> Slots;                 // the palette entries used, in the order given
    std::vector<std::vector<uint8_t>> Indices;  // per picture, one palette entry number (from Slots) per pixel
};

// Quantizes the pictures together into at most slots.size() colours (6-bit levels, as the palette holds them),
// so they can share the palette entries in slots; every index in the result is one of slots.
QuantizedImages QuantizeImages(const std::vector<const RgbImage*>& images, const std::vector<uint8_t>& slots);
// Puts the colours into their palette entries, runs of neighbouring entries in one step each.
void SetQuantizedPalette(const QuantizedImages& q);
// The palette entries the thumbnails may use: all but those "Main" owns (0..15, 21..30, 40..42, 100..163).
std::vector<uint8_t> ThumbnailSlots();
// The palette entries the large view and the gallery may use: all but the standard colours 0..15.
std::vector<uint8_t> LargeViewSlots();

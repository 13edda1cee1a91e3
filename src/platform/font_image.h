// font_image.h — the layout of an embedded font image: our 12-byte header, then the Hershey .jhf text.
// Header: the four-letter font name, the data length (32-bit little-endian), the CRC-32 of the data.
// Shared by the build tool that writes the images and the loader that checks them; header-only on purpose.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t FontImageHeaderSize = 12;
constexpr size_t FontImageNameSize = 4;

// Called by the font embedding tool and by RegisterFontFromMemory: CRC-32 (IEEE, reflected) of the glyph data.
inline uint32_t FontChecksum(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Called by the loader: a little-endian 32-bit value at p.
inline uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

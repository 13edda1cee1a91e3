// png_memory.h — libpng reading from bytes in memory, and errors that come back by longjmp without a word printed;
// shared by the PNG codec and the picture decoder, both inside the platform.
#pragma once
#include <png.h>

#include <cstring>
#include <string>

struct PngByteSource {
    const std::string* Bytes;
    size_t At = 0;
};

// libpng's read callback over a PngByteSource; reading past the end is an error ("truncated").
inline void TakePngBytes(png_structp png, png_bytep data, png_size_t length) {
    PngByteSource& source = *static_cast<PngByteSource*>(png_get_io_ptr(png));
    if (length > source.Bytes->size() - source.At) png_error(png, "truncated");
    std::memcpy(data, source.Bytes->data() + source.At, length);
    source.At += length;
}

// libpng reports an error through longjmp to the caller, which answers it; nothing is printed.
inline void QuietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void QuietPngWarning(png_structp, png_const_charp) {}

// picture_decode.h — PNG and JPEG pictures from outside (dropped on the window, named on the command line) read
// from memory into an even sample of their colours. Only the sample is kept, so a photo of any size costs little
// memory; a picture too large, damaged or truncated is refused whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A picture file larger than this is not read at all.
constexpr size_t MaxPictureFileBytes = 256u * 1024 * 1024;
// Pictures of more pixels than this are refused before they are decoded.
constexpr uint64_t MaxPicturePixels = 100'000'000;
// About this many pixels on a side are kept: every n-th pixel of every n-th row.
constexpr int PictureSampleSide = 512;

enum class PictureProblem { None, NotAPicture, Damaged, TooLarge, NoColours };

struct PictureSample {
    int Width = 0, Height = 0;  // the picture's own size
    std::vector<uint8_t> Rgb;   // R, G, B of each sampled pixel that is at least half opaque
};

// Called by whoever takes colours from a picture: the sample of a whole PNG or JPEG held in bytes; every other
// answer than None leaves out untouched (NoColours: every pixel is transparent).
PictureProblem SamplePicture(const std::string& bytes, PictureSample& out);
// The problem in a few words for a message: "not a PNG or JPEG picture", "damaged or cut short", ...
const char* PictureProblemText(PictureProblem problem);

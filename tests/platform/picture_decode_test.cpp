// picture_decode_test.cpp — PNG and JPEG pictures of every colour type sampled to their colours, large ones within
// the sample's bounds, and hostile ones (truncated, damaged, claiming a huge size, all transparent) refused whole.
#include <gtest/gtest.h>

#include <cstdio>  // before jpeglib.h

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/picture_decode.h"

namespace {

// libpng calls this for each piece of output. The pointer set with png_set_write_fn comes back
// here as the string to append to, so no file is needed.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A PNG of any colour type and depth from rows of raw samples, as libpng writes it.
std::string WritePng(int width, int height, int colorType, int depth, bool interlaced, const std::vector<uint8_t>& raw,
                     const std::vector<png_color>& palette = {}, const std::vector<uint8_t>& alphas = {}) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a failure by jumping back to this point, where
    // setjmp then returns non-zero. Both structures are freed and the caller gets an empty string,
    // not half a picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(png, &bytes, AppendBytes, nullptr);
    png_set_IHDR(png, info, width, height, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency belong in front of the pixels, so they have to be set before
    // png_write_info writes the header chunks.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!alphas.empty()) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    png_write_info(png, info);
    // Taking the row length from the data makes it fit any colour type and depth. Six 16-bit grey
    // pixels on 4 rows are 48 bytes, so 12 a row.
    const size_t rowBytes = raw.size() / static_cast<size_t>(height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) rows.push_back(const_cast<png_bytep>(raw.data() + size_t(y) * rowBytes));
    // Takes all rows at once because an interlaced picture goes over them in several passes, which
    // this call runs itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A JPEG of the given colour space (RGB, grey or CMYK) from interleaved samples.
std::string WriteJpeg(int width, int height, J_COLOR_SPACE space, int components, const std::vector<uint8_t>& raw,
                      bool progressive = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before jpeg_create_compress, which may already report an
    // error. The standard one ends the program, so there is no failure path here.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null buffer of size 0 makes jpeg_mem_dest allocate one and enlarge it as needed. It
    // belongs to the caller, hence the free at the end.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first. Quality and progression come
    // after, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both picks the row and ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(raw.data() + size_t(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The size and the last bytes are final only after jpeg_finish_compress, and the copy must be
    // made before out is freed.
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

// width×height pixels of one colour.
std::vector<uint8_t> Flat(int width, int height, std::vector<uint8_t> pixel) {
    std::vector<uint8_t> raw;
    for (int i = 0; i < width * height; ++i) raw.insert(raw.end(), pixel.begin(), pixel.end());
    return raw;
}

// Gives each distinct colour once, ordered by red, then green, then blue.
std::set<std::vector<int>> Colours(const PictureSample& s) {
    std::set<std::vector<int>> colours;
    for (size_t i = 0; i + 2 < s.Rgb.size(); i += 3) colours.insert({s.Rgb[i], s.Rgb[i + 1], s.Rgb[i + 2]});
    return colours;
}

// Each channel may differ by the tolerance on its own. The differences are not added up.
bool Near(const std::vector<int>& got, const std::vector<int>& want, int tolerance) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    return true;
}

TEST(PictureDecode, EveryColourTypeGivesItsColours) {
    // Left half red, right half blue, in each colour type; the transparent pixels of the palette picture are left out.
    std::vector<uint8_t> rgb, rgba, gray16, indexed;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool left = x < 3;
            rgb.insert(rgb.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255)});
            rgba.insert(rgba.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), uint8_t(left ? 255 : 10)});
            // PNG stores 16-bit samples with the high byte first, so these are 0x4000 and 0xc000,
            // which come down to 64 and 192 in eight bits.
            gray16.insert(gray16.end(), {uint8_t(left ? 0x40 : 0xc0), 0x00});
            indexed.push_back(left ? 0 : 1);
        }
    struct Case {
        const char* Name;
        std::string Bytes;
        std::set<std::vector<int>> Want;
        int Tolerance;
    };
    // The JPEG pictures have one flat colour, so the lossy coding may shift it by a few levels but
    // still yields a single colour to compare.
    const Case cases[] = {
        {"RGB PNG", WritePng(6, 4, PNG_COLOR_TYPE_RGB, 8, false, rgb), {{255, 0, 0}, {0, 0, 255}}, 0},
        {"interlaced RGBA PNG, blue almost clear", WritePng(6, 4, PNG_COLOR_TYPE_RGBA, 8, true, rgba), {{255, 0, 0}}, 0},
        {"16-bit grey PNG", WritePng(6, 4, PNG_COLOR_TYPE_GRAY, 16, false, gray16), {{64, 64, 64}, {192, 192, 192}}, 0},
        {"palette PNG, entry 1 clear", WritePng(6, 4, PNG_COLOR_TYPE_PALETTE, 8, false, indexed, {{10, 200, 30}, {1, 2, 3}}, {255, 0}),
         {{10, 200, 30}}, 0},
        {"RGB JPEG", WriteJpeg(16, 16, JCS_RGB, 3, Flat(16, 16, {200, 120, 40})), {{200, 120, 40}}, 4},
        {"progressive grey JPEG", WriteJpeg(16, 16, JCS_GRAYSCALE, 1, Flat(16, 16, {90}), true), {{90, 90, 90}}, 4},
        // Adobe's CMYK is stored inverted: C 255, M 0, Y 0, K 255 is red.
        {"CMYK JPEG", WriteJpeg(16, 16, JCS_CMYK, 4, Flat(16, 16, {255, 0, 0, 255})), {{255, 0, 0}}, 6},
    };
    for (const Case& c : cases) {
        PictureSample s;
        ASSERT_EQ(SamplePicture(c.Bytes, s), PictureProblem::None) << c.Name;
        const std::set<std::vector<int>> got = Colours(s);
        // Must stop the test on a mismatch, because the loop below advances want once per colour
        // found and would run past its end.
        ASSERT_EQ(got.size(), c.Want.size()) << c.Name;
        auto want = c.Want.begin();
        // Both sets are sorted the same way, so the colours pair up in order.
        for (const std::vector<int>& colour : got) EXPECT_TRUE(Near(colour, *want++, c.Tolerance)) << c.Name;
    }
}

TEST(PictureDecode, ALargePictureKeepsOnlyAnEvenSample) {
    const int width = 1200, height = 900;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(width) * height * 3);
    // Red rises from left to right and green from top to bottom, so a sample's colour tells where
    // it was taken.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) raw.insert(raw.end(), {uint8_t(x * 255 / width), uint8_t(y * 255 / height), 128});
    for (const std::string& bytes : {WritePng(width, height, PNG_COLOR_TYPE_RGB, 8, false, raw),
                                     WriteJpeg(width, height, JCS_RGB, 3, raw)}) {
        PictureSample s;
        ASSERT_EQ(SamplePicture(bytes, s), PictureProblem::None);
        EXPECT_EQ(s.Width, width);
        EXPECT_EQ(s.Height, height);
        const size_t kept = s.Rgb.size() / 3;
        // The bounds are loose, from a quarter of the square of PictureSampleSide to twice that,
        // so the exact step between samples is left open.
        EXPECT_LE(kept, size_t(PictureSampleSide) * PictureSampleSide * 2);
        EXPECT_GE(kept, size_t(PictureSampleSide) * PictureSampleSide / 4);
        int lo = 255, hi = 0;
        // Red is 0 in the first column and 1199 * 255 / 1200 = 254 in the last. Going above 240
        // takes a sample from column 1135 or beyond, so one that stopped early would fail.
        for (size_t i = 0; i < s.Rgb.size(); i += 3) lo = std::min<int>(lo, s.Rgb[i]), hi = std::max<int>(hi, s.Rgb[i]);
        EXPECT_LT(lo, 10) << "the sample spans the picture";
        EXPECT_GT(hi, 240);
    }
}

// The four-byte big-endian word at offset, and a PNG chunk's CRC made right again after a change.
void PutWord(std::string& bytes, size_t at, uint32_t value) {
    // The highest byte goes first: 20000 is 0x4E20 and is stored as 00 00 4E 20.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}
void FixCrc(std::string& bytes, size_t chunkStart, size_t length) {
    // A chunk is a four-byte length, a four-byte type, the data and the CRC. The CRC covers type
    // and data but not the length, so for the 13-byte IHDR at 8 it runs over 17 bytes from offset
    // 12 and is stored at 29.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + chunkStart + 4), uInt(length + 4));
    PutWord(bytes, chunkStart + 8 + length, static_cast<uint32_t>(crc));
}

TEST(PictureDecode, HostilePicturesAreRefusedWhole) {
    const std::string png = WritePng(8, 8, PNG_COLOR_TYPE_RGB, 8, false, Flat(8, 8, {1, 2, 3}));
    const std::string jpeg = WriteJpeg(16, 16, JCS_RGB, 3, Flat(16, 16, {9, 9, 9}));
    std::string hugePng = png, hugeInterlaced = png, badCrc = png, hugeJpeg = jpeg;
    // The eight-byte signature and the chunk's length and type put the width at 16 and the height
    // at 20. The CRC is made right so that the claimed size is the reason for the refusal, not the
    // damage.
    PutWord(hugePng, 16, 20000), PutWord(hugePng, 20, 20000), FixCrc(hugePng, 8, 13);  // IHDR: 400 million pixels
    PutWord(hugeInterlaced, 16, 5000), PutWord(hugeInterlaced, 20, 5000);
    // Offset 28 is the last of the 13 IHDR bytes, the interlace method.
    hugeInterlaced[28] = 1, FixCrc(hugeInterlaced, 8, 13);  // 25 million, interlaced
    // The IHDR's CRC takes up bytes 29 to 32, so the header's content stays valid and only its
    // checksum is wrong.
    badCrc[30] ^= 1;
    // FF C0 starts the baseline frame header. Marker, length and precision take five bytes, then
    // come two each for height and width, at 5 to 8.
    const size_t sof = jpeg.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    hugeJpeg[sof + 5] = hugeJpeg[sof + 6] = hugeJpeg[sof + 7] = hugeJpeg[sof + 8] = '\xff';  // 65535 × 65535
    const std::string clear = WritePng(4, 4, PNG_COLOR_TYPE_RGBA, 8, false, Flat(4, 4, {200, 0, 0, 0}));
    struct Case {
        const char* Name;
        std::string Bytes;
        PictureProblem Want;
    };
    // The closing IEND chunk is 12 bytes long, so cutting 12 removes just that. Cutting 20 also
    // takes the CRC of the pixel data and its last four bytes.
    const Case cases[] = {
        {"nothing", "", PictureProblem::NotAPicture},
        {"text", "#declare A = texture {}", PictureProblem::NotAPicture},
        {"a GIF", "GIF89a\x01\x00\x01\x00", PictureProblem::NotAPicture},
        {"PNG signature alone", png.substr(0, 8), PictureProblem::Damaged},
        {"PNG cut in its header", png.substr(0, 20), PictureProblem::Damaged},
        {"PNG cut in its pixels", png.substr(0, png.size() - 20), PictureProblem::Damaged},
        {"PNG without its end", png.substr(0, png.size() - 12), PictureProblem::Damaged},
        {"PNG with a wrong CRC", badCrc, PictureProblem::Damaged},
        {"PNG claiming 20000x20000", hugePng, PictureProblem::TooLarge},
        {"interlaced PNG claiming 5000x5000", hugeInterlaced, PictureProblem::TooLarge},
        {"JPEG cut short", jpeg.substr(0, jpeg.size() / 2), PictureProblem::Damaged},
        {"JPEG start marker alone", jpeg.substr(0, 3), PictureProblem::Damaged},
        {"JPEG claiming 65535x65535", hugeJpeg, PictureProblem::TooLarge},
        {"every pixel clear", clear, PictureProblem::NoColours},
    };
    for (const Case& c : cases) {
        PictureSample s;
        // No picture has this width, so finding it again after the call shows that a refusal left
        // the sample alone.
        s.Width = -1;
        EXPECT_EQ(SamplePicture(c.Bytes, s), c.Want) << c.Name;
        EXPECT_EQ(s.Width, -1) << c.Name << ": nothing of it is kept";
        EXPECT_STRNE(PictureProblemText(c.Want), "");
    }
}

}  // namespace

// picture_decode.cpp — libpng and libjpeg read pictures row by row from memory; a row that falls on the sampling grid
// gives its pixels to the sample. Both report errors by longjmp, so the functions that set the jump hold no object
// with a destructor and change nothing of their own after it; what they fill belongs to the caller. libjpeg's
// warnings (data cut short or corrupt) count as errors: a damaged picture changes nothing.
#include "platform/picture_decode.h"

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jerror.h>
#include <jpeglib.h>

#include <cmath>
#include <csetjmp>
#include <cstring>

#include "platform/png_memory.h"

namespace {
// An interlaced PNG can only be read whole; one of more pixels than this is refused.
constexpr uint64_t MaxInterlacedPixels = 16'000'000;
// The memory libjpeg may take for a progressive JPEG's coefficients.
constexpr long MaxJpegMemory = 256L * 1024 * 1024;

// The grid that keeps about PictureSampleSide² pixels: every step-th pixel of every step-th row.
int SampleStep(uint64_t width, uint64_t height) {
    const double ratio = static_cast<double>(width) * static_cast<double>(height) /
                         (double(PictureSampleSide) * PictureSampleSide);
    return ratio <= 1 ? 1 : static_cast<int>(std::ceil(std::sqrt(ratio)));
}

// One row of RGBA (channels 4) or RGB (channels 3) pixels onto the sample; pixels under half opaque are left out.
void SampleRow(const uint8_t* pixels, int width, int channels, int step, std::vector<uint8_t>& rgb) {
    for (int x = 0; x < width; x += step) {
        const uint8_t* p = pixels + static_cast<size_t>(x) * channels;
        if (channels == 4 && p[3] < 128) continue;
        rgb.insert(rgb.end(), p, p + 3);
    }
}

// --- PNG --------------------------------------------------------------------------------------------------------

bool ReadPng(PngByteSource* source, PictureSample* out, std::vector<uint8_t>* row, std::vector<png_bytep>* rows,
             PictureProblem* problem) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, source, TakePngBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const uint64_t pixels = uint64_t{width} * height;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (pixels > MaxPicturePixels || (interlaced && pixels > MaxInterlacedPixels)) {
        *problem = PictureProblem::TooLarge;
        png_error(png, "too large");
    }
    // Every colour type becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "unexpected layout");
    out->Width = static_cast<int>(width);
    out->Height = static_cast<int>(height);
    const int step = SampleStep(width, height);
    if (passes > 1) {
        // The passes fill the rows in turn, so every row is held until the last one.
        row->resize(static_cast<size_t>(pixels) * 4);
        rows->resize(height);
        for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = row->data() + size_t{y} * width * 4;
        png_read_image(png, rows->data());
        for (png_uint_32 y = 0; y < height; y += static_cast<png_uint_32>(step))
            SampleRow((*rows)[y], static_cast<int>(width), 4, step, out->Rgb);
    } else {
        row->resize(size_t{width} * 4);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row->data(), nullptr);
            if (y % static_cast<png_uint_32>(step) == 0) SampleRow(row->data(), static_cast<int>(width), 4, step, out->Rgb);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// --- JPEG -------------------------------------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr Manager;  // first: libjpeg hands its address back as the error manager
    std::jmp_buf Jump;
};

[[noreturn]] void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->Jump, 1); }
// Level -1 is a warning about the data (cut short, corrupt); higher levels only trace.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0) JpegFail(info);
}
void JpegQuiet(j_common_ptr) {}

// A row of CMYK as Adobe writes it (inverted) or plainly, made RGB in place.
void CmykToRgb(uint8_t* pixels, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        const uint8_t* p = pixels + size_t(x) * 4;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        uint8_t* q = pixels + size_t(x) * 3;
        q[0] = static_cast<uint8_t>(c * k / 255);
        q[1] = static_cast<uint8_t>(m * k / 255);
        q[2] = static_cast<uint8_t>(y * k / 255);
    }
}

// libjpeg shrinks while it decodes (by 2, 4 or 8): the largest shrink that still leaves the sample its pixels.
unsigned ShrinkFor(uint64_t width, uint64_t height) {
    const uint64_t wanted = uint64_t{PictureSampleSide} * PictureSampleSide;
    unsigned denom = 1;
    while (denom < 8 && (width / (denom * 2)) * (height / (denom * 2)) >= wanted) denom *= 2;
    return denom;
}

bool ReadJpeg(const std::string* bytes, PictureSample* out, std::vector<uint8_t>* row, PictureProblem* problem) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegFail;
    error.Manager.emit_message = JpegMessage;
    error.Manager.output_message = JpegQuiet;
    if (setjmp(error.Jump)) {
        const int code = error.Manager.msg_code;
        if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY || code == JERR_IMAGE_TOO_BIG)
            *problem = PictureProblem::TooLarge;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = MaxJpegMemory;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(&info, TRUE);
    if (uint64_t{info.image_width} * info.image_height > MaxPicturePixels) {
        *problem = PictureProblem::TooLarge;
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = ShrinkFor(info.image_width, info.image_height);
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), channels = info.output_components;
    if (channels != (cmyk ? 4 : 3)) JpegFail(reinterpret_cast<j_common_ptr>(&info));
    out->Width = static_cast<int>(info.image_width);
    out->Height = static_cast<int>(info.image_height);
    const int step = SampleStep(info.output_width, info.output_height);
    row->resize(size_t(width) * channels);
    while (info.output_scanline < info.output_height) {
        const JDIMENSION y = info.output_scanline;
        JSAMPROW rows[1] = {row->data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) JpegFail(reinterpret_cast<j_common_ptr>(&info));
        if (y % static_cast<JDIMENSION>(step) != 0) continue;
        if (cmyk) CmykToRgb(row->data(), width, info.saw_Adobe_marker);
        SampleRow(row->data(), width, 3, step, out->Rgb);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool StartsWith(const std::string& bytes, const char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}
}  // namespace

PictureProblem SamplePicture(const std::string& bytes, PictureSample& out) {
    PictureSample sample;
    std::vector<uint8_t> row;
    PictureProblem problem = PictureProblem::Damaged;
    bool read = false;
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) {
        PngByteSource source{&bytes};
        std::vector<png_bytep> rows;
        read = ReadPng(&source, &sample, &row, &rows, &problem);
    } else if (StartsWith(bytes, "\xff\xd8\xff", 3)) {
        read = ReadJpeg(&bytes, &sample, &row, &problem);
    } else {
        return PictureProblem::NotAPicture;
    }
    if (!read) return problem;
    if (sample.Rgb.empty()) return PictureProblem::NoColours;
    out = std::move(sample);
    return PictureProblem::None;
}

const char* PictureProblemText(PictureProblem problem) {
    switch (problem) {
        case PictureProblem::None: return "";
        case PictureProblem::NotAPicture: return "not a PNG or JPEG picture";
        case PictureProblem::Damaged: return "the picture is damaged or cut short";
        case PictureProblem::TooLarge: return "the picture is too large (at most 100 million pixels)";
        case PictureProblem::NoColours: return "the picture has no colours (every pixel is transparent)";
    }
    return "";
}

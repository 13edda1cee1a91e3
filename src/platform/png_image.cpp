// png_image.cpp — PNG encoding and decoding through libpng in memory, so a file is written whole or not at all and
// read only once it is known to be complete.
#include "platform/png_image.h"

#include "platform/png_memory.h"

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void FlushNothing(png_structp) {}


void CollectText(png_structp png, png_infop info, const std::string& keyword, std::string& text) {
    png_textp chunks = nullptr;
    const int count = png_get_text(png, info, &chunks, nullptr);
    for (int i = 0; i < count; ++i)
        if (keyword == chunks[i].key) text.assign(chunks[i].text, chunks[i].text_length);
}


// The libpng calls of one encoding. libpng reports errors by longjmp back to the setjmp here, so this frame holds
// nothing that needs a destructor or that changes after the setjmp; what it fills belongs to the caller.
bool WritePng(int width, int height, const std::vector<uint8_t>* rgb, std::string* bytes, std::string* key,
              std::string* value) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!key->empty()) {
        png_text chunk{};
        chunk.compression = PNG_TEXT_COMPRESSION_zTXt;
        chunk.key = key->data();
        chunk.text = value->data();
        chunk.text_length = value->size();
        png_set_text(png, info, &chunk, 1);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb->data() + static_cast<size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The libpng calls of one decoding, kept apart from the caller's objects for the same reason as WritePng.
bool ReadPng(PngByteSource* source, const std::string* keyword, DecodedPng* decoded, std::vector<png_bytep>* rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, source, TakePngBytes);
    png_set_user_limits(png, MaxDecodedSide, MaxDecodedSide);
    png_read_info(png, info);
    // Every colour type becomes 8-bit RGB without alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    decoded->Width = static_cast<int>(png_get_image_width(png, info));
    decoded->Height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != static_cast<size_t>(decoded->Width) * 3) png_error(png, "unexpected layout");
    decoded->Rgb.resize(static_cast<size_t>(decoded->Width) * decoded->Height * 3);
    rows->resize(static_cast<size_t>(decoded->Height));
    for (size_t y = 0; y < rows->size(); ++y)
        (*rows)[y] = decoded->Rgb.data() + y * static_cast<size_t>(decoded->Width) * 3;
    png_read_image(png, rows->data());
    png_read_end(png, info);
    CollectText(png, info, *keyword, decoded->Text);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
}  // namespace

bool EncodePng(int width, int height, const std::vector<uint8_t>& rgb, std::string& out, const std::string& keyword,
               const std::string& text) {
    if (width < 1 || height < 1 || rgb.size() != static_cast<size_t>(width) * height * 3) return false;
    if (keyword.size() > 79) return false;
    std::string bytes, key = keyword, value = text;  // libpng takes the text chunk's words as non-const
    if (!WritePng(width, height, &rgb, &bytes, &key, &value)) return false;
    out.swap(bytes);
    return true;
}

bool DecodePng(const std::string& bytes, const std::string& keyword, DecodedPng& out) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) return false;
    PngByteSource source{&bytes};
    DecodedPng decoded;
    std::vector<png_bytep> rows;
    if (!ReadPng(&source, &keyword, &decoded, &rows)) return false;
    out = std::move(decoded);
    return true;
}

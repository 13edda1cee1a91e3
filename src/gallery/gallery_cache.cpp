// gallery_cache.cpp — key, lookup, store and trim. Files are read through ReadWholeFile (regular files only, never
// blocking, size-limited) and written through a temporary name that is renamed over the old file.
#include "gallery/gallery_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/cache_files.h"
#include "platform/files.h"
#include "platform/fnv1a.h"
#include "platform/folders.h"
#include "platform/png_image.h"
#include "render/render_job.h"
#include "render/scene.h"

uint64_t GalleryCacheCapBytes = 64ull * 1024 * 1024;

namespace {
constexpr const char* KeyChunk = "Velmora key";
// Records of the first form also kept failures that were not the texture's (a render ended by a signal): they are
// dropped when looked at, and the texture rendered again.
constexpr const char* FailureHeader = "Velmora render failure 2\n";
constexpr const char* FirstFailureHeader = "Velmora render failure\n";
constexpr size_t MaxCacheFileBytes = 1024 * 1024;
// A different picture of the same texture (a new scene or size, another renderer) must never be taken for it.
constexpr const char* KeyVersion = "Velmora gallery picture 1\n";

std::string PathOf(const std::string& fileName) { return GalleryCacheFolder() + "/" + fileName; }

std::string FailureFileName(const std::string& key) {
    std::string name = PictureFileName(key);
    return name.substr(0, name.size() - 4) + ".failed";
}

bool Store(const std::string& fileName, const std::string& content) {
    const std::string folder = GalleryCacheFolder();
    return !folder.empty() && MakeFolders(folder) && ReplaceFile(folder + "/" + fileName, content);
}
}  // namespace

std::string GalleryCacheFolder() {
    const std::string home = UserCacheHome();
    return home.empty() ? "" : home + "/velmora";
}

std::string RendererStamp() {
    struct stat info;
    if (RendererPath.empty() || stat(RendererPath.c_str(), &info) != 0) return "";
    return RendererPath + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

std::string PictureKey(const std::string& textureText, const std::string& rendererStamp) {
    return std::string(KeyVersion) + "renderer " + rendererStamp + "\nsize " + std::to_string(GalleryPictureSize) +
           "x" + std::to_string(GalleryPictureSize) + "\n" +
           PreviewSceneText(PreviewShape::Sphere, PreviewBackdrop::Wall) + textureText;
}

std::string PictureFileName(const std::string& key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.png", static_cast<unsigned long long>(Fnv1a(key)));
    return name;
}

CacheLookup LookUpPicture(const std::string& key, RgbImage& image, std::string& reason) {
    if (GalleryCacheFolder().empty()) return CacheLookup::Miss;
    std::string bytes;
    DecodedPng png;
    const std::string picture = PathOf(PictureFileName(key));
    if (ReadWholeFile(picture, MaxCacheFileBytes, bytes) == FileResult::Ok && DecodePng(bytes, KeyChunk, png) &&
        png.Text == key && png.Width == GalleryPictureSize && png.Height == GalleryPictureSize) {
        image.Width = png.Width, image.Height = png.Height;
        image.Pixels = std::move(png.Rgb);
        TouchFile(picture);
        return CacheLookup::Picture;
    }
    const std::string failure = PathOf(FailureFileName(key));
    if (ReadWholeFile(failure, MaxCacheFileBytes, bytes) != FileResult::Ok) return CacheLookup::Miss;
    if (bytes.rfind(FirstFailureHeader, 0) == 0) RemoveFile(failure);
    if (bytes.rfind(FailureHeader, 0) != 0) return CacheLookup::Miss;
    const size_t end = bytes.find('\n', std::string(FailureHeader).size());
    if (end == std::string::npos || bytes.compare(end + 1, std::string::npos, key) != 0) return CacheLookup::Miss;
    reason = bytes.substr(std::string(FailureHeader).size(), end - std::string(FailureHeader).size());
    TouchFile(failure);
    return CacheLookup::Failed;
}

bool StorePicture(const std::string& key, const RgbImage& image) {
    std::string png;
    if (!EncodePng(image.Width, image.Height, image.Pixels, png, KeyChunk, key) || !Store(PictureFileName(key), png))
        return false;
    // A failure kept for the key (by a version that kept more than the texture's own) is wrong now.
    RemoveFile(PathOf(FailureFileName(key)));
    return true;
}

bool StoreFailure(const std::string& key, const std::string& reason) {
    return Store(FailureFileName(key), FailureHeader + reason + "\n" + key);
}

void TrimCache() {
    const std::string folder = GalleryCacheFolder();
    if (folder.empty()) return;
    std::vector<FileStamp> files = ListRegularFiles(folder);
    uint64_t total = 0;
    for (const FileStamp& f : files) total += f.Bytes;
    std::sort(files.begin(), files.end(),
              [](const FileStamp& a, const FileStamp& b) { return a.ModifiedNs < b.ModifiedNs; });
    for (size_t i = 0; i < files.size() && total > GalleryCacheCapBytes; ++i)
        if (RemoveFile(folder + "/" + files[i].Name)) total -= files[i].Bytes;
}

// gallery_listing.cpp — a folder's textures read as "Load" reads them: every file through ReadWholeFile (regular files
// only, never blocking, within the readers' size limits), every texture checked whole before it is listed.
#include "gallery/gallery_listing.h"

#include <algorithm>
#include <chrono>

#include "output/include_reader.h"
#include "output/texture_file.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsTextureFile(const std::string& name) { return HasExtension(name, ".vtx"); }
bool IsIncludeFile(const std::string& name) { return HasExtension(name, ".inc"); }

// -1, 0 or 1 as a compares with b, letter case aside.
int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Why a file could not be read at all, in a few words.
std::string ReadFailure(FileResult result) {
    switch (result) {
        case FileResult::NotFound: return "no such file";
        case FileResult::NotAFile: return "not a regular file";
        case FileResult::TooLarge: return "too large";
        default: return FileFailureReason();
    }
}

// "" when the file was read as a texture source, else why not.
std::string ReadTextureFile(GalleryListing& listing, const std::string& file) {
    const std::string base = file.substr(0, file.size() - 4);
    if (base.empty()) return "no name before .VTX";
    std::string text;
    TextureSnapshot texture;
    const FileResult read = ReadWholeFile(listing.Folder + "/" + file, MaxTextureFileBytes, text);
    if (read != FileResult::Ok) return ReadFailure(read);
    if (!ParseTextureFile(text, texture)) return "damaged";
    listing.Entries.push_back({base, file, texture});
    return "";
}

std::string ReadIncludeFile(GalleryListing& listing, const std::string& file) {
    std::string text;
    const FileResult read = ReadWholeFile(listing.Folder + "/" + file, MaxIncludeFileBytes, text);
    if (read != FileResult::Ok) return ReadFailure(read);
    const IncludeContents contents = ReadIncludeTextures(text);
    if (contents.Textures.empty()) return "no texture in Velmora's form";
    listing.TexturesLeftOut += contents.Unreadable;
    if (contents.Unreadable > 0)
        listing.LeftOut.push_back(file + ": " + std::to_string(contents.Unreadable) +
                                  (contents.Unreadable == 1 ? " texture" : " textures") + " in another form");
    // A name declared again stands for its last declaration, as "Load" and POV-Ray take it.
    for (const IncludeTexture& t : contents.Textures)
        if (FindIncludeTexture(contents.Textures, t.Name) == &t) listing.Entries.push_back({t.Name, file, t.Texture});
    return "";
}
}  // namespace

bool ListedBefore(const GalleryEntry& a, const GalleryEntry& b) {
    if (const int c = CompareNoCase(a.Name, b.Name)) return c < 0;
    if (const int c = CompareNoCase(a.File, b.File)) return c < 0;
    if (a.Name != b.Name) return a.Name < b.Name;
    return a.File < b.File;
}

void StartListing(GalleryListing& listing, const std::string& folder) {
    listing = GalleryListing{};
    listing.Folder = folder;
    std::vector<std::string> names;
    listing.FolderRead = ListFolder(folder, names);
    for (const std::string& name : names)
        if (IsTextureFile(name) || IsIncludeFile(name)) listing.Files.push_back(name);
    std::sort(listing.Files.begin(), listing.Files.end());
}

void ContinueListing(GalleryListing& listing, int budgetMs) {
    if (listing.Done) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
    while (listing.FilesRead < listing.Files.size()) {
        const std::string& file = listing.Files[listing.FilesRead++];
        const std::string why = IsTextureFile(file) ? ReadTextureFile(listing, file) : ReadIncludeFile(listing, file);
        // A folder named like a texture file is no file to count.
        if (!why.empty() && !IsFolderPath(listing.Folder + "/" + file)) {
            ++listing.FilesLeftOut;
            listing.LeftOut.push_back(file + ": " + why);
        }
        if (std::chrono::steady_clock::now() >= until) return;
    }
    std::sort(listing.Entries.begin(), listing.Entries.end(), ListedBefore);
    listing.Done = true;
}

std::string CollectionFolder() {
    const std::string exe = ExecutableFolder();
    if (exe.empty()) return "";
    for (const std::string& folder : {exe + "/collection", exe + "/../share/velmora/collection"})
        if (IsFolderPath(folder)) return folder;
    return "";
}

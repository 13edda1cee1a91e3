// gallery_listing.h — the textures a folder holds, as the gallery lists them: every texture file (named by its base
// name) and every texture of every include file there, whatever the letter case of the names, sorted by name.
// The folder's names are read at once; the files are read a few at a time, so a large folder never holds the
// screen up.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "editor/texture_snapshot.h"

struct GalleryEntry {
    std::string Name;  // a texture file's base name, or the name an include file declares
    std::string File;  // the file's name inside the folder
    TextureSnapshot Texture;
};

struct GalleryListing {
    std::string Folder;
    bool FolderRead = false;            // false: the folder itself could not be read
    std::vector<GalleryEntry> Entries;  // in order once Done
    int FilesLeftOut = 0;               // texture and include files that cannot be opened
    int TexturesLeftOut = 0;            // texture declarations in another form, in include files that can
    std::vector<std::string> LeftOut;   // one line per file left out or read in part: "BAD.VTX: damaged"
    std::vector<std::string> Files;     // the texture and include files found, read in this order
    size_t FilesRead = 0;
    bool Done = false;
};

// Called when a source is first shown: the folder's texture and include file names; nothing is opened yet.
void StartListing(GalleryListing& listing, const std::string& folder);
// Called on every pass until Done: reads files until about budgetMs milliseconds of real time have passed (at least
// one file), then, once every file is read, sorts the entries.
void ContinueListing(GalleryListing& listing, int budgetMs);
// Sorted by name ignoring letter case; equal names by file name the same way, then as spelled.
bool ListedBefore(const GalleryEntry& a, const GalleryEntry& b);
// The folder of the collection shipped with the program, beside the executable in a build tree or under
// share/velmora/ of the prefix it is installed in; "" when neither holds it.
std::string CollectionFolder();


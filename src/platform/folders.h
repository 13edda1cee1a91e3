// folders.h — folders as the gallery sees them: the names a folder holds, the program's own folder, the user's cache
// folder, and folders made on the way to a path. Nothing here opens a file.
#pragma once
#include <string>
#include <vector>

// Called by the gallery's listing: the names in folder (without "." and ".."), in no particular order, read from
// the folder alone; false when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);
// Called by the gallery's listing: true when path is a folder (through links); nothing is opened.
bool IsFolderPath(const std::string& path);
// Called by the gallery to find the shipped collection: the folder of the running executable; "" when unknown.
std::string ExecutableFolder();
// Called by the gallery's cache: $XDG_CACHE_HOME, else $HOME/.cache; only absolute paths count; "" when neither.
std::string UserCacheHome();
// Called by the gallery's cache before it writes: path and every missing folder above it made (new ones 0700);
// false when path is not a folder afterwards.
bool MakeFolders(const std::string& path);

// folders.h — folders as the gallery and the recovery see them: the names a folder holds, the program's own folder,
// the user's cache, state and config folders, and folders made on the way to a path. Nothing here opens a file.
#pragma once
#include <string>
#include <vector>

// Called by the gallery's listing: the names in folder (without "." and ".."), in no particular order, read from
// the folder alone; false when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);
// Called by the gallery's listing and the command line: true when name ends in extension (".inc"), whatever the
// letter case.
bool HasExtension(const std::string& name, const std::string& extension);
// Called by the gallery's listing: true when path is a folder (through links); nothing is opened.
bool IsFolderPath(const std::string& path);
// Called by the gallery to find the shipped collection: the folder of the running executable; "" when unknown.
std::string ExecutableFolder();
// Called by the gallery's cache: $XDG_CACHE_HOME, else $HOME/.cache; only absolute paths count; "" when neither.
std::string UserCacheHome();
// Called by the recovery: $XDG_STATE_HOME, else $HOME/.local/state, as UserCacheHome.
std::string UserStateHome();
// Called by the view settings: $XDG_CONFIG_HOME, else $HOME/.config, as UserCacheHome.
std::string UserConfigHome();
// Called by the gallery's cache and the recovery before they write: path and every missing folder above it made
// (new ones 0700); false when path is not a folder afterwards, with the first reason met in error when given.
bool MakeFolders(const std::string& path, std::string* error = nullptr);

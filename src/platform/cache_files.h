// cache_files.h — files that may be dropped at any time (the gallery's pictures): replaced through a temporary name,
// listed with their size and date, dated anew, removed. A link or anything else at a path is replaced, never followed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Called by the gallery's cache: content into path through a fresh temporary file in the same folder, renamed over
// whatever is there; false, with nothing left behind, when it cannot be.
bool ReplaceFile(const std::string& path, const std::string& content);

struct FileStamp {
    std::string Name;
    uint64_t Bytes = 0;
    int64_t ModifiedNs = 0;  // nanoseconds since the epoch
};
// Called by the cache's trim: the regular files of folder (links and everything else left aside) with size and date.
std::vector<FileStamp> ListRegularFiles(const std::string& folder);
// Called by the gallery's cache on a hit: the file's modification time set to now, so the trim drops it last.
void TouchFile(const std::string& path);
// Called by the cache's trim: removes the name (a link itself, not what it points to); false when it cannot.
bool RemoveFile(const std::string& path);

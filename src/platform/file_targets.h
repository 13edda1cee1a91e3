// file_targets.h — where a write lands and whether it may: links followed to their file, the replace rule,
// Velmora's own temporary names, and the clean-up of those left behind by processes that ended.
#pragma once
#include <sys/stat.h>

#include <string>

// Called by the file services to split a path: the folder part ("." when there is none) and the last name.
std::string ParentFolder(const std::string& path);
std::string BaseName(const std::string& path);

// Called by every write and by the replace question: follows links from name to the path that is written,
// which need not exist yet. False for a loop, an unreadable link, or a part of the way that is no folder.
bool ResolveWriteTarget(const std::string& name, std::string& target);

// Called by the writes before they touch an existing file: true when the user could write it in place.
bool MayReplace(const std::string& path, const struct stat& info);

// Called by the writes: creates the new, empty file ".NAME.<pid>.<n><suffix>" beside path; its descriptor or -1.
int CreateSibling(const std::string& path, const char* suffix, std::string& created);

// Called by the writes before they create anything in a folder: removes the temporary files that Velmora
// processes no longer running left there. Nothing that does not match that pattern is ever removed.
void RemoveLeftoverTemporaries(const std::string& folder);

// owned_folder.h — folders that belong to one running program: the owner holds a lock on a marker file inside for
// the folder's whole life, so anyone can tell at any time whether the owner still runs. A lock ends with its
// holder however it ends, which a process number (reused by the system) cannot promise.
#pragma once
#include <string>
#include <vector>

// Called by MakeTempFolder and the recovery: makes parent/prefixXXXXXX (mode 0700) with its marker locked; "" with
// the reason in error when it cannot.
std::string MakeOwnedFolder(const std::string& parent, const std::string& prefix, std::string& error);
// Called by whoever claimed or made the folder: removes it with everything in it and lets its lock go.
void RemoveOwnedFolder(const std::string& path);
// Called when the folder is to outlive this program (unsaved work kept for the next start): lets its lock go and
// leaves it as a program that ended would.
void ReleaseOwnedFolder(const std::string& path);
// Called at start: the folders of parent named prefix... whose owner no longer runs (ours, never another user's
// or a running program's), each claimed with its lock so that no other starting program takes it at the same
// time. The caller removes or releases every one.
std::vector<std::string> ClaimOrphanedFolders(const std::string& parent, const std::string& prefix);

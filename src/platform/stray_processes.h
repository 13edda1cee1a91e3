// stray_processes.h — processes started for a private folder that outlive the child the program knows: what a
// renderer's wrapper script started as its own child, or what left the child's process group. Each child carries
// its folder in its environment, and its group is noted in the folder, so that whoever removes the folder (the
// program at its end, or the next start for a program that died) can find them and end them. Used by process.cpp.
#pragma once
#include <string>

// The variable every child finds its working folder in, passed on to whatever it starts.
constexpr const char* FolderVariable = "VELMORA_FOLDER";

// Called by StartProcess for a child working inside a private folder: its process group noted in that folder.
void NoteProcessGroup(const std::string& privateFolder, int group);
// Called before a private folder is removed: ends every process of this user still working for it, that is whose
// environment names the folder (or a folder inside it), or that belongs to a group noted there and works inside
// it. No other process is ever signalled.
void EndStrayProcesses(const std::string& privateFolder);

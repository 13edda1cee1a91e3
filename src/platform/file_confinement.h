// file_confinement.h — a child process kept to the files it is meant to touch: it may read (and run programs from)
// some folders, read and write others, and nothing else. Built on the kernel's Landlock, which any unprivileged
// process may apply to itself; on a kernel without it the child runs unconfined, as every program there does.
#pragma once
#include <string>
#include <vector>

struct FileConfinement {
    bool On = false;
    std::vector<std::string> Readable;  // folders or files: read and executed, never changed
    std::vector<std::string> Writable;  // folders: anything inside them
};

// Called by tests and the README's claims: the Landlock version the kernel offers (0: none, confinement is off).
int FileConfinementVersion();
// Called by StartProcess in the child, between fork and exec: system calls only, nothing that allocates. Paths that
// do not exist are passed over. False (errno set) when the kernel offers confinement and applying it failed; the
// child must then not run its program.
bool ConfineChildFiles(const FileConfinement& confinement);

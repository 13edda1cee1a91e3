// file_result.h — how a read or write of the file services ended, and the faults a test may make one meet.
#pragma once

enum class FileResult { Ok, NotFound, NotAFile, TooLarge, Failed };

// Fault injection for tests: fail the next write after this many bytes of its content, or at the rename.
struct FileFaults {
    long FailWriteAfterBytes = -1;  // -1: no fault
    bool FailRename = false;
};
extern FileFaults InjectedFileFaults;

#include "support/fifo_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

// A non-blocking open for writing succeeds only while a reader holds the FIFO open; a reader blocked in its
// open is released by it and then reads end-of-file. Once something else stands at the path (a test may replace
// the FIFO), opening it says nothing about readers.
FifoGuard::FifoGuard(const std::string& path) : path_(path) {
    watcher_ = std::thread([this] {
        while (!done_) {
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                struct stat info;
                if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) opened_ = true;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

FifoGuard::~FifoGuard() {
    done_ = true;
    watcher_.join();
}

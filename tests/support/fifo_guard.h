// fifo_guard.h — notices a reader opening a FIFO and frees it, so a blocking open fails a test instead of hanging it.
#pragma once
#include <atomic>
#include <string>
#include <thread>

struct FifoGuard {
    // Watches the FIFO at path from a thread of its own until destroyed.
    explicit FifoGuard(const std::string& path);
    ~FifoGuard();
    // True once anyone held the FIFO open for reading while it was watched.
    bool Opened() const { return opened_; }

private:
    std::string path_;
    std::atomic<bool> opened_{false}, done_{false};
    std::thread watcher_;
};

// background_write.cpp — the writer thread. It starts with the first content handed over and is joined at exit; a
// child forked meanwhile (a renderer before its exec, a test's child) starts afresh with a writer of its own, as
// the thread does not go with it.
#include "platform/background_write.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/file_targets.h"
#include "platform/files.h"

namespace {
struct Writer {
    std::mutex Lock;
    std::condition_variable Wake, Done;
    std::string Path;
    std::function<std::string()> Make;
    bool Pending = false, Busy = false, Stopping = false;
    std::string Failure;
    std::atomic<bool> Failed{false};
    std::thread Thread;
};

// Made at the first write, and ended once its thread is joined at exit.
Writer* Current = nullptr;
Writer* LeftByFork = nullptr;  // a forked child's copy of its parent's writer, whose thread it does not have

void Work(Writer* w) {
    for (;;) {
        std::unique_lock<std::mutex> hold(w->Lock);
        w->Wake.wait(hold, [w] { return w->Pending || w->Stopping; });
        if (!w->Pending) return;
        std::function<std::string()> make = std::move(w->Make);
        const std::string path = w->Path;
        w->Pending = false;
        w->Busy = true;
        hold.unlock();
        const std::string content = make();
        // No fault a test armed for the program's own writes is played here.
        const bool written = WriteTarget(path, content, false, FileFaults{}) == FileResult::Ok;
        const std::string why = written ? "" : FileFailureReason();
        hold.lock();
        w->Failure = why;
        w->Failed = !written;
        w->Busy = false;
        w->Done.notify_all();
    }
}

void StopWriter() {
    Writer* w = Current;
    if (!w) return;
    {
        std::lock_guard<std::mutex> hold(w->Lock);
        w->Stopping = true;
    }
    w->Wake.notify_all();
    w->Thread.join();
    Current = nullptr;
    delete w;
}

// Around a fork: the lock is held so that the child's copy is consistent; the child then forgets the writer, whose
// thread it does not have.
void BeforeFork() {
    if (Current) Current->Lock.lock();
}
void AfterForkInParent() {
    if (Current) Current->Lock.unlock();
}
void AfterForkInChild() {
    if (Current) Current->Lock.unlock();
    LeftByFork = Current;
    Current = nullptr;
}

Writer& TheWriter() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
        std::atexit(StopWriter);
    }
    if (!Current) {
        Current = new Writer;
        Current->Thread = std::thread(Work, Current);
    }
    return *Current;
}
}  // namespace

void WriteInBackground(const std::string& path, std::function<std::string()> make) {
    Writer& w = TheWriter();
    {
        std::lock_guard<std::mutex> hold(w.Lock);
        w.Path = path;
        w.Make = std::move(make);
        w.Pending = true;
    }
    w.Wake.notify_one();
}

bool FinishBackgroundWrites() {
    if (!Current) return true;
    Writer& w = *Current;
    std::unique_lock<std::mutex> hold(w.Lock);
    w.Done.wait(hold, [&w] { return !w.Pending && !w.Busy; });
    return w.Failure.empty();
}

std::string BackgroundWriteFailure() {
    if (!Current || !Current->Failed) return "";
    std::lock_guard<std::mutex> hold(Current->Lock);
    return Current->Failure;
}

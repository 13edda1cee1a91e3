// background_write.h — one file kept current off the caller's path: a thread of its own makes the file's bytes and
// writes them atomically, always the newest content handed over; content replaced before its turn is never written.
#pragma once
#include <functional>
#include <string>

// Called by the recovery after a change: the content for path, made by make() on the writer's thread (make owns
// everything it reads); returns at once.
void WriteInBackground(const std::string& path, std::function<std::string()> make);
// Called before the file is kept or removed for good: waits until everything handed over is written; false when the
// last write failed.
bool FinishBackgroundWrites();
// Called by the recovery on every wait: why the last write failed; "" when it succeeded or none was made yet.
std::string BackgroundWriteFailure();

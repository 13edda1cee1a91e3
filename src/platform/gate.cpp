// gate.cpp — the gate as a FIFO. A reader opened without blocking lets a waiting writer's open return; poll reports a
// hang-up once a writer that came after that open has closed its end again.
#include "platform/gate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool MakeGate(const std::string& path, std::string& error) {
    if (mkfifo(path.c_str(), 0600) == 0) return true;
    error = "cannot make " + path + ": " + std::strerror(errno);
    return false;
}

int OpenGate(const std::string& path) { return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

bool GatePassed(int gate, int waitMs) {
    pollfd p{gate, POLLIN, 0};
    int n;
    do n = poll(&p, 1, waitMs);
    while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void CloseGate(int gate) {
    if (gate >= 0) close(gate);
}

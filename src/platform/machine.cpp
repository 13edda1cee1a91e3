// machine.cpp — the processor count from sysconf.
#include "platform/machine.h"

#include <unistd.h>

int ProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : static_cast<int>(count);
}

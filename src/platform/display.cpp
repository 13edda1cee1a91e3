// display.cpp — the display request record, shared by the program's entry and the backends.
#include "platform/display.h"

DisplayRequest RequestedDisplay;

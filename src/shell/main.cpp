// main.cpp — program entry: no arguments, no configuration.
#include "shell/startup.h"

int main() { RunVelmora(); }

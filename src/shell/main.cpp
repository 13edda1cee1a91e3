// main.cpp — program entry: no arguments, no configuration.
#include "preview/preview.h"
#include "shell/startup.h"

int main() {
    PreviewEnabled = true;
    RunVelmora();
}

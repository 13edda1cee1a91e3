// main.cpp — program entry: the live preview on (only the real program renders), then the editor.
#include "preview/preview.h"
#include "shell/startup.h"

int main() {
    PreviewEnabled = true;
    RunVelmora();
}

// gate.h — a named pipe that a child process stops at: it opens the pipe for writing, which waits until the program
// opens it for reading. The warm renderers keep POV-Ray waiting this way and let it go on with a picture to render.
#pragma once
#include <string>

// Called when a renderer is set up: the pipe at path, readable and writable by the user only; false with the reason.
bool MakeGate(const std::string& path, std::string& error);
// Called to let the child go on: a child waiting at the gate goes on at once, one that comes later passes straight
// through while it stays open. Answers the open gate, or -1.
int OpenGate(const std::string& path);
// Called while the gate is open: true once a child has passed it (opened its end and closed it again); waits up to
// waitMs for that.
bool GatePassed(int gate, int waitMs = 0);
// Called once the child passed: the next child to come waits again.
void CloseGate(int gate);

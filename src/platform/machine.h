// machine.h — what the machine offers for work in the background.
#pragma once

// Called by the gallery when it starts its renders: the processors online now (at least 1).
int ProcessorCount();

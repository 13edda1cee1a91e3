// new_texture.h — a texture started afresh.
#pragma once

// The "New" action and the last step of start-up: colour map reset, defaults, fields refreshed.
void NewTexture();

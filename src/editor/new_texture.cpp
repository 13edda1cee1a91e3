// new_texture.cpp — a texture started afresh: the colour map first, then every value and its field.
#include "editor/new_texture.h"

#include "editor/color_map.h"
#include "editor/texture_params.h"

void NewTexture() {
    ResetColorMap();
    ResetParams();
    RefreshFields();
}

// include_load.h — "Load" of an include file NAME.INC when there is no NAME.VTX.
#pragma once
#include <string>

// Called by LoadCommand when the texture file it was asked for does not exist: when NAME.INC does, loads a
// texture from it (asking "Texture name?" when it holds several) and answers true; false when there is none.
bool LoadIncludeInstead(const std::string& textureFileName);

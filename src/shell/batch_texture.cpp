// batch_texture.cpp — the texture file of a batch run, checked as "Load" and "Gen" check it.
#include "shell/batch_texture.h"

#include <cstdio>

#include "output/generate.h"
#include "shell/start_target.h"

bool TakeBatchTexture(const std::string& path, std::string& error) {
    TextureSnapshot texture;
    if (!ReadTextureArgument(path, texture, error)) return false;
    ApplyTexture(texture);
    if (OnlyOneNormal()) return true;
    error = path + ": Only one Normal allowed!";
    return false;
}

int BatchFailure(const std::string& line) {
    std::fprintf(stderr, "velmora: %s\n", line.c_str());
    return 1;
}

// declaration_writer.h — a texture as one POV-Ray #declare, in its fixed line layout.
#pragma once
#include <string>

#include "editor/texture_snapshot.h"

// Appends two empty lines and the declaration of the current texture under name; every line ends in CR LF.
// The name is written unchanged, whatever it holds.
void WriteTextureDeclaration(std::string& out, const std::string& name);
// The same for any texture: a listed one that is not being edited (the gallery's pictures).
void WriteTextureDeclaration(std::string& out, const std::string& name, const TextureSnapshot& texture);
// The declaration of a texture under an empty name: what breeding compares to tell variations apart.
std::string WrittenTexture(const TextureSnapshot& texture);

// declaration_writer.h — the texture being edited as one POV-Ray #declare, in its fixed line layout.
#pragma once
#include <string>

// Appends two empty lines and the declaration of the current texture under name; every line ends in CR LF.
// The name is written unchanged, whatever it holds.
void WriteTextureDeclaration(std::string& out, const std::string& name);

// generate.h — "Gen" and "Append": ask in "General" for file, texture name and mandel count, then write NAME.INC.
#pragma once
#include <string>

void GenerateTexture();
void AppendTexture();
bool OnlyOneNormal();
bool FileExists(const std::string& name);
bool AskReplace();
void AskMandelValue();

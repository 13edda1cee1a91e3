// vary_change.h — what a variation changed, in the words of the editor's own buttons.
#pragma once
#include <string>

#include "editor/vary_settings.h"

struct ChangeWords {
    // The pattern, each value whose line is written with its old and new text ("P_Turb Omega 0.50->0.62"), the
    // colour entries shown that changed ("colours 3, 7"), or a whole part taken from a donor ("finish from GOLD").
    std::string Change;
    // The parts that changed, in a few words ("pattern, colours"; "normal from BURLAP").
    std::string Summary;
};

// What the child changed of the parent; borrowed is the part taken from the donor, VaryPartCount when none was.
ChangeWords DescribeChange(const TextureSnapshot& parent, const TextureSnapshot& child, VaryPart borrowed,
                           const std::string& donor);

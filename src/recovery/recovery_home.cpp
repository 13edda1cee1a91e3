// recovery_home.cpp — the recovery's folder under the state home, and the folder an unanswered offer holds.
#include "recovery/recovery_home.h"

#include "platform/folders.h"
#include "platform/owned_folder.h"

bool RecoveryEnabled = false;

namespace {
// The folder whose question is up; a run of the program that stops there (tests) lets go of it at the next start.
std::string Offering;
}  // namespace

std::string RecoveryHome() {
    const std::string state = UserStateHome();
    return state.empty() ? "" : state + "/velmora";
}

void HoldOfferedFolder(const std::string& folder) { Offering = folder; }

void LetGoOfUnansweredOffer() {
    if (Offering.empty()) return;
    ReleaseOwnedFolder(Offering);
    Offering.clear();
}

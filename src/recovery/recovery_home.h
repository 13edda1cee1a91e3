// recovery_home.h — where recovery files live: $XDG_STATE_HOME/velmora/ (~/.local/state/velmora/ by default), one
// folder per editor, and the folder an offer holds while its question is up.
#pragma once
#include <string>

// Off unless the real program's start-up (or a test) turns it on.
extern bool RecoveryEnabled;

constexpr const char* RecoveryFolderPrefix = "editor-";
constexpr const char* RecoveryFileName = "recovery.txt";
// Said once in "General" when the recovery file cannot be written; the editor goes on without it.
constexpr const char* RecoveryOffMessage = "Cannot write recovery file!";

// $XDG_STATE_HOME/velmora, else $HOME/.local/state/velmora; "" when neither names an absolute folder.
std::string RecoveryHome();

// Called by the offer while its question is up: the folder it holds ("" once answered).
void HoldOfferedFolder(const std::string& folder);
// Called when recovery starts: an offer whose question never got its answer in an earlier run of this process
// (tests) lets go of the folder it offered.
void LetGoOfUnansweredOffer();

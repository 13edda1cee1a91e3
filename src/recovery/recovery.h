// recovery.h — nothing lost in a crash: the texture being edited, its entry and its history live in a recovery file
// in this editor's own folder under $XDG_STATE_HOME/velmora/ (~/.local/state/velmora/ by default), written off the
// pointer loop's path within moments of every change and before every prompt. A clean exit removes it unless the
// texture holds unsaved work; the next start offers what an editor that no longer runs left unsaved.
#pragma once
#include "recovery/recovery_home.h"
#include "recovery/recovery_keep.h"
#include "recovery/recovery_offer.h"

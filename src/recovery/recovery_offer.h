// recovery_offer.h — at start, the unsaved texture of an editor that no longer runs, offered in "General".
#pragma once

// Called by start-up after StartRecovery: offers the newest unsaved texture of an editor that no longer runs.
void OfferRecovery();

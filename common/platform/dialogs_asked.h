#pragma once
// A count of the dialogs asked through platform::AskUser (dialogs.h).

namespace platform {

// How many dialogs AskUser has asked since the program started (a caller
// compares two readings to learn whether something asked the user).
int DialogsAsked();

}  // namespace platform

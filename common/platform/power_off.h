#pragma once
// Switching the computer off at the end of the program: the desktop session
// is asked to power off through logind on the system bus
// (org.freedesktop.login1.Manager.PowerOff), allowing logind to ask the user
// for authorisation (a password dialog of the desktop). The request goes
// through a replaceable handler, so that tests never switch anything off.

#include <functional>

namespace platform {

// Asks for the power-off and waits for logind's answer. True when logind
// accepted; false when it refused, the user did not authorise it, or there
// is no system bus or no logind.
bool RequestPowerOff();

// Installs a replacement for the request (an empty one restores the real
// request) and returns the previous one.
using PowerOffHandler = std::function<bool()>;
PowerOffHandler SetPowerOffHandler(PowerOffHandler handler);

}  // namespace platform

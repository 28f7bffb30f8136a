#pragma once
// The current farm's options are shared by every window (corvanel/base).
#include "corvanel/base/opciones_tambo.h"

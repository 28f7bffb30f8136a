#pragma once
// The main window places its controls in twips through the shared helpers.

#include "common/controls/medidas_twips.h"

#pragma once
// The measures in twips are shared by every window (common/controls).
#include "common/controls/medidas_twips.h"

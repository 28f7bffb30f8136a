#include "pictolan/pictolan_global.h"

// The library's name, as the program reports it among its companions.
extern "C" PICTOLAN_EXPORT const char* pictolan_library_name() { return "Pictolan"; }

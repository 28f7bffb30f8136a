#include "tablomar/tablomar_global.h"

// The library's name, as the program reports it among its companions.
extern "C" TABLOMAR_EXPORT const char* tablomar_library_name() { return "Tablomar"; }

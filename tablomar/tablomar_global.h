/*
 * Exports the library's symbols while TABLOMAR_BUILDING is defined, and imports them otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(TABLOMAR_BUILDING)
#define TABLOMAR_EXPORT Q_DECL_EXPORT
#else
#define TABLOMAR_EXPORT Q_DECL_IMPORT
#endif

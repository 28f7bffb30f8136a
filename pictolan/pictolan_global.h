/*
 * Exports the library's marked symbols while it is built and imports them elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(PICTOLAN_BUILDING)
#define PICTOLAN_EXPORT Q_DECL_EXPORT
#else
#define PICTOLAN_EXPORT Q_DECL_IMPORT
#endif

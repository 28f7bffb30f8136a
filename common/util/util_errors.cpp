/*
 * Throws the utility classes' errors, choosing by number between the runtime's text and the
 * caller's.
 */
#include "common/util/util_errors.h"

#include <QCoreApplication>

#include "common/platform/vb_error.h"

namespace util {

QString ExecutableName() {
  const QString name = QCoreApplication::applicationName();
  // The fallback keeps an error source from starting with a bare dot when no application name is
  // set.
  return name.isEmpty() ? QStringLiteral("Corvanel") : name;
}

void RaiseClassError(int number, const char* tag, const QString& description) {
  if (number <= 1000) {
    throw vb::RuntimeError(number, vb::ErrorDescription(number), ExecutableName() + QStringLiteral(".RunaError"));
  }
  throw vb::RuntimeError(vb::err::ObjectError + number, description, ExecutableName() + QLatin1String(tag));
}

}  // namespace util

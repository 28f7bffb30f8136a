#pragma once
// Errors of the utility classes (vectors, walkers, random numbers, stack,
// bit helpers). Each class raises its own errors as the object-error base
// plus a number, with the executable's name and the class's tag as source;
// errors of their storage keep the runtime's own number and description.

#include <QString>

namespace util {

// The executable's name as the utility classes put it in front of their tags.
QString ExecutableName();

// Raises `number` as a utility class does: a number of 1000 or less is a
// runtime error of the storage, raised with its standard description and
// the source "<executable>.RunaError"; a larger one is raised as
// vb::err::ObjectError + number with `description` and the source
// "<executable>" + `tag` (".Vector", ".Random" …).
[[noreturn]] void RaiseClassError(int number, const char* tag, const QString& description = {});

}  // namespace util

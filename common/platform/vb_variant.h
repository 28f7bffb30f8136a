#pragma once
// Variant values as the program uses them: a QVariant, where Empty (a value
// never assigned) is an invalid QVariant and Null (no data, as a database
// field without a value) is a QVariant holding nullptr. The two are distinct.

#include <QVariant>

namespace vb {

inline QVariant Empty() { return QVariant(); }
inline QVariant Null() { return QVariant::fromValue(nullptr); }
inline bool IsEmpty(const QVariant& v) { return !v.isValid(); }
inline bool IsNull(const QVariant& v) {
  return v.isValid() && v.metaType() == QMetaType::fromType<std::nullptr_t>();
}

}  // namespace vb

#pragma once
// The criterion of FindFirst and the like: a condition over the fields of a
// result set, written as the program writes it, with its values as "?"
// parameters:
//
//   [Nombre_Valor] = ?        N_Entidad = ? And Not (Oculto = True)
//   RP Like ?                 Fecha Is Null        Cod In (?, ?, 3)
//
// Operators: = <> < <= > >=, Like (with * ? # [..] [!..]), Is [Not] Null,
// [Not] In (...), [Not] Between ... And ..., And, Or, Not, parentheses. Names
// may be bracketed and qualified by a table. Values are "?" parameters,
// numbers, True, False or Null; a quoted text is refused (3077), so no value
// is ever part of the text. Text compares without regard to case, the
// Spanish way, accents distinct; Null compares as unknown, so a condition
// on a Null value does not hold. A condition nested deeper than
// kMaxNesting parentheses and Nots is refused (3077).

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "common/dao/dao_types.h"

namespace dao {

class Criterion {
 public:
  struct Node;
  static constexpr int kMaxNesting = 256;

  // `fieldIndex` gives a name's field (-1 when unknown: error 3070) and
  // `fieldType` its type: a value compared with a yes/no or date field is
  // read as one (-1 as True, a day number as a date). `params` are the
  // values of the "?" in order: fewer "?" than values raises 3001, more
  // raises 3061.
  static Criterion Parse(const QString& text, const std::function<int(const QString&)>& fieldIndex,
                         const std::function<DataType(int)>& fieldType, const QVariantList& params);

  // Whether a row meets the condition; `field` reads the row's fields.
  bool Matches(const std::function<QVariant(int)>& field) const;

  // The equalities "field = value" that every row meeting the condition
  // meets (those joined to the rest by And), each value as the comparison
  // reads it.
  struct Equality {
    int field = -1;
    QVariant value;
  };
  std::vector<Equality> Equalities() const;

 private:
  std::shared_ptr<const Node> root_;
};

}  // namespace dao

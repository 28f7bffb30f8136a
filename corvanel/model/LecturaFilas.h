#pragma once
// Reading rows of the working database into the program's values: a
// read-only copy of a query's rows walked from the first, its fields found
// once by name (a missing field raises the engine's 3265), and the
// conversions the loaders apply. A Null converts to the empty value of its
// kind (empty text, 0, False, the zero date); a loader that must leave a
// value alone when the field is Null tests Nulo first.

#include <QString>
#include <QVariant>

#include "common/dao/database.h"
#include "common/platform/vb_date.h"

namespace arbol {

class LecturaFilas {
 public:
  LecturaFilas(dao::Database& base, const QString& sql, const QVariantList& valores = {});

  bool Fin() const { return filas_.Eof(); }
  void Siguiente() { filas_.MoveNext(); }
  // To row `fila` (from 0) of those read.
  void Ir(qint64 fila) { filas_.SetAbsolutePosition(fila); }
  // Back to the first row, to walk the rows again.
  void Primera() {
    if (Cantidad() > 0) filas_.MoveFirst();
  }
  // The position of a field, to read it by number.
  int Campo(const QString& nombre) const;
  // The same of a field a reduced reading may leave out: -1 when the rows
  // lack it, which the reads of a field by number below read as the empty
  // value of their kind (Nulo as True).
  int CampoOpcional(const QString& nombre) const { return filas_.FieldIndex(nombre); }
  QVariant Valor(int campo) const { return filas_.Value(campo); }

  // The field's value as text, as a 32-bit whole number (a fraction rounded
  // half to even), as a single, as a yes/no (True for anything but 0), as a
  // date. A stored value that is none of these, or a number beyond 32 bits
  // (a single's range), is damaged: reported (dao::ReportLastValueDamaged),
  // and read as a Null.
  static QString Texto(const QVariant& valor);
  static int Entero(const QVariant& valor);
  static float Simple(const QVariant& valor);
  static bool Logico(const QVariant& valor);
  static vb::Date Fecha(const QVariant& valor);

  // The same of a field of the current row, read without making a value on
  // the way (a damaged value as the type's default, see
  // dao::Recordset::IntValue).
  QString Texto(int campo) const { return campo < 0 ? QString() : filas_.TextValue(campo); }
  int Entero(int campo) const { return campo < 0 ? 0 : filas_.IntValue(campo); }
  qint64 Entero64(int campo) const { return campo < 0 ? 0 : filas_.Int64Value(campo); }
  double Doble(int campo) const { return campo < 0 ? 0 : filas_.DoubleValue(campo); }
  float Simple(int campo) const;
  bool Logico(int campo) const { return campo >= 0 && filas_.BoolValue(campo); }
  vb::Date Fecha(int campo) const { return campo < 0 ? vb::Date::Zero() : filas_.DateValue(campo); }
  bool Nulo(int campo) const { return campo < 0 || filas_.IsNullValue(campo); }
  // The UTF-8 bytes of a text as stored, without making the text; good
  // while these rows live. Nothing for anything but a text.
  std::optional<QByteArrayView> Bytes(int campo) const { return filas_.StoredBytes(campo); }
  // Whether the field's stored value is damaged (without reporting it).
  bool Danado(int campo) const { return filas_.DamagedText(campo).has_value(); }
  // The number of rows.
  qint64 Cantidad() const { return filas_.RecordCount(); }

 private:
  dao::Recordset filas_;
};

}  // namespace arbol

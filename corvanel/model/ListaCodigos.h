#pragma once
// The codes of one code table, each with its description and abbreviation: a
// table of the plain form (search by index, count not cached). The data
// tree's code lists and the catalogue's code lists are both made of it.

#include <QHash>
#include <QString>
#include <vector>

#include "corvanel/model/CDTabla.h"

namespace dao {
class Database;
}

namespace arbol {

class ListaCodigos : public CDTablaSimple {
 public:
  // The code as decimal digits; writing converts the text to a 32-bit number
  // (13 when it is no number, 6 outside 32 bits; the row keeps its code).
  QString Código() const { return QString::number(codigo_[cursor_]); }
  void setCódigo(const QString& nValor) {
    const int codigo = TextoALong(nValor);
    codigo_[cursor_] = codigo;
  }
  QString Descripción() const { return descripcion_[cursor_]; }
  void setDescripción(const QString& nValor) { descripcion_[cursor_] = nValor; }
  QString Abreviatura() const { return abreviatura_[cursor_]; }
  void setAbreviatura(const QString& nValor) { abreviatura_[cursor_] = nValor; }

  // Appends a row (code 0, empty texts) and puts the cursor on it; the end
  // flag stays as it was.
  void AddNew() { AgregarFila(); }
  // The row with that code: from the cursor's row to the last, then from row
  // 1; the end flag stays as it was. Not found: the cursor stays, and with
  // `Mensaje` a message names the code.
  bool Buscar(int nNTipificacion, bool Mensaje = false);

 protected:
  ListaCodigos() = default;

 private:
  Columna<int> codigo_{*this};
  Columna<QString> descripcion_{*this};
  Columna<QString> abreviatura_{*this};
};

// The codes stored in the table Tablas, read in one statement (not one per
// table: each is a round trip on a server), for the lists of the tables.
class CodigosDeTablas {
 public:
  explicit CodigosDeTablas(dao::Database& base);
  // Appends to `lista` the codes of table number `nTabla`, in ascending code
  // order: code, description and abbreviation.
  void Llenar(int nTabla, ListaCodigos& lista) const;

 private:
  struct Codigo {
    QString codigo, descripcion, abreviatura;
  };
  QHash<int, std::vector<Codigo>> tablas_;
};

}  // namespace arbol

#pragma once
// The tables of the data tree. Every node of the tree is a table stored column
// by column, with one cursor: a caller puts the cursor on a row (MoveFirst,
// MoveNext, Buscar, Posición) and then reads that row through the table's
// properties. Rows are numbered from 1; the cursor is 0 while no row has been
// added, and the number of rows plus 1 means past the end.
//
// Two forms exist. The plain form (staff, circuits, code tables, animal
// origins) has no entry date, counts its rows without a cache and searches by
// row index. The full form (entities, producers, establishments, farms,
// tanks) caches its count, searches by walking its cursor, has a writable end
// flag and, except the establishments, hides the rows registered after the
// root's as-of date.
//
// A table owns the tables below its rows; Parent and Raiz point back up and
// own nothing. Reading or writing a row's field while the cursor is on no row
// raises error 9 instead of touching anything.
//
// The end flag is called Eof here: EOF is a macro of the C library.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"

class CDObjeto;
class CDTabla;
struct CDCampo;
struct Expresion;

namespace arbol {

// Error numbers of the tree (the descriptions are with each use).
constexpr int kErrorPosicion = 352;
constexpr int kErrorTablaNoValida = 321;
constexpr int kErrorMes = 340;
constexpr int kErrorSinMiembro = 438;

// The as-of date as the messages of the tree write it: in the program's
// short-date pattern (platform::ShortDatePattern).
QString FechaCorta(const vb::Date& fecha);

// A whole number of 32 bits from a text or a value, as the tree's number
// properties convert what they are given: a fraction is rounded to the even
// neighbour; a text that is no number raises 13, a Null 94, a number outside
// 32 bits 6.
int TextoALong(const QString& texto);
int VarianteALong(const QVariant& valor);
// A date from a value (a date, a number of days, an ISO text or a text in the
// short-date form); anything else raises 13, a Null 94.
vb::Date VarianteAFecha(const QVariant& valor);

// Table names are compared without regard to letter case.
bool MismoNombre(const QString& a, const QString& b);
// Whether the condition is about the table `tabla` (MismoNombre of its
// Nombre_Tabla), compared once while both names stay the same: for a list
// that judges row after row by one condition.
bool NombraTabla(const Expresion& e, const QString& tabla);

// What a list's field gives, for the readers that skip the variant: a
// number (a Long, a Single, a yes/no value as -1 or 0, a date as its day
// number), a text, or something only the variant carries.
enum class ClaseCampo { Variante, Numero, Texto };

class ColumnaBase {
 public:
  virtual ~ColumnaBase() = default;
  virtual void AgregarFila() = 0;
  virtual void Reservar(std::size_t filas) = 0;
};

template <class T>
class Columna;

}  // namespace arbol

// What every node table has: the rows, the cursor, the end flag, the link to
// the root.
class CDTabla {
 public:
  virtual ~CDTabla();
  CDTabla(const CDTabla&) = delete;
  CDTabla& operator=(const CDTabla&) = delete;

  // The raw cursor. Writing accepts 0 to the number of rows plus 1 and leaves
  // the end flag alone, so a saved cursor is restored by writing Posición and
  // the end flag together.
  int Posición() const { return cursor_; }
  void setPosición(int nValor);
  bool Eof() const { return eof_; }
  CDObjeto* Raiz() const { return raiz_; }
  // Whether the cursor stands on a row (not 0, not past the last row).
  bool HayFilaActual() const { return EnFila(); }

  // --- What the query engine asks of every list -----------------------------
  // The walk: the number of rows the cursor visits, the first of them, the
  // next one, and the end flag (Eof).
  virtual int Cantidad() = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveNext() = 0;
  // Whether the row under the cursor (or a row of a list below it) meets the
  // condition. A list that judges no condition raises 438.
  virtual bool CumpleExpresión(const Expresion& nExpresión);
  // The field that Valor reads when it is given no name; shared by all rows.
  QString Atributo() const { return atributo_; }
  void setAtributo(const QString& nValor) { atributo_ = nValor; }
  // The named field of the row under the cursor; a name given becomes the
  // Atributo first. Only the farm, animal, control, lot and semen lists have
  // fields by name; the others raise 438.
  QVariant Valor(const QString& nAtributo = {});
  // The catalogue of the list's reportable fields, a new one on every call;
  // 438 for a list that has none.
  virtual std::vector<CDCampo> Campos();
  // A field name resolved once for many rows: the list's number for it (any
  // value ValorCampo takes), and the value of that field of the row under
  // the cursor. IndiceCampo gives kCampoDesconocido for a name the list does
  // not know, and ValorCampo then does what Valor does for it (an empty
  // value, or the list's error, which names the current Atributo). Both raise
  // 438 in a list without fields.
  static constexpr int kCampoDesconocido = -1;
  virtual int IndiceCampo(const QString& nombre);
  virtual QVariant ValorCampo(int indice);
  // The same field without the variant, for those many rows: what it gives
  // (Variante for kCampoDesconocido and wherever the list only has the
  // variant), and its value as the number or the text its class says.
  virtual arbol::ClaseCampo ClaseDeCampo(int indice);
  virtual double NumeroCampo(int indice);
  virtual QString TextoCampo(int indice);

  // Reads this table while it lives and nothing once it is gone: what the
  // root keeps of the table that TablaActual chose.
  using Referencia = std::shared_ptr<CDTabla* const>;
  Referencia ReferenciaVigilada() const { return vida_; }

 protected:
  CDTabla();

  int Filas() const { return filas_; }
  bool EnFila() const { return cursor_ >= 1 && cursor_ <= filas_; }
  // Appends a row with every column's default and puts the cursor on it.
  int AgregarFila();
  // Makes room for `filas` rows in all, so that adding up to them moves
  // nothing.
  void ReservarFilas(int filas);
  // The end flag as MoveFirst and MoveNext compute it.
  void CalcularEof() { eof_ = cursor_ > filas_; }
  // From the cursor's row to the last, then from row 1 to the row before the
  // cursor, hidden rows too; the cursor goes to the first row for which
  // `igual` holds and the end flag stays as it was. Nothing found: the
  // cursor stays where it was.
  bool BuscarPorIndice(const std::function<bool(int)>& igual);
  // The end flag and the beginning flag `bof` after a move of a table that
  // has both: past the last row is the end; a move before row 1 puts the
  // cursor back on row 1 with the beginning flag set.
  void ActualizarEOFyBOF(bool& bof);

  // Shows `texto` with an OK button and the program's title.
  static void MostrarMensaje(const QString& texto);
  // "<inicio> no existía a la fecha <as-of date>".
  void MensajeNoExistia(const QString& inicio) const;
  // The root's as-of date; error 91 in a table not linked to a root.
  vb::Date FechaRaiz() const;
  // A lower table takes the root of the table it is linked to (none without).
  void TomarRaizDe(const CDTabla* duenio) { raiz_ = duenio ? duenio->raiz_ : nullptr; }

  // The result of a condition judged by the root on the row under the
  // cursor of this list (Null counts as False); False without a root.
  bool FilaCumpleExpresión(const Expresion& nExpresión);

  int cursor_ = 0;
  bool eof_ = false;
  CDObjeto* raiz_ = nullptr;

 private:
  QString atributo_;
  template <class T>
  friend class arbol::Columna;

  std::vector<arbol::ColumnaBase*> columnas_;
  int filas_ = 0;
  std::shared_ptr<CDTabla*> vida_;
};

namespace arbol {

// A list of the tree handed out to be kept: it reads the list while the list
// lives, and raises 91 (object variable not set) once the list was replaced
// or released, instead of reaching memory that is gone.
template <class T>
class Vigilada {
 public:
  explicit Vigilada(CDTabla::Referencia referencia) : referencia_(std::move(referencia)) {}
  T& operator*() const { return Lista(); }
  T* operator->() const { return &Lista(); }
  // Whether the list still lives.
  bool Vigente() const { return referencia_ && *referencia_; }

 private:
  T& Lista() const {
    if (!Vigente()) vb::Raise(vb::err::ObjectVariableNotSet);
    return static_cast<T&>(**referencia_);
  }
  CDTabla::Referencia referencia_;
};

// One column of a table: row i is element i. Every access checks the row and
// raises error 9 outside the table's rows. Yes/no values are kept as bytes.
template <class T>
class Columna final : public ColumnaBase {
 public:
  using Almacen = std::conditional_t<std::is_same_v<T, bool>, unsigned char, T>;

  explicit Columna(CDTabla& tabla, Almacen porDefecto = Almacen{}) : porDefecto_(std::move(porDefecto)) {
    tabla.columnas_.push_back(this);
  }

  Almacen& operator[](int fila) { return datos_[Indice(fila)]; }
  const Almacen& operator[](int fila) const { return datos_[Indice(fila)]; }

  void AgregarFila() override {
    if constexpr (std::is_copy_constructible_v<Almacen>) {
      datos_.push_back(porDefecto_);
    } else {
      datos_.emplace_back();
    }
  }
  void Reservar(std::size_t filas) override { datos_.reserve(filas); }

 private:
  std::size_t Indice(int fila) const;

  std::vector<Almacen> datos_;
  Almacen porDefecto_;
};

[[noreturn]] void FilaFueraDeTabla();

template <class T>
std::size_t Columna<T>::Indice(int fila) const {
  if (fila < 1 || static_cast<std::size_t>(fila) > datos_.size()) FilaFueraDeTabla();
  return static_cast<std::size_t>(fila - 1);
}

}  // namespace arbol

// The plain form: MoveFirst to row 1, MoveNext one row on, no date filter, the
// count not cached, a search that compares rows by index.
class CDTablaSimple : public CDTabla {
 public:
  void MoveFirst() override;
  void MoveNext() override;
  int Cantidad() const { return Filas(); }
  int Cantidad() override { return Filas(); }

 protected:
  CDTablaSimple() = default;
  bool BuscarFila(const std::function<bool(int)>& igual) { return BuscarPorIndice(igual); }
};

// The full form: a cached count, a walking search, a writable end flag, the
// date-change notification and the release. With the date filter, the rows
// whose FechaAlta is after the root's as-of date are skipped by the cursor,
// the count and the search.
class CDTablaCompleta : public CDTabla {
 public:
  void MoveFirst() override;
  void MoveNext() override;
  // The number of rows the cursor visits; cached until a row is added or the
  // as-of date changes.
  int Cantidad() override;
  void setEof(bool nValor) { eof_ = nValor; }

  // The row's registration date; the zero date until one is written.
  vb::Date FechaAlta() const { return fechaAlta_[cursor_]; }
  void setFechaAlta(const vb::Date& nValor) { fechaAlta_[cursor_] = nValor; }

  // Internal to the tree. The date-change notification: marks this count and
  // every count below it to be counted again; the cursor stays.
  void InvalidarCantidad();
  // Internal to the tree. Clears the back-references of every table below
  // this one, so that nothing refers up to an owner; the cursor is left on
  // the last row.
  void LiberarReferencias();

 protected:
  explicit CDTablaCompleta(bool filtraPorFecha);

  int AgregarFila();
  // The walking search: from the cursor's row to the end, then from MoveFirst
  // to the end, stopping on the first visible row for which `igual` holds.
  // Nothing found: the cursor is past the end, or where it was when the table
  // has no visible rows.
  bool BuscarFila(const std::function<bool(int)>& igual);

  // The tables below a row: their count marks and their release.
  virtual void InvalidarHijos(int fila) {}
  virtual void LiberarHijos(int fila) {}

 private:
  bool Visible(int fila) const;
  void AvanzarHastaVisible();

  bool filtraPorFecha_;
  int cantidad_ = -1;
  arbol::Columna<vb::Date> fechaAlta_{*this};
};

// The two month columns of the organisation tables; writing accepts 1 to 12.
class CDTablaConMeses : public CDTablaCompleta {
 public:
  int MesPartoConsulta() const { return mesParto_[cursor_]; }
  void setMesPartoConsulta(int nValor);
  int MesCicloConsulta() const { return mesCiclo_[cursor_]; }
  void setMesCicloConsulta(int nValor);

 protected:
  using CDTablaCompleta::CDTablaCompleta;

 private:
  arbol::Columna<int> mesParto_{*this};
  arbol::Columna<int> mesCiclo_{*this};
};

namespace arbol {

// The number and the contact columns that entities, producers and the field
// staff share. Número is a text over a 32-bit column.
template <class Base>
class ConNumeroYDomicilio : public Base {
 public:
  QString Número() const { return QString::number(numero_[this->cursor_]); }
  void setNúmero(const QString& nValor) {
    const int n = TextoALong(nValor);
    numero_[this->cursor_] = n;
  }
  QString Nombre() const { return nombre_[this->cursor_]; }
  void setNombre(const QString& nValor) { nombre_[this->cursor_] = nValor; }
  QString Dirección() const { return direccion_[this->cursor_]; }
  void setDirección(const QString& nValor) { direccion_[this->cursor_] = nValor; }
  QString Localidad() const { return localidad_[this->cursor_]; }
  void setLocalidad(const QString& nValor) { localidad_[this->cursor_] = nValor; }
  QString Provincia() const { return provincia_[this->cursor_]; }
  void setProvincia(const QString& nValor) { provincia_[this->cursor_] = nValor; }
  QString Teléfono() const { return telefono_[this->cursor_]; }
  void setTeléfono(const QString& nValor) { telefono_[this->cursor_] = nValor; }
  QString CódigoPostal() const { return codigoPostal_[this->cursor_]; }
  void setCódigoPostal(const QString& nValor) { codigoPostal_[this->cursor_] = nValor; }

 protected:
  using Base::Base;

  Columna<int> numero_{*this};

 private:
  Columna<QString> nombre_{*this};
  Columna<QString> direccion_{*this};
  Columna<QString> localidad_{*this};
  Columna<QString> provincia_{*this};
  Columna<QString> codigoPostal_{*this};
  Columna<QString> telefono_{*this};
};

// Walks a child table and tells whether one of its rows meets `expresion`;
// the child's cursor stays on that row, or past the end.
template <class Hijo, class Expresion>
bool AlgunoCumple(Hijo& hijo, const Expresion& expresion) {
  if (hijo.Cantidad() <= 0) return false;
  hijo.MoveFirst();
  while (!hijo.Eof()) {
    if (hijo.CumpleExpresión(expresion)) return true;
    hijo.MoveNext();
  }
  return false;
}

}  // namespace arbol

/*
 * Moves the cursor of the tree's tables, searches and counts their rows, and converts the loose
 * values given to their properties. A new row is appended to every registered column at once, so
 * one cursor position reads the same row in all of them. The plain tables walk every row; the full
 * ones step over the rows hidden by the date filter and keep their count until -1 marks it to be
 * taken again. The base field lookups raise 438 until a list overrides them.
 */
#include "corvanel/model/CDTabla.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <cmath>
#include <limits>

#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/locale_settings.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "corvanel/model/CDCampo.h"
#include "corvanel/model/CDObjeto.h"

namespace arbol {
namespace {

int RedondearALong(double valor) {
  if (!std::isfinite(valor)) vb::Raise(vb::err::Overflow);
  const double redondo = std::nearbyint(valor);  // half to even in the default rounding mode
  // The check runs on the rounded value, so 2147483647.4 still fits while 2147483647.5 rounds to
  // 2147483648 and raises Overflow. It must precede the cast, which is undefined for a value
  // outside int.
  if (redondo < std::numeric_limits<int>::min() || redondo > std::numeric_limits<int>::max()) {
    vb::Raise(vb::err::Overflow);
  }
  return static_cast<int>(redondo);
}

}  // namespace

QString FechaCorta(const vb::Date& fecha) {
  const QDate dia = fecha.toQDate();
  const QString patron = platform::ShortDatePattern();
  // A farm's animals share many dates: the text of each day is kept while
  // the pattern stays, up to a bounded number of days.
  thread_local struct {
    QString patron;
    QHash<qint64, QString> textos;
  } hechos;
  // A change of the pattern makes the kept texts wrong, so they are dropped before the lookup.
  if (hechos.patron != patron) {
    hechos.patron = patron;
    hechos.textos.clear();
  }
  const qint64 clave = dia.toJulianDay();
  if (const auto hecho = hechos.textos.constFind(clave); hecho != hechos.textos.cend()) return *hecho;
  if (hechos.textos.size() >= 8192) hechos.textos.clear();
  return *hechos.textos.insert(clave, dia.toString(patron));
}

int TextoALong(const QString& texto) {
  const QString t = texto.trimmed();
  bool ok = false;
  // Whole numbers take the exact path; "2.5" fails here and goes through the double to give 2. A
  // number too long for 64 bits also fails here, yet still ends in Overflow when its double is
  // judged.
  const qlonglong entero = t.toLongLong(&ok);
  if (ok) {
    if (entero < std::numeric_limits<int>::min() || entero > std::numeric_limits<int>::max()) {
      vb::Raise(vb::err::Overflow);
    }
    return static_cast<int>(entero);
  }
  const double real = QLocale::c().toDouble(t, &ok);
  if (!ok) vb::Raise(vb::err::TypeMismatch);
  return RedondearALong(real);
}

int VarianteALong(const QVariant& valor) {
  if (vb::IsNull(valor)) vb::Raise(vb::err::InvalidUseOfNull);
  if (vb::IsEmpty(valor)) return 0;
  switch (valor.typeId()) {
    case QMetaType::QString:
      return TextoALong(valor.toString());
    case QMetaType::Bool:
      // A true value counts as -1, as in Visual Basic.
      return valor.toBool() ? -1 : 0;
    default:
      break;
  }
  bool ok = false;
  const double real = valor.toDouble(&ok);
  if (!ok) vb::Raise(vb::err::TypeMismatch);
  return RedondearALong(real);
}

vb::Date VarianteAFecha(const QVariant& valor) {
  if (vb::IsNull(valor)) vb::Raise(vb::err::InvalidUseOfNull);
  if (vb::IsEmpty(valor)) return vb::Date::Zero();
  if (valor.metaType() == QMetaType::fromType<vb::Date>()) {
    return valor.value<vb::Date>();
  }
  switch (valor.typeId()) {
    case QMetaType::QDate:
      return vb::Date::FromQDate(valor.toDate());
    case QMetaType::QDateTime:
      return vb::Date::FromQDateTime(valor.toDateTime());
    case QMetaType::QString: {
      const QString texto = valor.toString().trimmed();
      if (const auto iso = vb::Date::FromIso(texto)) return *iso;
      const QDate fecha = QDate::fromString(texto, platform::ShortDatePattern());
      if (!fecha.isValid()) vb::Raise(vb::err::TypeMismatch);
      return vb::Date::FromQDate(fecha);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return vb::Date(valor.toDouble());
    default:
      vb::Raise(vb::err::TypeMismatch);
  }
}

bool MismoNombre(const QString& a, const QString& b) {
  return a == b || QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

void FilaFueraDeTabla() { vb::Raise(vb::err::SubscriptOutOfRange); }

}  // namespace arbol

// ---------------------------------------------------------------------------

CDTabla::CDTabla() : vida_(std::make_shared<CDTabla*>(this)) {}

// Blanks the pointer shared with every Referencia, so a holder that outlives the table finds null
// instead of a dead address.
CDTabla::~CDTabla() { *vida_ = nullptr; }

// With 3 rows, 0 to 4 are accepted; 0 and 4 stand on no row, so reading a field there raises error
// 9.
void CDTabla::setPosición(int nValor) {
  if (nValor > filas_ + 1) vb::Raise(arbol::kErrorPosicion, QStringLiteral("El valor es demasiado alto"));
  if (nValor < 0) vb::Raise(arbol::kErrorPosicion, QStringLiteral("El valor debe ser mayor que -1"));
  cursor_ = nValor;
}

namespace {

[[noreturn]] void SinMiembro() {
  vb::Raise(arbol::kErrorSinMiembro, QStringLiteral("El objeto no acepta esta propiedad o método"));
}

}  // namespace

bool CDTabla::CumpleExpresión(const Expresion&) { SinMiembro(); }

QVariant CDTabla::Valor(const QString& nAtributo) {
  // A given name is stored before it is looked up, so it stays even when the lookup fails; an
  // empty one reuses the last.
  if (!nAtributo.isEmpty()) atributo_ = nAtributo;
  return ValorCampo(IndiceCampo(atributo_));
}

std::vector<CDCampo> CDTabla::Campos() { SinMiembro(); }

int CDTabla::IndiceCampo(const QString&) { SinMiembro(); }

QVariant CDTabla::ValorCampo(int) { SinMiembro(); }

arbol::ClaseCampo CDTabla::ClaseDeCampo(int) { return arbol::ClaseCampo::Variante; }

double CDTabla::NumeroCampo(int indice) { return vb::CDbl(ValorCampo(indice)); }

QString CDTabla::TextoCampo(int indice) { return vb::CStr(ValorCampo(indice)); }

bool CDTabla::FilaCumpleExpresión(const Expresion& nExpresión) {
  return raiz_ && raiz_->ItemCumple(nExpresión, *this);
}

int CDTabla::AgregarFila() {
  for (arbol::ColumnaBase* columna : columnas_) columna->AgregarFila();
  // Counted after the columns have grown, so the new number is valid in each of them; the end flag
  // is not recomputed.
  cursor_ = ++filas_;
  return cursor_;
}

void CDTabla::ReservarFilas(int filas) {
  if (filas <= filas_) return;
  for (arbol::ColumnaBase* columna : columnas_) columna->Reservar(static_cast<std::size_t>(filas));
}

void CDTabla::ActualizarEOFyBOF(bool& bof) {
  eof_ = cursor_ > filas_;
  if (cursor_ == 0) {
    bof = true;
    cursor_ = 1;
  } else {
    bof = false;
  }
}

void CDTabla::MostrarMensaje(const QString& texto) { vb::MsgBox(texto, vb::vbOKOnly); }

void CDTabla::MensajeNoExistia(const QString& inicio) const {
  MostrarMensaje(inicio + QStringLiteral(" no existía a la fecha ") + arbol::FechaCorta(FechaRaiz()));
}

vb::Date CDTabla::FechaRaiz() const {
  if (!raiz_) vb::Raise(vb::err::ObjectVariableNotSet);
  return raiz_->Fecha();
}

// ---------------------------------------------------------------------------

void CDTablaSimple::MoveFirst() {
  cursor_ = 1;
  CalcularEof();
}

void CDTablaSimple::MoveNext() {
  if (cursor_ <= Filas()) ++cursor_;
  CalcularEof();
}

bool CDTabla::BuscarPorIndice(const std::function<bool(int)>& igual) {
  const int inicio = cursor_ < 1 ? 1 : cursor_;
  for (int fila = inicio; fila <= Filas(); ++fila) {
    if (igual(fila)) {
      cursor_ = fila;
      return true;
    }
  }
  // The second pass covers what the first left out. With 5 rows and the cursor on 3, the order is
  // 3, 4, 5, then 1, 2; with the cursor on 6 the first pass reads nothing and this one reads all
  // 5.
  const int fin = inicio > Filas() ? Filas() : inicio - 1;
  for (int fila = 1; fila <= fin; ++fila) {
    if (igual(fila)) {
      cursor_ = fila;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------

CDTablaCompleta::CDTablaCompleta(bool filtraPorFecha) : filtraPorFecha_(filtraPorFecha) {}

bool CDTablaCompleta::Visible(int fila) const {
  // Without the filter the root is not asked for, so such a table can be walked unlinked; with it,
  // a missing root raises error 91. A row dated exactly on the as-of date is visible.
  return !filtraPorFecha_ || fechaAlta_[fila] <= FechaRaiz();
}

void CDTablaCompleta::AvanzarHastaVisible() {
  CalcularEof();
  while (!eof_ && !Visible(cursor_)) {
    ++cursor_;
    CalcularEof();
  }
}

void CDTablaCompleta::MoveFirst() {
  cursor_ = 1;
  AvanzarHastaVisible();
}

void CDTablaCompleta::MoveNext() {
  if (cursor_ <= Filas()) ++cursor_;
  AvanzarHastaVisible();
}

int CDTablaCompleta::Cantidad() {
  // The count goes by row index, so the caller's cursor does not move.
  if (cantidad_ == -1) {
    int visibles = 0;
    for (int fila = 1; fila <= Filas(); ++fila) {
      if (Visible(fila)) ++visibles;
    }
    cantidad_ = visibles;
  }
  return cantidad_;
}

int CDTablaCompleta::AgregarFila() {
  const int fila = CDTabla::AgregarFila();
  cantidad_ = -1;
  return fila;
}

bool CDTablaCompleta::BuscarFila(const std::function<bool(int)>& igual) {
  if (Cantidad() == 0) return false;
  auto recorrer = [&] {
    while (!eof_) {
      // The end flag can be false while the cursor is on no row, as after Posición is set to 0.
      // EnFila then keeps the columns from raising error 9, and MoveNext goes on to the first
      // visible row.
      if (EnFila() && Visible(cursor_) && igual(cursor_)) return true;
      MoveNext();
    }
    return false;
  };
  if (recorrer()) return true;
  // This pass runs to the end again, so rows after the starting cursor are judged twice when
  // nothing matches; `igual` must give the same answer both times.
  MoveFirst();
  return recorrer();
}

void CDTablaCompleta::InvalidarCantidad() {
  cantidad_ = -1;
  for (int fila = 1; fila <= Filas(); ++fila) InvalidarHijos(fila);
}

void CDTablaCompleta::LiberarReferencias() {
  for (int fila = 1; fila <= Filas(); ++fila) {
    cursor_ = fila;
    LiberarHijos(fila);
  }
}

// ---------------------------------------------------------------------------

namespace {

void ComprobarMes(int nValor) {
  if (nValor < 1 || nValor > 12) vb::Raise(arbol::kErrorMes, QStringLiteral("El valor tiene que estar entre 1 y 12"));
}

}  // namespace

void CDTablaConMeses::setMesPartoConsulta(int nValor) {
  // Checked first, so a rejected month leaves the old one in the column.
  ComprobarMes(nValor);
  mesParto_[cursor_] = nValor;
}

void CDTablaConMeses::setMesCicloConsulta(int nValor) {
  ComprobarMes(nValor);
  mesCiclo_[cursor_] = nValor;
}

/*
 * Keeps the cursor of a farm's controls on the rows the as-of date lets through, and turns stored
 * values into the form shown. The rows are in ascending date, so the hidden ones are all at the
 * end. Each move ends by marking the production store's count stale, because that store shows the
 * rows of the control under the cursor.
 */
#include "corvanel/model/CDControles.h"

#include <QTime>

#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProduccion.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/guarda_arbol.h"

CDControles::CDControles() = default;
CDControles::~CDControles() = default;

CDProduccion& CDControles::ProducciónAnimales() {
  if (!parent_) vb::Raise(vb::err::ObjectVariableNotSet);
  CDProduccion& produccion = *parent_->ColeccionesDeFila(filaTambo_).Producción;
  // The store belongs to the farm, so the view by control is selected again at each access.
  produccion.setRecorridoPorControl(true);
  return produccion;
}

void CDControles::InvalidarVistaProduccion() {
  // A table without a farm can still move its cursor; ProducciónAnimales would raise an error
  // there.
  if (parent_) ProducciónAnimales().InvalidarCantidad();
}

void CDControles::setFechaEntragaLaboratorista(const vb::Date& nValor) {
  // A half goes to the even day: 100.5 is kept as 100, 101.5 as 102.
  fila().FechaEntrega = vb::RoundHalfEven(nValor.serial);
}

QString CDControles::Hora(int i) const {
  const std::optional<QString>& guardada = fila().horas.at(static_cast<std::size_t>(i));
  if (!guardada) return QStringLiteral("     ");
  const QString texto = guardada->trimmed();
  // Tries the long form, the short form, then a full ISO date; text that fits none counts as
  // midnight. "08:05:00" gives " 8:05", and midnight gives " 0:00".
  QTime hora = QTime::fromString(texto, QStringLiteral("HH:mm:ss"));
  if (!hora.isValid()) hora = QTime::fromString(texto, QStringLiteral("H:mm"));
  if (!hora.isValid()) {
    if (const auto fecha = vb::Date::FromIso(texto)) hora = fecha->toQTime();
  }
  if (!hora.isValid()) hora = QTime(0, 0);
  QString resultado = hora.toString(QStringLiteral("HH:mm"));
  if (resultado.startsWith(u'0')) resultado[0] = u' ';
  return resultado;
}

bool CDControles::HayCargada(int indicador) const {
  if (indicador < 0 || indicador >= kCantidadIndicadores) vb::Raise(vb::err::SubscriptOutOfRange);
  return (fila().indicadores >> indicador) & 1u;
}

void CDControles::setHayCargada(int indicador, bool nValor) {
  if (indicador < 0 || indicador >= kCantidadIndicadores) vb::Raise(vb::err::SubscriptOutOfRange);
  // Flag 5 is mask 32. The casts bring the result back from int to the 16-bit field.
  const auto bit = static_cast<std::uint16_t>(1u << indicador);
  Fila& f = fila();
  f.indicadores = nValor ? static_cast<std::uint16_t>(f.indicadores | bit)
                         : static_cast<std::uint16_t>(f.indicadores & ~bit);
}

vb::Date CDControles::FechaControlAnterior() const {
  return cursor_ < 2 ? vb::Date::Zero() : filas_[cursor_ - 1].FechaControl;
}

QString CDControles::NombreInspector() {
  if (!raiz_) return {};
  CDInspectores& inspectores = raiz_->Inspector();
  // Buscar puts the staff list's own cursor on the person found, which is the row Nombre then
  // reads.
  return inspectores.Buscar(fila().NúmeroInspector, false) ? inspectores.Nombre() : QString();
}

QString CDControles::NombreLaboratorista() {
  if (!raiz_) return {};
  CDLaboratoristas& laboratoristas = raiz_->Laboratorista();
  return laboratoristas.Buscar(fila().NúmeroLaboratorista, false) ? laboratoristas.Nombre() : QString();
}

// --- Cursor ----------------------------------------------------------------------

void CDControles::ActualizarEOFyBOF() {
  // The cursor never stays at 0. With no rows it rests on 1 with both flags set, since 1 > 0.
  if (cursor_ == 0) {
    cursor_ = 1;
    bof_ = true;
  } else {
    bof_ = false;
  }
  eof_ = cursor_ > Filas();
}

void CDControles::MoveFirst() {
  cursor_ = 1;
  ActualizarEOFyBOF();
  // If the first row is too late all are, so MoveNext runs to the end and marks the view stale
  // itself.
  if (!eof_ && Posterior(1)) {
    MoveNext();
    return;
  }
  InvalidarVistaProduccion();
}

void CDControles::MoveNext() {
  do {
    ++cursor_;
    ActualizarEOFyBOF();
  } while (!eof_ && Posterior(cursor_));
  InvalidarVistaProduccion();
}

void CDControles::MovePrevious() {
  do {
    --cursor_;
    // A cursor still beyond the last row stops the loop, as there is no date to compare.
    ActualizarEOFyBOF();
  } while (!bof_ && cursor_ <= Filas() && Posterior(cursor_));
  InvalidarVistaProduccion();
}

void CDControles::MoveLast() {
  if (Cantidad() == 0) vb::Raise(367, QStringLiteral("No hay controles cargados, debe preguntar por cantidad"));
  cursor_ = Filas();
  ActualizarEOFyBOF();
  while (Posterior(cursor_)) {
    if (cursor_ == 1) {
      bof_ = true;
      break;
    }
    --cursor_;
  }
  InvalidarVistaProduccion();
}

int CDControles::Cantidad() {
  return arbol::CantidadGuardada(*this, cantidad_, cursor_);
}

void CDControles::AddNew() {
  AgregarFila();
  // -1 makes Cantidad count again.
  cantidad_ = -1;
}

bool CDControles::Buscar(int nNControl, bool Mensaje) {
  if (Cantidad() > 0) {
    // The first pass goes from the cursor to the end, the second from the first row. From row 3 of
    // 5, a control in row 2 is found after 3, 4, 5, 1, 2.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      if (vuelta == 1) MoveFirst();
      while (!eof_) {
        if (EnFila() && filas_[cursor_].NControl == nNControl) return true;
        MoveNext();
      }
    }
  }
  if (Mensaje) MensajeNoExistia(QStringLiteral("El control ") + QString::number(nNControl));
  return false;
}

bool CDControles::CumpleExpresión(const Expresion& nExpresión) { return FilaCumpleExpresión(nExpresión); }

void CDControles::setParent(CDTambos* nValor, int fila) {
  parent_ = nValor;
  filaTambo_ = nValor ? fila : 0;
  TomarRaizDe(nValor);
}

/*
 * Holds the event types and answers questions about them by walking the rows with the table's own
 * cursor and end flag. The Buscar methods leave the cursor where the search ended, while the
 * look-ups that return a value run such a search inside ConCursorGuardado, which restores the
 * position on success. Tipos_Evento gives every caller the same object, so a search by one moves
 * the cursor seen by the others.
 */
#include "corvanel/model/CEventos.h"

#include <optional>

#include "common/platform/vb_error.h"
#include "corvanel/base/informar_error.h"

namespace {

constexpr int kErrorNoEncontrado = 3451;
constexpr int kErrorSituacion = 1842;
constexpr int kErrorCodigo = 6578;
constexpr int kCodigoPartosInicio = 100;

}  // namespace

void CEventos::AddNew() {
  const int fila = AgregarFila();
  // Each slot gets a table at once and setTabla refuses null, so the caption and table searches
  // can use the pointer unchecked.
  for (RanuraTabla& ranura : ranuras_[fila]) ranura.tabla = std::make_shared<CTabla>();
}

CEventos::RanuraTabla& CEventos::Ranura(int nRanura) {
  if (nRanura < 1 || nRanura > kRanuras) vb::Raise(vb::err::SubscriptOutOfRange);
  // Slots count from 1 and the array from 0: slot 5 is element 4.
  return ranuras_[cursor_][nRanura - 1];
}

const CEventos::RanuraTabla& CEventos::Ranura(int nRanura) const {
  // Casting const away lets both versions share one range check; the caller still gets a const
  // reference.
  return const_cast<CEventos*>(this)->Ranura(nRanura);
}

void CEventos::setCod_Evento(int nValor) {
  codigo_[cursor_] = nValor;
  if (nValor > ultimoCodigo_) ultimoCodigo_ = nValor;
}

QString CEventos::NombreCorto() const {
  const QString& corto = nombreCorto_[cursor_];
  return corto.isEmpty() ? nombre_[cursor_] : corto;
}

void CEventos::setTabla(int nRanura, std::shared_ptr<CTabla> nValor) {
  if (!nValor) vb::Raise(vb::err::ObjectVariableNotSet);
  Ranura(nRanura).tabla = std::move(nValor);
}

QString CEventos::TextoTabla(int nRanura) const {
  const RanuraTabla& ranura = Ranura(nRanura);
  return ranura.texto.isEmpty() ? ranura.tabla->Nombre : ranura.texto;
}

QString CEventos::TextoTablaReducido(int nRanura) const {
  const RanuraTabla& ranura = Ranura(nRanura);
  return ranura.reducido.isEmpty() ? ranura.tabla->Nombre : ranura.reducido;
}

void CEventos::BuscarSituacion(int nSituacion) {
  if (nSituacion < 0 || nSituacion >= Cantidad()) {
    vb::Raise(kErrorSituacion, QStringLiteral("Situacion fuera del intervalo"));
  }
  // Places count from 0 and rows from 1, so place 0 is row 1.
  cursor_ = nSituacion + 1;
  eof_ = false;
}

void CEventos::BuscarCodigo(int nCodigo) {
  if (!eof_ && EnFila() && codigo_[cursor_] == nCodigo) return;
  while (!eof_) {
    MoveNext();
    if (!eof_ && codigo_[cursor_] == nCodigo) return;
  }
  // Starts over from row 1 and tries the later rows again, which ends a failed search past the
  // last row.
  for (MoveFirst(); !eof_; MoveNext()) {
    if (codigo_[cursor_] == nCodigo) return;
  }
  vb::Raise(kErrorCodigo, QStringLiteral("No hay un evento con ese código"));
}

bool CEventos::BuscarPorSituacion(int nSituacion) {
  for (MoveFirst(); !eof_; MoveNext()) {
    if (Situacion() == nSituacion) return true;
  }
  return false;
}

bool CEventos::BuscarPorCod_Evento(int nCod_Evento) {
  for (MoveFirst(); !eof_; MoveNext()) {
    if (codigo_[cursor_] == nCod_Evento) return true;
  }
  return false;
}

template <class Busqueda>
auto CEventos::ConCursorGuardado(Busqueda busqueda) {
  const int posicion = cursor_;
  const bool eof = eof_;
  auto resultado = busqueda();
  // Raised before the two restores below, so a failed look-up leaves the cursor where the search
  // stopped.
  if (!resultado) vb::Raise(kErrorNoEncontrado, QStringLiteral("No se encontró el evento"));
  cursor_ = posicion;
  eof_ = eof;
  return *resultado;
}

int CEventos::Cod_EventoPorSituacion(int nSituacion) {
  return ConCursorGuardado([&]() -> std::optional<int> {
    if (!BuscarPorSituacion(nSituacion)) return std::nullopt;
    return Cod_Evento();
  });
}

int CEventos::SituacionPorCod_Evento(int nCod_Evento) {
  return ConCursorGuardado([&]() -> std::optional<int> {
    if (!BuscarPorCod_Evento(nCod_Evento)) return std::nullopt;
    return Situacion();
  });
}

QString CEventos::NombrePorCod_Evento(int nCod_Evento, bool nCorto) {
  if (nCod_Evento == kCodigoPartosInicio) {
    return nCorto ? QStringLiteral("Partos Inicio") : QStringLiteral("Partos al Inicio");
  }
  return ConCursorGuardado([&]() -> std::optional<QString> {
    if (!BuscarPorCod_Evento(nCod_Evento)) return std::nullopt;
    return nCorto ? NombreCorto() : Nombre();
  });
}

QVariantList CEventos::EventosQueUsanTabla(int nTabla) {
  const int posicion = cursor_;
  const bool eof = eof_;
  // The leading Empty means a table that no type uses gives a list of one element, not an empty
  // list.
  QVariantList codigos{QVariant()};
  for (MoveFirst(); !eof_; MoveNext()) {
    for (const RanuraTabla& ranura : ranuras_[cursor_]) {
      // Blank slots hold number -1, so asking for -1 lists the types with a slot still blank.
      if (ranura.tabla->Numero == nTabla) {
        codigos.append(codigo_[cursor_]);
        // A type that has the table in two slots is listed once.
        break;
      }
    }
  }
  cursor_ = posicion;
  eof_ = eof;
  return codigos;
}

CEventos& Tipos_Evento() {
  static CEventos catalogo;
  return catalogo;
}

bool Tipo_Evento_Conocido(int codigo) {
  // This moves the shared cursor and does not put it back; an unknown code leaves it past the last
  // row with the end flag set.
  if (Tipos_Evento().BuscarPorCod_Evento(codigo)) return true;
  Funciones::Informar_Dato_Danado(QStringLiteral("Eventos"), QStringLiteral("Cod_Evento"));
  return false;
}

QString Evento_Desconocido() { return QStringLiteral("Evento desconocido"); }

/*
 * Builds and searches a catalogue whose rows live in two parallel columns, the table's identity
 * and its code list, both read at the shared cursor. Both lookups, by number and by name, go
 * through one walk that moves that cursor, so a caller reads the row where the search stopped.
 */
#include "corvanel/model/CTablas.h"

#include "common/platform/vb_error.h"

namespace {

constexpr int kErrorNoEncontrado = 3451;

}  // namespace

void CTablas::AddNew() {
  const int fila = AgregarFila();
  tabla_[fila] = std::make_shared<CTabla>();
  tipificacion_[fila] = std::make_shared<CTipificaciones>();
}

void CTablas::setTabla(std::shared_ptr<CTabla> nValor) {
  // The test comes before the store because BuscarTabla dereferences each row it visits.
  if (!nValor) vb::Raise(vb::err::ObjectVariableNotSet);
  tabla_[cursor_] = std::move(nValor);
}

void CTablas::BuscarTabla(const std::function<bool(const CTabla&)>& igual) {
  for (MoveFirst(); !Eof(); MoveNext()) {
    if (igual(*tabla_[cursor_])) return;
  }
  vb::Raise(kErrorNoEncontrado, QStringLiteral("No se encontró la tabla"));
}

void CTablas::BuscarTablaPorNumero(int nNumero) {
  BuscarTabla([&](const CTabla& t) { return t.Numero == nNumero; });
}

void CTablas::BuscarTablaPorNombre(const QString& nNombre) {
  BuscarTabla([&](const CTabla& t) { return t.Nombre == nNombre; });
}

std::shared_ptr<CTabla> CTablas::TablaPorNumero(int nNumero) {
  BuscarTablaPorNumero(nNumero);
  return Tabla();
}

bool CTablas::TablaFijaPorNumero(int nNumero) {
  // The search moves the cursor and the end flag, so a caller in the middle of its own walk needs
  // both back.
  const int posicion = cursor_;
  const bool eof = eof_;
  BuscarTablaPorNumero(nNumero);
  const bool fija = tabla_[cursor_]->Fija;
  cursor_ = posicion;
  eof_ = eof;
  return fija;
}

void CTablas::Borrar_Tipificaciones() {
  if (Cantidad() < 1) return;
  for (MoveFirst(); !Eof(); MoveNext()) tipificacion_[cursor_] = std::make_shared<CTipificaciones>();
}

CTablas& Tablas_Codigos() {
  static CTablas catalogo;
  return catalogo;
}

CTablas& Tablas_Comentarios() {
  static CTablas catalogo;
  return catalogo;
}

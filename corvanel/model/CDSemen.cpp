/*
 * Holds the semen rows of a tank, each owning a purchase list and a service list created with it.
 * A query condition enters through CumpleExpresión, which tests the row itself or passes the
 * condition to one of those lists. Fields are read by name in two steps, IndiceCampo for the
 * position and ValorCampo for the value, both from one shared field table.
 */
#include "corvanel/model/CDSemen.h"

#include "corvanel/model/CDTermos.h"
#include "corvanel/model/Expresion.h"
#include "corvanel/model/campos_por_nombre.h"

CDSemen::CDSemen() = default;

CDSemen::~CDSemen() = default;

void CDSemen::AddNew() {
  const int fila = AgregarFila();
  // Both lists must exist from the start, since Compra, Servicio and the child hooks dereference
  // them unchecked.
  compra_[fila] = std::make_unique<CDCompras>();
  compra_[fila]->setParent(this);
  servicio_[fila] = std::make_unique<CDServicios>();
  servicio_[fila]->setParent(this);
}

bool CDSemen::Buscar(int nHBAToro) {
  if (cursor_ == 0) return false;
  return BuscarPorIndice([&](int fila) { return hbaToro_[fila] == nHBAToro; });
}

bool CDSemen::CumpleExpresión(const Expresion& nExpresión) {
  const QString& tabla = nExpresión.Nombre_Tabla;
  if (arbol::MismoNombre(tabla, QStringLiteral("Semen"))) return FilaCumpleExpresión(nExpresión);
  if (arbol::MismoNombre(tabla, QStringLiteral("Compras Semen")))
    return arbol::AlgunoCumple(Compra(), nExpresión);
  if (arbol::MismoNombre(tabla, QStringLiteral("Servicios")))
    return arbol::AlgunoCumple(Servicio(), nExpresión);
  return false;
}

namespace {

const arbol::CamposPorNombre<CDSemen>& CamposDe() {
  // Built at the first call and then shared by all the semen tables.
  static const arbol::CamposPorNombre<CDSemen> campos{
      CORVANEL_CAMPO(CDSemen, HBAToro), CORVANEL_CAMPO(CDSemen, CantidadStock),
      CORVANEL_CAMPO(CDSemen, Apodo), CORVANEL_CAMPO(CDSemen, Abreviatura),
      CORVANEL_CAMPO(CDSemen, FechaAlta)};
  return campos;
}

}  // namespace

int CDSemen::IndiceCampo(const QString& nombre) {
  return CamposDe().Indice(nombre);
}

QVariant CDSemen::ValorCampo(int indice) {
  return CamposDe().LeerOVacio(*this, indice);
}

void CDSemen::InvalidarHijos(int fila) {
  compra_[fila]->InvalidarCantidad();
  servicio_[fila]->InvalidarCantidad();
}

void CDSemen::LiberarHijos(int fila) {
  // Unlinks the lists without destroying them; the row still owns both.
  compra_[fila]->setParent(nullptr);
  servicio_[fila]->setParent(nullptr);
}

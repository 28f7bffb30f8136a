#include "corvanel/model/CDSemen.h"

#include "corvanel/model/CDTermos.h"
#include "corvanel/model/Expresion.h"

CDSemen::CDSemen() = default;

CDSemen::~CDSemen() = default;

void CDSemen::AddNew() {
  const int fila = AgregarFila();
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
  if (arbol::MismoNombre(tabla, QStringLiteral("Semen"))) return FilaCumple(nExpresión);
  if (arbol::MismoNombre(tabla, QStringLiteral("Compras Semen"))) return arbol::AlgunoCumple(Compra(), nExpresión);
  if (arbol::MismoNombre(tabla, QStringLiteral("Servicios"))) return arbol::AlgunoCumple(Servicio(), nExpresión);
  return false;
}

QVariant CDSemen::ValorDeCampo(const QString& nombre) {
  const auto es = [&](const char* campo) { return arbol::MismoNombre(nombre, QString::fromUtf8(campo)); };
  if (es("HBAToro")) return HBAToro();
  if (es("CantidadStock")) return CantidadStock();
  if (es("Apodo")) return Apodo();
  if (es("Abreviatura")) return Abreviatura();
  if (es("FechaAlta")) return QVariant::fromValue(FechaAlta());
  return {};
}

void CDSemen::InvalidarHijos(int fila) {
  compra_[fila]->InvalidarCantidad();
  servicio_[fila]->InvalidarCantidad();
}

void CDSemen::LiberarHijos(int fila) {
  compra_[fila]->setParent(nullptr);
  servicio_[fila]->setParent(nullptr);
}

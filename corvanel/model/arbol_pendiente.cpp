// The places where the data tree meets what is still to come, each one
// function: an animal's state from its events and its record in the last
// control (they reset their values to "nothing known" for now), a farm's
// herd indicators (reset), the query engine's test of a row against a
// condition (no row meets one).

#include <QVariant>

#include "common/platform/vb_variant.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"

void CDAnimales::CalcularEstadoAnimal() {
  Derivados& d = derivados();
  if (d.nFechaEstado == NFechaRaiz()) return;
  d.estado = arbol::EstadoAnimal{};
  d.nFechaEstado = NFechaRaiz();
}

void CDAnimales::CalcularUltimoControl() {
  Derivados& d = derivados();
  if (d.nFechaUltimoControl == NFechaRaiz()) return;
  d.ultimoControl = arbol::UltimoControlAnimal{};
  d.nFechaUltimoControl = NFechaRaiz();
}

void CDTambos::Inicializar_Indicadores() {
  datosCargados_[cursor_] = false;
  nFechaIndicadores_[cursor_] = 0;
}

QVariant CDObjeto::ItemCumpleExpresión(const Expresion&, CDTabla&) { return vb::Null(); }

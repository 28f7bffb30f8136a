/*
 * Works out, for the animals that are neither sold nor dead, the lot the rule gives today, the lot
 * stored for them, or whether the two differ. The three entry points turn away an empty
 * Rs_Animales, put up the wait pointer and then walk the recordset. Those that apply the rule
 * first place the shared data tree on the current farm, and the walk moves that tree to an animal
 * before its lot is calculated. The walks move the shared Rs_Animales cursor and leave it at the
 * end, and Rs_Tambos must already stand on the farm's row.
 */
#include "corvanel/lots/distribucion_loteo.h"

#include <QCoreApplication>

#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/estado_animal.h"
#include "corvanel/lots/definicion_loteo.h"
#include "corvanel/lots/lote_animal.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/objeto_datos.h"

namespace loteo {

namespace {

void Mensaje(const QString& texto) { vb::MsgBox(texto, vb::vbOKOnly); }

using CL_Rutinas::Campo_Long;
using CL_Rutinas::Campo_Texto;

// The farm row's current lot column: 1 or 2, 0 when Null.
int Indicador_Actual() {
  const QVariant v = Rs_Tambos.Value(QStringLiteral("Lote_animales_Actual"));
  // The condition covers both tests, so a Null and an invalid value alike give 0.
  return vb::IsNull(v) || !v.isValid() ? 0 : Campo_Long(v);
}

// Reads the current row of Rs_Animales. A number other than 1 selects Lote_2, so callers settle
// the range of n first.
QString Columna(int n) { return Campo_Texto(Rs_Animales.Value(n == 1 ? QStringLiteral("Lote_1") : QStringLiteral("Lote_2"))); }

// The current row of Rs_Animales is an animal neither sold nor dead.
bool Presente() {
  QString rp = Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  qint32 tipo = 0;
  return !CL_Funciones::Tiene_Muerte_O_Venta_En_Memoria(rp, tipo);
}

// The current farm's animals in the data tree at today's date; nothing
// (after "No hay animales") when the tree shows none.
CDAnimales* Animales_Hoy() {
  if (!ObjetoDatoGlobal) vb::Raise(vb::err::ObjectVariableNotSet);
  CDObjeto& raiz = *ObjetoDatoGlobal;
  raiz.setFecha(vb::Today());
  CDAnimales* animales = nullptr;
  // If the farm cannot be selected the pointer stays null and counts as 0 animals, so it ends in
  // the same message as an empty tree.
  if (raiz.SeleccionarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente))
    animales = &raiz.Entidad().Productor().Establecimiento().Tambo().Animal();
  const int cantidad = animales ? animales->Cantidad() : 0;
  // Pending events are handled here, so other handlers of the program may run before the
  // calculation goes on.
  QCoreApplication::processEvents();
  if (cantidad < 1) {
    Mensaje(QStringLiteral("No hay animales"));
    return nullptr;
  }
  return animales;
}

// Walks the present animals: `encontrado` for those the tree shows (the tree
// at that animal), then the not-found messages; `cada` is called for every
// present animal with its entry index from 1.
template <class Cada>
void Recorrer_Presentes(CDAnimales& animales, Cada&& cada) {
  QStringList faltantes;
  int i = 1;
  for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof(); Rs_Animales.MoveNext()) {
    // Skipped animals do not advance i, which keeps the index in step with Contar_Presentes.
    if (!Presente()) continue;
    const QString rp = Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
    const bool hallado = animales.Buscar(rp, false, false);
    if (!hallado) {
      // The first four missing animals get a message of their own, the rest are just counted: with
      // 6 missing, four messages appear and then the total of 6.
      if (faltantes.size() < 4) Mensaje(QStringLiteral("Error, no se encontró el animal ") + rp);
      faltantes << rp;
    }
    // Also called for an animal that was not found, so its index is used up. In that case the
    // callback must not read the tree, which is not at that animal.
    cada(i, hallado);
    ++i;
  }
  if (!faltantes.isEmpty())
    Mensaje(QStringLiteral("No se encontraron ") + QString::number(faltantes.size()) + QStringLiteral(" animales"));
}

// Uses the same test as Recorrer_Presentes, so the count equals the highest index that walk hands
// out.
int Contar_Presentes() {
  int n = 0;
  for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof(); Rs_Animales.MoveNext()) n += Presente() ? 1 : 0;
  return n;
}

// The destructor brings the arrow back on an early return and when vb::Raise throws. It sets the
// arrow whatever the pointer was before.
struct Puntero_Ocupado {
  Puntero_Ocupado() { Pantalla::Fijar_Puntero(Qt::WaitCursor); }
  ~Puntero_Ocupado() { Pantalla::Fijar_Puntero(Qt::ArrowCursor); }
};

bool Sin_Animales() {
  if (Rs_Animales.RecordCount() > 0) return false;
  Mensaje(QStringLiteral("Error, no hay animales"));
  return true;
}

}  // namespace

std::optional<std::vector<Animal_Distribucion>> Calcular_Distribucion_Prueba(CLoteo& definicion) {
  if (Sin_Animales()) return std::nullopt;
  Puntero_Ocupado puntero;
  const int indicador = Indicador_Actual();
  CDAnimales* animales = Animales_Hoy();
  if (!animales) return std::nullopt;
  std::vector<Animal_Distribucion> filas(static_cast<std::size_t>(Contar_Presentes()));
  Recorrer_Presentes(*animales, [&](int i, bool hallado) {
    if (!hallado) return;
    Animal_Distribucion& a = filas[static_cast<std::size_t>(i - 1)];
    a.RP = animales->RP();
    a.Lote = CL_Funciones::Calcular_Lote_Animal(definicion, *animales);
    // 3 - indicador names the other column: 1 gives 2 and 2 gives 1. With no current column both
    // stored lots stay empty and the calculated one is still given.
    if (indicador == 1 || indicador == 2) {
      a.Lote_Actual = Columna(indicador);
      a.Lote_Anterior = Columna(3 - indicador);
    }
  });
  return filas;
}

std::optional<std::vector<Animal_Distribucion>> Calcular_Distribucion_Actual() {
  if (Sin_Animales()) return std::nullopt;
  Puntero_Ocupado puntero;
  const QVariant v = Rs_Tambos.Value(QStringLiteral("Lote_animales_Actual"));
  if (vb::IsNull(v) || !v.isValid()) vb::Raise(460, QStringLiteral("No hay lote actual"));
  // Null was refused above; a number other than 1 counts as 2.
  const int actual = Campo_Long(v) == 1 ? 1 : 2;
  std::vector<Animal_Distribucion> filas;
  filas.reserve(static_cast<std::size_t>(Contar_Presentes()));
  for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof(); Rs_Animales.MoveNext()) {
    if (!Presente()) continue;
    // With actual at 2 the entry takes Lote_2 as its lot and Lote_1 as the one before. The tree is
    // not consulted, so the last field stays empty.
    filas.push_back({Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), Columna(actual), Columna(3 - actual), {}});
  }
  return filas;
}

bool Loteo_Desactualizado() {
  if (Sin_Animales()) return false;
  Puntero_Ocupado puntero;
  const int indicador = Indicador_Actual();
  std::optional<CLoteo> definicion = Leer_Loteo(Base_Datos, Rs_Tambos.Value(QStringLiteral("Cod_loteo_Actual")));
  // Without a stored definition the comparison goes on with a default CLoteo. The message about
  // missing lots does not stop it either.
  if (!definicion) definicion.emplace();
  if (!definicion->Lote_Preparto_SiNo && definicion->Lote.Cantidad() == 0) Mensaje(QStringLiteral("Error, no hay lotes"));
  CDAnimales* animales = Animales_Hoy();
  if (!animales) return false;
  bool distinto = false;
  Recorrer_Presentes(*animales, [&](int, bool hallado) {
    if (!hallado) return;
    // Checked inside the walk, so the error arises when an animal is found and not for a farm
    // whose animals are all missing from the tree.
    if (indicador != 1 && indicador != 2) vb::Raise(462, QStringLiteral("No hay loteo actual"));
    // The walk continues after the first difference, so the messages about missing animals still
    // cover the whole herd.
    if (CL_Funciones::Calcular_Lote_Animal(*definicion, *animales) != Columna(indicador)) distinto = true;
  });
  return distinto;
}

}  // namespace loteo

/*
 * Lots the current farm in two phases: it first works out a lot for each animal in memory, then
 * writes those lots and the farm row in one transaction. The definition comes from the database,
 * while the facts about each animal come from the data tree, which is first set to today's date
 * and to the current farm. The work runs on the shared result sets Rs_Tambos and Rs_Animales and
 * moves their cursors, so Rs_Tambos must stand on the farm's row on entry.
 */
#include "corvanel/lots/loteo.h"

#include <QCoreApplication>
#include <vector>

#include "common/dao/transaction.h"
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

namespace CL_Rutinas {

namespace {

void Mensaje(const QString& texto) { vb::MsgBox(texto, vb::vbOKOnly); }

// Edits the farm row and keeps the result set on it.
template <class Cambios>
void Escribir_Tambo(Cambios&& cambios) {
  Rs_Tambos.Edit();
  cambios();
  Rs_Tambos.Update();
  Rs_Tambos.SetBookmark(Rs_Tambos.LastModified());
}

// Used by the exits that lot nothing; a full run clears the flag inside its transaction instead.
void Limpiar_Actualizar_Loteo() {
  Escribir_Tambo([] { Rs_Tambos.SetValue(QStringLiteral("Actualizar_loteo"), false); });
}

// The destructor puts the arrow back on every way out, early returns and exceptions included.
struct Puntero_Ocupado {
  Puntero_Ocupado() { Pantalla::Fijar_Puntero(Qt::WaitCursor); }
  ~Puntero_Ocupado() { Pantalla::Fijar_Puntero(Qt::ArrowCursor); }
};

}  // namespace

void Hacer_Loteo(bool& Invalidar) {
  if (Rs_Animales.RecordCount() == 0) {
    Limpiar_Actualizar_Loteo();
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    return;
  }
  Puntero_Ocupado puntero;

  const std::optional<CLoteo> leido = loteo::Leer_Loteo(Base_Datos, Rs_Tambos.Value(QStringLiteral("Cod_loteo_Actual")));
  if (!leido) {
    // Nothing could be lotted: the flag is cleared so that the message does
    // not come back at every change of farm.
    Mensaje(QStringLiteral("Error, no hay loteo actual"));
    Limpiar_Actualizar_Loteo();
    return;
  }
  CLoteo definicion = *leido;

  const QVariant actual = Rs_Tambos.Value(QStringLiteral("Lote_animales_Actual"));
  // A farm without a current column counts as 2, so its first normal run writes Lote_1 and makes 1
  // current.
  const int c = vb::IsNull(actual) || !actual.isValid() ? 2 : Campo_Long(actual);
  const bool rehacer = Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Rehacer_Loteo")));
  // Read once, so the tree, the pre-calving window and the stored date agree even if the run
  // passes midnight.
  const vb::Date hoy = vb::Today();

  if (!ObjetoDatoGlobal) vb::Raise(vb::err::ObjectVariableNotSet);
  CDObjeto& raiz = *ObjetoDatoGlobal;
  raiz.setFecha(hoy);
  if (!raiz.SeleccionarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente)) {
    Mensaje(QStringLiteral("No se encontró el tambo actual en los datos del programa, no se realizó el loteo"));
    return;
  }
  CDAnimales& animales = raiz.Entidad().Productor().Establecimiento().Tambo().Animal();
  Rs_Animales.MoveFirst();
  animales.Cantidad();
  QCoreApplication::processEvents();
  // Handlers run by processEvents can change the pointer, so the wait cursor is set again.
  Pantalla::Fijar_Puntero(Qt::WaitCursor);

  // The run goes on after this message: milking animals then fall to Id_Lote_Restante.
  if (!definicion.Lote_Preparto_SiNo && definicion.Lote.Cantidad() == 0) Mensaje(QStringLiteral("Error, no hay lotes"));

  // The lots first, then every row written at once.
  struct Asignacion {
    dao::Bookmark fila;
    QString lote;
  };
  std::vector<Asignacion> asignaciones;
  asignaciones.reserve(static_cast<std::size_t>(Rs_Animales.RecordCount()));
  QStringList faltantes;
  for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof(); Rs_Animales.MoveNext()) {
    QString rp = Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
    qint32 tipo = 0;
    if (CL_Funciones::Tiene_Muerte_O_Venta_En_Memoria(rp, tipo)) continue;
    if (animales.Buscar(rp, false, false)) {
      // Lote_De reads the animal that Buscar has just found, so the two calls must stay together.
      asignaciones.push_back({Rs_Animales.GetBookmark(), loteo::Lote_De(definicion, animales, hoy)});
    } else {
      faltantes << rp;
    }
  }

  // With c = 1 a normal run writes Lote_2 and c becomes 2, which leaves Lote_1 as the previous
  // lotting. A redo with c = 1 writes Lote_1 again and c stays 1.
  const QString columna = rehacer ? (c == 1 ? QStringLiteral("Lote_1") : QStringLiteral("Lote_2"))
                                  : (c == 1 ? QStringLiteral("Lote_2") : QStringLiteral("Lote_1"));
  const dao::Bookmark tambo = Rs_Tambos.GetBookmark();
  try {
    dao::RunInTransaction(Base_Datos, [&] {
      for (const Asignacion& a : asignaciones) {
        Rs_Animales.SetBookmark(a.fila);
        Rs_Animales.Edit();
        Rs_Animales.SetValue(columna, a.lote);
        Rs_Animales.Update();
      }
      Escribir_Tambo([&] {
        if (!rehacer) {
          Rs_Tambos.SetValue(QStringLiteral("Lote_animales_Actual"), c == 1 ? 2 : 1);
          // The old date must be copied before it is overwritten below. A redo skips this, so the
          // date before last still belongs to the lotting that came before the replaced one.
          Rs_Tambos.SetValue(QStringLiteral("Fecha_Ante_Ultimo_Loteo"),
                             Rs_Tambos.Value(QStringLiteral("Fecha_Ultimo_Loteo")));
        }
        Rs_Tambos.SetValue(QStringLiteral("Rehacer_Loteo"), false);
        Rs_Tambos.SetValue(QStringLiteral("Actualizar_loteo"), false);
        Rs_Tambos.SetValue(QStringLiteral("Fecha_Ultimo_Loteo"), QVariant::fromValue(hoy));
      });
    });
  } catch (...) {
    // Edits left open by the failure are dropped before the cursor goes back to the farm's row,
    // and the error then goes on to the caller.
    if (Rs_Tambos.GetEditMode() != dao::EditMode::None) Rs_Tambos.CancelUpdate();
    if (Rs_Animales.GetEditMode() != dao::EditMode::None) Rs_Animales.CancelUpdate();
    Rs_Tambos.SetBookmark(tambo);
    throw;
  }
  // Leaves the animals past their last row, where the reading loop had ended, instead of on the
  // last row written.
  Rs_Animales.MoveLast();
  Rs_Animales.MoveNext();

  // At most four animals are named, then the total is given: six missing make four messages and
  // one that says 6.
  for (int i = 0; i < faltantes.size() && i < 4; ++i)
    Mensaje(QStringLiteral("Error, no se encontró el animal ") + faltantes[i]);
  if (!faltantes.isEmpty())
    Mensaje(QStringLiteral("No se encontraron ") + QString::number(faltantes.size()) + QStringLiteral(" animales"));

  // Reached only once the transaction has succeeded, so the tree is not invalidated for a lotting
  // that failed.
  if (Invalidar) raiz.InvalidarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
}

}  // namespace CL_Rutinas

#include "corvanel/herd/conjuntos_rodeo.h"

#include <QApplication>
#include <QCryptographicHash>

#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/frmAviso_Carga.h"
#include "corvanel/herd/listado_animales.h"

namespace {

// From this many events on, the cache is loaded behind the load window.
constexpr qint64 kEventos_Con_Aviso = 400;

}  // namespace

namespace CL_Rutinas {

using conjuntos::Abrir;
using conjuntos::EPT;

void Abrir_Animales(bool reconstruir, bool forzar) {
  Rs_Animales = Abrir(QStringLiteral("SELECT * FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
                                     "ORDER BY RP"),
                      EPT());
  const QString tambo = CL_Funciones::Codigo_Tambo_Actual(false);
  if (Rs_Animales.RecordCount() == 0) {
    // A farm without animals: the cache holds none either, so that no
    // reader finds the animals of the farm before.
    Hay_Animales = false;
    Tambo_Animales_En_Memoria = tambo;
    Vaciar_Animales_En_Memoria();
    return;
  }
  Hay_Animales = true;
  if (!reconstruir) return;
  if (!forzar && !Animales_Cambiados()) return;
  // New animal records have no events: the events must be loaded again.
  Tambo_Eventos_En_Memoria.clear();
  Tambo_Animales_En_Memoria.clear();
  Recrear_Animales_En_Memoria(Rs_Animales);
  Tambo_Animales_En_Memoria = tambo;
  Rs_Animales.MoveFirst();
}

bool Animales_Cambiados() {
  if (Tambo_Animales_En_Memoria != CL_Funciones::Codigo_Tambo_Actual(false)) return true;
  if (!Hay_Animales || Rs_Animales.IsNothing()) return Cantidad_Animales_En_Memoria != 0;
  if (Rs_Animales.RecordCount() != Cantidad_Animales_En_Memoria) return true;
  bool distintos = false;
  size_t i = 0;
  for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof() && !distintos; Rs_Animales.MoveNext(), ++i)
    distintos = i >= Animales_En_Memoria.size() ||
                Animales_En_Memoria[i].RP != Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  Rs_Animales.MoveFirst();
  return distintos;
}

QByteArray Firma_Animales() {
  if (!Hay_Animales || Rs_Animales.IsNothing()) return {};
  QCryptographicHash firma(QCryptographicHash::Sha1);
  const int campos = Rs_Animales.FieldCount();
  for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof(); Rs_Animales.MoveNext()) {
    for (int i = 0; i < campos; ++i) {
      const QVariant valor = Rs_Animales.Value(i);
      // Null apart from any text; each value closed by a separator.
      if (!valor.isValid() || vb::IsNull(valor)) firma.addData(QByteArrayView("\x01"));
      else firma.addData(vb::CStr(valor).toUtf8());
      firma.addData(QByteArrayView("\x1f"));
    }
  }
  Rs_Animales.MoveFirst();
  return firma.result();
}

void Abrir_Eventos(bool reconstruir, bool forzar) {
  Rs_Eventos =
      Abrir(QStringLiteral("SELECT * FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
                           "ORDER BY RP, Fecha_Evento NULLS FIRST, Cod_Evento NULLS FIRST"),
            EPT());
  const QString tambo = CL_Funciones::Codigo_Tambo_Actual(false);
  const qint64 eventos = Rs_Eventos.RecordCount();
  if (eventos == 0) {
    Hay_Eventos = false;
    Tambo_Eventos_En_Memoria = tambo;
    Armar_Listado_Animales();
    return;
  }
  Hay_Eventos = true;
  if (!reconstruir) return;
  if (Tambo_Eventos_En_Memoria == tambo && !forzar) return;
  // Recorded once the load went through, so that a failed load is tried
  // again by the next call.
  Tambo_Eventos_En_Memoria.clear();
  if (eventos >= kEventos_Con_Aviso) {
    Carga_Con_Aviso = true;
    {
      frmAviso_Carga aviso(QApplication::activeWindow());
      aviso.Ejecutar();
    }
    QCoreApplication::processEvents();
  } else {
    Carga_Con_Aviso = false;
    Cargar_Eventos_En_Memoria();
  }
  Tambo_Eventos_En_Memoria = tambo;
  Rs_Eventos.MoveFirst();
}

}  // namespace CL_Rutinas

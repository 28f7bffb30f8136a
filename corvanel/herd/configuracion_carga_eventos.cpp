/*
 * Moves the event entry settings between a Configuracion and two stores: the settings store for
 * the user's choices and the current row of Rs_Tambos for the farm's. Reading gathers both into
 * one value, while writing is split into one function per store, so saving the user's settings
 * leaves the farm's row untouched. The functions share no state of their own beyond the position
 * of Rs_Tambos.
 */
#include "corvanel/herd/configuracion_carga_eventos.h"

#include "common/platform/settings_store.h"
#include "corvanel/base/conjuntos.h"

namespace carga_eventos {

namespace {

long Numero(const char* clave, long predeterminado) {
  return vb::GetSettingLong(kSeccion_Config, QString::fromLatin1(clave), predeterminado);
}

// Without a current row the answer is False, so the settings can be read before a farm is open.
bool Campo_Tambo(const char* campo) {
  if (Rs_Tambos.IsNothing() || Rs_Tambos.Bof() || Rs_Tambos.Eof()) return false;
  return CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QString::fromLatin1(campo)));
}

// Written as 1 or 0, the two values that the "!= 0" and "== 1" tests of Leer_Configuracion read
// back alike.
QString Texto(bool valor) { return valor ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

Configuracion Leer_Configuracion() {
  Configuracion c;
  c.Historia_SiNo = Numero("Historia_SiNo", 1) != 0;
  c.Permitir_Modificar_Eventos_SiNo = Numero("Permitir_Modificar_Eventos_SiNo", 1) != 0;
  c.Editar_Tablas_SiNo = Numero("Editar_Tablas_SiNo", 1) != 0;
  // Only 1 turns this on: a stored 2 reads as False here but as True in the "!= 0" settings above.
  c.PermitirMantenerDatos = Numero("Permitir_Mantener_Datos", 1) == 1;
  c.Modo_Mantener_Datos = static_cast<int>(Numero("Modo_Mantener_Datos", 2));
  c.Mostrar_Mensaje_Rechazo = Numero("Mensaje_Rechazo_SiNo", 1) == 1;
  c.Avisar_Stock_Toro = Numero("Avisar_Stock_Toro", 1) == 1;
  c.Cargar_Comentario_SiNo = Campo_Tambo("Cargar_Comentario_SiNo");
  c.Cargar_Responsable_SiNo = Campo_Tambo("Cargar_Responsable_SiNo");
  return c;
}

void Guardar_Configuracion(const Configuracion& c) {
  vb::SaveSetting(kSeccion_Config, QStringLiteral("Historia_SiNo"), Texto(c.Historia_SiNo));
  // With the history off the stored permission stays as it was, and the next reading returns that
  // older value.
  if (c.Historia_SiNo)
    vb::SaveSetting(kSeccion_Config, QStringLiteral("Permitir_Modificar_Eventos_SiNo"),
                    Texto(c.Permitir_Modificar_Eventos_SiNo));
  vb::SaveSetting(kSeccion_Config, QStringLiteral("Editar_Tablas_SiNo"), Texto(c.Editar_Tablas_SiNo));
  vb::SaveSetting(kSeccion_Config, QStringLiteral("Permitir_Mantener_Datos"), Texto(c.PermitirMantenerDatos));
  // With keeping off, a stored mode of 1 survives a save that carries 2.
  if (c.PermitirMantenerDatos)
    vb::SaveSetting(kSeccion_Config, QStringLiteral("Modo_Mantener_Datos"), QString::number(c.Modo_Mantener_Datos));
  vb::SaveSetting(kSeccion_Config, QStringLiteral("Avisar_Stock_Toro"), Texto(c.Avisar_Stock_Toro));
}

// Rs_Tambos must stand on the farm's row, since Edit and Update work on the current one.
bool Guardar_Campos_Tambo(bool Cargar_Comentario, bool Cargar_Responsable) {
  bool cambios = false;
  Rs_Tambos.Edit();
  if (Campo_Tambo("Cargar_Comentario_SiNo") != Cargar_Comentario) {
    Rs_Tambos.SetValue(QStringLiteral("Cargar_Comentario_SiNo"), Cargar_Comentario);
    cambios = true;
  }
  if (Campo_Tambo("Cargar_Responsable_SiNo") != Cargar_Responsable) {
    Rs_Tambos.SetValue(QStringLiteral("Cargar_Responsable_SiNo"), Cargar_Responsable);
    cambios = true;
  }
  Rs_Tambos.Update();
  return cambios;
}

}  // namespace carga_eventos

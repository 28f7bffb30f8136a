#pragma once
// The settings of the event entry window: six kept per user in the section
// "Config Carga Eventos" of the settings store, one more there that only the
// cull notice writes, and two kept in the farm's row of Tambos. A value that
// is not a number reads as its default.

#include <QString>

namespace carga_eventos {

inline const QString kSeccion_Config = QStringLiteral("Config Carga Eventos");

struct Configuracion {
  bool Historia_SiNo = true;
  bool Permitir_Modificar_Eventos_SiNo = true;
  bool Editar_Tablas_SiNo = true;
  bool PermitirMantenerDatos = true;
  int Modo_Mantener_Datos = 2;
  bool Avisar_Stock_Toro = true;
  bool Mostrar_Mensaje_Rechazo = true;
  bool Cargar_Comentario_SiNo = false;
  bool Cargar_Responsable_SiNo = false;
};

// Reads the user's settings from the store and the two farm settings from
// the current row of Rs_Tambos (False when there is none).
Configuracion Leer_Configuracion();

// Stores what the settings window accepted with "Predeterminar":
// Permitir_Modificar_Eventos_SiNo only with the history on, and
// Modo_Mantener_Datos only with keeping on.
void Guardar_Configuracion(const Configuracion& c);

// Writes the two farm fields into the current row of Rs_Tambos (the row is
// updated even when nothing changed); True when a field changed.
bool Guardar_Campos_Tambo(bool Cargar_Comentario, bool Cargar_Responsable);

}  // namespace carga_eventos

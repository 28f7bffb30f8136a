#pragma once
// What the two panels of the main window's desktop show, worked out without
// the window:
//  - the backup reminder: the changes counted since the last backup
//    (settings section Aviso_Backup), weighed by the chosen frequency and
//    held against its limit, with the details text and the date of the last
//    backup (General/Fecha_Ultimo_Backup);
//  - the start-up guide: the first registration still missing for the
//    current context (entity, producers, farms, animals, events), read from
//    the shared result sets of the context and the events of the whole
//    working database, with its texts.

#include <QString>
#include <QtGlobal>

namespace Aviso_Backup {

// Weights of one change and the limit of their weighted sum.
struct Pesos {
  qint64 Animales = 5;
  qint64 Eventos = 3;
  qint64 Produccion = 1;
  qint64 Limite = 0;
};
// The weights of a frequency (Opcion_Aviso_Backup): 0 high (limit 150),
// 1 medium (300), 2 low (600) with the weights 5, 3 and 1; 3 the
// personalised weights and limit of the settings (missing ones 5, 5, 5 and
// 300); any other value the weights 5, 3, 1 and the limit 0.
Pesos Pesos_De(long opcion);

// A × animals + E × events + P × production, in 64 bits; a sum beyond their
// range stays at the largest (or smallest) value.
qint64 Suma_Ponderada(const Pesos& pesos, qint64 A, qint64 E, qint64 P);

// The details line for A changes of animals, E of events, P of production
// data and N new controls: "Se realizaron 3 operaciones con animales, 1
// operación de eventos y 12 operaciones de datos de controles (2 controles
// nuevos)."
QString Detalles(qint64 A, qint64 E, qint64 P, qint64 N);

// The date line for the stored date text of the last backup: "Ultimo
// backup: " and the date as dd/MM/yyyy; empty (the line hidden) for a text
// that is no date or day 0.
QString Linea_Ultimo_Backup(const QString& fecha);

// The reminder as the settings stand now.
struct Estado {
  bool Mostrar = false;  // the panel shows
  QString Detalles;      // set when it shows
  QString Ultimo_Backup; // empty: the date line hides
};
// A reminder switched off (Recordar_Backup_SiNo other than 1) or a weighted
// sum below the limit does not show. A stored number that does not read as
// one counts as its default and is written back in its place.
Estado Leer();

}  // namespace Aviso_Backup

namespace Guia_Inicial {

enum class Paso { Ninguno, Entidad, Productores, Tambos, Animales, Eventos };

// The first missing step: no entity, no producer, no farm, fewer than 10
// animals on the farm, no events on the farm; with 1 to 99 events on the
// farm, the events step while the whole database holds fewer than 10 events
// other than registrations (code 100). Reads Rs_Entidades, Rs_Productores,
// Rs_Tambos, Rs_Animales and Rs_Eventos by their counts, without moving
// them, and Base_Datos.
Paso Paso_Pendiente();

// The line that says what is needed, and the explanation behind "Más
// información"; `tambos` is the plural lower-case farm word and
// `menuTambos` the caption of the farms menu item without its access key.
QString Texto(Paso paso, const QString& tambos);
QString Mas_Informacion(Paso paso, const QString& tambos, const QString& menuTambos);

}  // namespace Guia_Inicial

#pragma once
// Brings a working database written by an older version of the program up
// to the structure and contents this version needs, while the main window
// loads: renames of older names, the structure update by the schema-updater
// control against the blank template, the migration of databases older
// than 1.13, later defaults and settings renames, and the version row last.
//
// The run is all or nothing: before its first change the updater makes a
// checked copy of the working database beside it; a failure, or a structure
// update the user discarded, puts that copy back, and the copy goes only
// once the version row is written. A copy found at the start (a run cut
// short by a crash) is put back before anything else.
//
// On a database server (network use) the run is one transaction on a
// connection that holds the database for this computer alone: it is
// refused with a message while another computer uses the database or
// updates it, so two updates never run at once; the structure is brought in
// line with the blank template by adding the tables and fields the server's
// database lacks; a failure rolls everything back.

#include <QString>
#include <vector>

#include "common/dao/database.h"

namespace MActualizador_Base {

// The updater's own connection to the working database, open while
// Actualizar_Base runs except while the schema-updater control works on the
// file.
inline dao::Database Base_A_Actualizar;

// The steps of an update, in the order they run.
enum class Paso {
  Renombrar_Operadores,
  Renombrar_Campos_Enie,
  Actualizar_Estructura,
  Migrar_Datos_Anteriores,
  Completar_Dias_No_Celo,
  Renombrar_Claves_Registro,
  Grabar_Version_Base,
};

// The steps a database of `version` goes through to reach `requerida`.
// Versions compare in exact hundredths, both sides, so a version handed
// over in single precision (1.16 as 1.15999996…) counts as written. Every
// test looks at the version given, never at one reached by an earlier step.
std::vector<Paso> Pasos_Para(double version, double requerida);

// Migrates the working database (Ruta_Base_Datos) from `Version_Encontrada`
// to Version_Base_Requerida. A discarded structure update returns with the
// database as it was (the configuration check then ends the program); any
// failure puts the database back, shows the error's number and description
// and ends the program.
void Actualizar_Base(double Version_Encontrada);

// What a computer is told when the server's database cannot be updated
// because other computers use it (or update it); the update's refusal
// names those computers after it (Traspaso_Servidor::Equipos_Conectados).
QString Mensaje_Servidor_En_Uso();

// The checked copy of the working database that a run keeps until it ends.
QString Ruta_Copia_Previa();

// Writes the version row "Versión de Base de datos" with `version` in the
// comma text ("3,00"), adding it when missing.
void Grabar_Version_Base(double version);
// Sets the first row of Valores_Configuracion named `nombre` to `valor`,
// adding the row when missing.
void Fijar_Valor_Configuracion(const QString& nombre, const QString& valor);

// Whether the database has a table, or the table a field, of exactly that
// name: letter case and accents count.
bool Existe_Tabla(dao::Database& base, const QString& nombre);
bool Existe_Campo(const dao::TableDef& tabla, const QString& nombre);

// The renames and defaults of older versions, on Base_A_Actualizar.
void Renombrar_Operadores();
void Renombrar_Campos_Enie();
void Completar_Dias_No_Celo();
// Moves settings keys, and the section "Config Carga Producción", from
// accented names to plain ones.
void Renombrar_Claves_Registro();

// The migration of databases older than 1.13 (progress window shown while
// it runs); leaves the shared connections open.
void Migrar_Datos_Anteriores();
// Copies the settings kept under the older application names into the
// program's own and deletes those applications.
void Migrar_Registro_Anterior();
// The last step of that migration: opens the shared connections, writes
// the built-in code rows, folds every user row of tables 0 to 25 whose text
// (accents aside, a final full stop left out) lies in a built-in row's text
// into the first such row in description order, recoding its events, and
// flags the abortions that start a lactation, by date, then event number.
// A user row without a description stays.
void Fusionar_Codigos_Y_Marcar_Abortos();
// The progress tick of the migration: the progress window's next picture,
// brought to the front, pending window events run.
void Refrescar_Mensaje();

}  // namespace MActualizador_Base

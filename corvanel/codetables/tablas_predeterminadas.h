#pragma once
// The built-in rows of the code tables (table Tablas of the working
// database) and their synchronisation at every load of the main window.

#include <QString>
#include <vector>

struct FilaPredeterminada {
  int Tabla;
  int Codigo;
  QString Descripcion;
  QString Descrip_Abreviada;
};

namespace CL_Rutinas {

// The built-in rows, by table in code order; one row per table number and
// code.
const std::vector<FilaPredeterminada>& Tablas_Predeterminadas();

// Brings Tablas into line with the built-in rows, in one transaction on
// Base_Datos: a built-in row that is missing is added, one whose texts differ
// is rewritten in place (keeping its OcultarEnNuevo), and Fija ends true on
// exactly the built-in rows; the user's own rows stay. Only rows that differ
// are written, so a second call writes nothing. A failing transaction is
// rolled back and tried again twice; the next failure goes to the central
// error reporter, and when the program goes on the message "Error de red"
// follows and Tablas is as it was.
void Sincronizar_Tablas_Predeterminadas();

}  // namespace CL_Rutinas

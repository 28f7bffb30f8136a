#pragma once
// The look-up lists that the entry windows offer in their combo boxes:
// provinces, localities, establishments, insemination centres and animal
// origins. They grow and shrink by use: saving a row adds the names it
// holds, and a name goes again when the last row that used it was changed
// or deleted.
//
// Callers add names before they write the row, and remove the old ones
// after the row was written with new values or deleted (locality first,
// then province, then establishment). Names compare without regard to case.
// No routine handles errors: an error of the engine goes to the caller.
//
// What counts as a use:
// - a province: Provincia_Ent, Provincia_Prod, Provincia_Tambo of any row
//   (the inspectors' and technicians' addresses add names but are no use);
// - a locality of a province: Localidad_Ent, Localidad_Prod,
//   Localidad_Tambo of the rows of that province;
// - an establishment: Nombre_Est of the current producer's farms;
// - an insemination centre: Centro_Inseminacion of any semen purchase;
// - an animal origin: Cod_Origen of the current producer's animals, on any
//   of its farms.

#include <QString>
#include <QtGlobal>

namespace CL_Rutinas {

// Adds the province unless it is blank or present; Rs_Provincias stays open.
void Agregar_Provincia(const QString& provincia);
// Adds the locality of the province unless either is blank or the locality
// is present; Rs_Localidades stays open.
void Agregar_Localidad(const QString& provincia, const QString& localidad);
// Adds the establishment to the current producer (with today's date, and
// the prefix when one is given), or gives the one present a new non-blank
// prefix. Rs_Establecimientos is closed afterwards.
void Agregar_Establecimiento(const QString& Nombre_Est, const QString& Prefijo_Est);
// Trims the caller's name of blanks and adds the centre unless it is then
// empty or present. Rs_Centros_Inseminacion is closed afterwards.
void Agregar_Centro_Inseminacion(QString& centro);

// Each deletes the name when no row uses it; a name not in its list is no
// error. An empty name (a blank centre) does nothing.
void Eliminar_Provincia_Sin_Uso(const QString& provincia);
void Eliminar_Localidad_Sin_Uso(const QString& provincia, const QString& localidad);
void Eliminar_Establecimiento_Sin_Uso(const QString& Nombre_Est);
// The caller's name is trimmed of blanks first.
void Eliminar_Centro_Inseminacion_Sin_Uso(QString& centro);
// Deletes the current producer's origin and opens the origins again
// (Vector_Origenes no longer holds it).
void Eliminar_Origen_Sin_Uso(qint32 Cod_Origen);

}  // namespace CL_Rutinas

#pragma once
// The fixed texts of stored codes: breed, herd-book category and
// registration section (long and short forms) and the sample type of a milk
// analysis.

#include <QString>
#include <QtGlobal>

namespace CL_Funciones {

// Breeds: -1 "", 0 "Holando Argentino" … 13 "Ayrshire", any other
// "desconocida" (which ends the list for those who ask code after code).
QString Nombre_Raza(qint32 codigo);
// Category and section, long forms: -1 "", 0 to 3 the names ("PB" … "CLT";
// "1", "2", "3", "definiitivo"), any other "<error>" (the end of the list).
QString Nombre_Categoria(qint32 codigo);
QString Nombre_Seccion(qint32 codigo);
// The short forms of the animal list: the same, "Def." for the definitive
// section, "" for any other code.
QString Texto_Categoria(qint32 codigo);
QString Texto_Seccion(qint32 codigo);
// Sample types: 0 "Muestra Compuesta", 1 "Muestra Proporcional", 2 "Doble
// Análisis", 3 "Muestra Simple"; "" for any other.
QString Nombre_Tipo_Muestra(qint16 codigo);

}  // namespace CL_Funciones

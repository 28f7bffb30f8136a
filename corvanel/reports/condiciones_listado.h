#pragma once
// The filter conditions of a user-defined report as the designer lists and
// edits them: up to three conditions in the places of a CCFiltro, kept
// contiguous from the first, all joined by the same word ("Y" or "O").

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "corvanel/model/Expresion.h"

namespace Condiciones_Listado {

inline constexpr char kSin_Filtro[] = "<No hay filtro definido>";

// The line of one condition: the field's name for the user, the operator
// and the second term, two blanks apart.
QString Linea_Condicion(const Expresion& e, const QString& nombreUsuario);

// The lines of the list for the conditions in use, with a joining line
// between each two ("                 Y", "                 O" or " ", by the
// checked word); writes the joining word into conditions 2 and 3 when one
// is checked. `nombreUsuario` gives a field's name for the user.
QStringList Lineas(CCFiltro& filtro, bool y, bool o, const std::function<QString(const QString&)>& nombreUsuario);

// Deletes the condition of list line `linea` (0, 2 or 4) and moves the later
// ones up; any other line deletes nothing.
void Borrar(CCFiltro& filtro, int linea);

// The line a click on line `linea` of `lineas` ends on: a condition line
// itself; a joining line the condition below it; a blank line the last
// condition; -1 when the list holds none.
int Linea_Seleccionada(const QStringList& lineas, int linea);

// The second term typed in the number box, read as the locale writes
// numbers; nothing when it is no number a single-precision value holds.
std::optional<float> Numero(const QString& texto);
// The days typed: digits only, 0 to 32767; nothing otherwise.
std::optional<int> Dias(const QString& texto);

}  // namespace Condiciones_Listado

#pragma once
// Numbers kept as text with a comma as decimal mark whatever the locale
// ("3,00", "1,13"), so that a database moved between computers with
// different regional settings keeps its values. The working database's
// version number is stored so.

#include <QString>

namespace Funciones {

// The number rounded to hundredths (a half to the even neighbour), written
// as its whole part (rounded down), "," and two digits: 3 → "3,00",
// 1.125 → "1,12", 3.05 → "3,05". Error 6 for a number too large to write
// exactly.
QString Numero_Con_Coma(double numero);

// Reads such a text. The text is trimmed of blanks, also in the caller's
// variable. Without a comma it is the number the text begins with ("1.14"
// → 1.14, "abc" → 0); with one, the number before the first comma plus the
// number after it divided by 10 to the count of characters after the comma
// ("3,00" → 3, "1,12" → 1.12, "12,5" → 12.5). A text as Numero_Con_Coma
// writes it reads back as the nearest double of its value.
double Numero_De_Texto_Con_Coma(QString& texto);
double Numero_De_Texto_Con_Coma(const QString& texto);

// A number in whole hundredths (rounded half to even), for comparing
// version numbers exactly.
qint64 Centesimas(double numero);

}  // namespace Funciones

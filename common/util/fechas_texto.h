#pragma once
// Texts of dates, ages, spans of days and month columns as the windows and
// reports show them.

#include <QString>
#include <QtGlobal>

#include "common/platform/vb_date.h"

namespace Funciones {

// "dd/mm/yy" with "/" whatever the locale's date separator ("05/03/04").
QString Fecha_Corta(const vb::Date& fecha);

// The date in words, in Spanish whatever the desktop's language, as the
// long date of a Spanish-speaking country writes it: "domingo, 13 de
// diciembre de 2026".
QString Fecha_Larga(const vb::Date& fecha);

// The age, as of today, of an animal born on `nacimiento`: "2 años y 2
// meses", "1 año", "11 meses", "1 mes y 5 días", "1 mes", "5 días", "1 día",
// "0 día"; days are shown only below two months, and after one month only
// from two days on. " *** " for a birth date after today.
QString Texto_Edad(const vb::Date& nacimiento);

// "1 día" for 1, else the number and " días" ("0 días", "12 días").
QString Texto_Dias(qint32 dias);

// The month's name, a blank and the year's last two digits ("Enero 03");
// a month number out of 1 to 12 carries into the year (month 0 is December
// of the year before, 13 January of the next).
QString Nombre_Mes(qint16 mes, qint16 anio);

// The Nombre_Mes text of the month `meses` months after the date's month
// (before it when negative).
QString Nombre_Mes_Siguiente(const vb::Date& fecha, qint32 meses);

}  // namespace Funciones

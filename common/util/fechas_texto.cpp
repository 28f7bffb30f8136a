/*
 * Turns dates, ages, day counts and months into Spanish text. Texto_Edad moves the birth date
 * forward by whole years, then whole months, so that the remaining days can be counted against
 * today. Both month functions end in MonthLabel, which normalises the month before it indexes the
 * name table.
 */
#include "common/util/fechas_texto.h"

#include <array>
#include <cstdlib>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_strings.h"

namespace Funciones {
namespace {

// A count followed by its unit in the singular (for 1) or the plural.
QString Count(qint64 n, const char* singular, const char* plural) {
  return QString::number(n) + QString::fromUtf8(n == 1 ? singular : plural);
}

// The month brought into 1 to 12, the year carried along.
QString MonthLabel(int month, int year) {
  static const std::array<const char*, 12> kNames{"Enero",     "Febrero", "Marzo",     "Abril",
                                                  "Mayo",      "Junio",   "Julio",     "Agosto",
                                                  "Setiembre", "Octubre", "Noviembre", "Diciembre"};
  // Month 0 gives k = 1, so December of the year before; -12 gives k = 2, so December two years
  // before.
  if (month <= 0) {
    const int k = std::abs(month) / 12 + 1;
    month += 12 * k;
    year -= k;
  } else if (month > 12) {
    // Subtracting 1 first keeps multiples of 12 in their own year: 24 gives k = 1 and month 12, 25
    // gives k = 2 and month 1.
    const int k = (month - 1) / 12;
    month -= 12 * k;
    year += k;
  }
  return QLatin1String(kNames[month - 1]) + QLatin1Char(' ') + vb::Right(QString::number(year), 2);
}

}  // namespace

QString Fecha_Corta(const vb::Date& fecha) {
  return vb::Format(fecha, QStringLiteral("dd/mm/yy"));
}

QString Fecha_Larga(const vb::Date& fecha) {
  // The quotes make "de" literal text; an unquoted d would be read as a day placeholder.
  return vb::Format(fecha, QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy"));
}

QString Texto_Edad(const vb::Date& nacimiento) {
  const vb::Date today = vb::Today();
  // Whole days: a time of day in the birth date plays no part.
  vb::Date d = vb::DateSerial(vb::Year(nacimiento), vb::Month(nacimiento), vb::Day(nacimiento));
  if (d > today) return QStringLiteral(" *** ");
  int years = vb::Year(today) - vb::Year(d);
  // The birthday has not come round yet this year, so the last year is incomplete. Born 20/11/2023
  // and seen on 05/03/2026, 3 becomes 2.
  if (vb::Month(d) > vb::Month(today) || (vb::Month(d) == vb::Month(today) && vb::Day(d) > vb::Day(today)))
    --years;
  d = vb::DateAdd(QStringLiteral("yyyy"), years, d);  // 29 February becomes the 28th in a common year
  // Counted from the last birthday, which may lie in the previous year: from 20/11/2025 to
  // 05/03/2026 is 12 + 3 - 11 = 4, less 1 because day 20 is not reached, so 3.
  int months = 12 * (vb::Year(today) - vb::Year(d)) + vb::Month(today) - vb::Month(d);
  if (vb::Day(d) > vb::Day(today)) --months;
  d = vb::DateAdd(QStringLiteral("m"), months, d);
  const qint64 days = vb::DateDiff(QStringLiteral("d"), d, today);

  if (years > 0) {
    QString text = Count(years, " año", " años");
    if (months > 0) text += QStringLiteral(" y ") + Count(months, " mes", " meses");
    return text;
  }
  if (months == 1) return days > 1 ? QStringLiteral("1 mes y %1 días").arg(days) : QStringLiteral("1 mes");
  if (months > 1) return Count(months, " mes", " meses");
  // Zero takes the singular here, unlike in Count, which would write "0 días".
  return QString::number(days) + QString::fromUtf8(days <= 1 ? " día" : " días");
}

QString Texto_Dias(qint32 dias) {
  return Count(dias, " día", " días");
}

QString Nombre_Mes(qint16 mes, qint16 anio) {
  return MonthLabel(mes, anio);
}

QString Nombre_Mes_Siguiente(const vb::Date& fecha, qint32 meses) {
  int month = vb::Month(fecha) + meses;
  int year = vb::Year(fecha);
  // One year's correction is enough here because MonthLabel carries the rest: November plus 14 is
  // 25, becomes 13 of the next year, then January of the year after.
  if (month >= 13) {
    month -= 12;
    ++year;
  } else if (month <= 0) {
    month += 12;
    --year;
  }
  return MonthLabel(month, year);
}

}  // namespace Funciones

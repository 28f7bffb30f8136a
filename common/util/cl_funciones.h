#pragma once
// The code texts of the current farm and producer, and the handling of
// animal identifiers (RP): the key filter of the RP boxes, the validity
// tests of an RP and of a natural-service bull's identifier, and the key
// that sorts RPs by their number.
//
// The rules follow the country (Codigo_Pais): in Argentina (54) an RP is a
// number with an optional one-letter prefix; elsewhere an identifier of
// letters, digits, blanks, "-" and "_". Keys are ANSI character codes as in
// key_filters.h. None of these raises an error.

#include <QString>
#include <QtGlobal>

namespace CL_Funciones {

// The current entity, producer and farm numbers written with their masks and
// joined by " - " ("001 - 0001 - 01"); unless `plano`, between "< " and " >"
// ("< 001 - 0001 - 01 >"), as list entries and cache keys carry it.
QString Codigo_Tambo_Actual(bool plano);
// The same for the current entity and producer.
QString Codigo_Productor_Actual(bool plano);
// The farm code of those numbers, as Codigo_Tambo_Actual writes it.
QString Codigo_Tambo(int N_Entidad, int N_Productor, int N_Tambo, bool plano);

// Key filter of the RP boxes: whether `tecla`, typed at caret `posicion`
// into a box holding `texto`, may go in. In Argentina a prefix letter is
// made a capital in `tecla` itself; accented capitals are refused, and so is
// a non-digit after the first position (signalled).
bool Tecla_RP(qint16& tecla, const QString& texto, qint16 posicion);

// Whether the RP is acceptable. In Argentina: a letter or digit (not an
// accented capital) followed by digits only, with a number above 0
// ("A12", "12", "00012"; not "A0", "0", "AB12", "12A").
bool RP_Valido(const QString& rp);

// Whether a natural-service bull's identifier is acceptable. In Argentina: a
// first letter or digit (not an accented capital), digits only from the
// first digit on, and a digit at the end ("ABC123", "A-12", "0").
bool RP_Toro_Valido(const QString& rp);

// The key that sorts RPs by their number, then the prefix, then the length:
// the number written with at least five digits, "/" or the prefix letter,
// and the character of code length + 40 ("12" → "00012/*", "A12" →
// "00012A+"). Compared as plain text.
QString Clave_Orden_RP(const QString& rp);
// Whether the number of an RP (after its prefix letter, if any) can be read
// as a number: false for one too large to hold ("5E999"), whose sort key
// would stand for 0.
bool Numero_RP_Legible(const QString& rp);

}  // namespace CL_Funciones

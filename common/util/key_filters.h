#pragma once
// Key filters of the entry windows and the signal that every refusal of a
// typed key or of an entered value goes through.
//
// Keys are character codes in the ANSI code page (8 backspace, 13 Enter,
// 32 blank, 225 "á" …), as the key-press events give them. A filter answers
// false for a key to be refused; the caller then discards the key.

#include <QString>
#include <QtGlobal>

namespace Funciones {

// Signals that a key or a value was refused. It has no visible or audible
// effect; every refusal calls it so that one place can change that.
void Senal_Error();

// Whether the key is a blank, backspace, or a letter or digit (accented
// letters and "ñ" included).
bool Tecla_Alfanumerica(int tecla);

// Filter of the numeric boxes: a "." becomes the locale's decimal separator
// (Separador_Decimal, in `tecla` itself); digits, Enter, backspace and one
// decimal separator after at least one character pass. A refused key is
// signalled once. No minus sign.
bool Tecla_Numerica(qint16& tecla, const QString& texto);

// What the key handling of a masked date box ("##/##/##", "__/__/__" while
// empty) decides: the box's new text, the key to insert (0: swallowed) and
// the caret position (from 0) at which to insert it.
struct Resultado_Tecla_Fecha {
  QString Texto;
  qint16 Tecla = 0;
  qint16 Posicion = 0;
};

// Handles a key typed at caret `posicion` into a date box holding `texto`:
// non-digits (but backspace) are signalled and swallowed; a day digit above
// 3 or a month digit above 1 gets a leading "0" (the caret moves on); days
// 00 and 32–39 and months 00 and 13–19 are refused. The year and impossible
// dates are left to the check of the whole date.
Resultado_Tecla_Fecha Tecla_Fecha(qint16 tecla, qint16 posicion, const QString& texto);

// The piece of the empty date mask "__/__/__" from `inicio` (from 0),
// `largo` characters long: what a removed selection is replaced with.
QString Mascara_Fecha(int inicio, int largo);

}  // namespace Funciones

#pragma once
// Text helpers of the entry windows and the printouts: case correction of
// names and addresses while they are typed, character-class tests, small
// transformations (accents, blanks, the folder of a path, splitting, the
// accelerator "&", the number inside a text) and shortening a text to a
// printed width.
//
// A letter or digit is what the ANSI alphanumeric test accepts (accented
// letters and "ñ" are letters). None of these raises an error.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QPainter;

namespace Funciones {

// Corrects upper and lower case while a name is typed. The key-press
// handlers call it with the box's text before the key goes in; their
// focus-out handlers with the blank (32). Any key but the blank leaves the
// text as it is, but for a single character, which becomes a capital. The
// blank corrects the word just finished: it is lower-cased but for its
// first letter, kept as typed (the first word of the text always becomes a
// capital), and Spanish particles and some common words take their own form
// ("de", "y", "Río", "Córdoba"). Earlier words are left alone.
QString Corregir_Mayusculas(const QString& texto, qint16 tecla);

// The word's own form when it is one of the particles or common words whose
// case or accents are fixed (compared in lower case); otherwise the word as
// given.
QString Corregir_Palabra(const QString& palabra);

// Whether every character is a letter or digit, a blank or the backspace
// character (code 8); true for the empty text.
bool Texto_Alfanumerico(const QString& texto);
// As Texto_Alfanumerico, without digits.
bool Texto_Solo_Letras(const QString& texto);

// The text with the acute vowels "á é í ó ú" (either case) made plain;
// "ñ", "ü" and every other character unchanged.
QString Quitar_Acentos(const QString& texto);

// Every run of blanks reduced to one blank, then every ":" made a blank.
QString Limpiar_Espacios(const QString& texto);

// The folder of a file path, without a trailing separator. The path's
// separators ("\" as well as "/") become "/" in the caller's text too. A
// path without a separator gives the current folder of the process; a file
// in the root folder gives "/".
QString Limpiar_Nombre_Archivo(QString& ruta);

// The text cut at each occurrence of `separador` (compared exactly, or
// ignoring case when `comparacion` is 1). With `limite` other than -1, at
// most that many pieces are cut off, the rest being the last one. The text
// after the last separator used is always the final piece; an empty
// separator gives the whole text as the only piece.
QStringList Separar_Texto(const QString& texto, const QString& separador, qint32 limite = -1,
                          int comparacion = 0);

// Removes the caption's first "&"; false (and no change) when it has none.
bool Quitar_Ampersand(QString& titulo);
// The caption without its first "&".
QString Sin_Ampersand(const QString& titulo);

// The number that begins at the text's first digit, made whole (a half to
// the even neighbour); 0 when the text has no digit. A number beyond the
// 32-bit range gives the nearest end of that range.
qint32 Numero_En_Texto(const QString& texto);

// The longest beginning of the text whose width in the painter's font and
// device is less than `ancho` (device units); the empty text for a width at
// or below 0.
QString Recortar_Texto_Ancho(const QPainter& dispositivo, const QString& texto, qint16 ancho);

// The number of characters of the longest beginning of the text that `cabe`
// accepts (0 when it accepts none, the empty one included). `cabe` must
// accept every beginning shorter than one it accepts, as a width that grows
// with the text does: the length is found by doubling and halving, with a
// few dozen calls on beginnings at most twice as long as the answer,
// however long the text is.
qsizetype Largo_Que_Cabe(const QString& texto, const std::function<bool(const QString&)>& cabe);

}  // namespace Funciones

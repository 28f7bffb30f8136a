/*
 * Text functions that keep no state between calls. They return a new text or a result, but
 * Limpiar_Nombre_Archivo and Quitar_Ampersand also edit the caller's string. Some build on others:
 * Corregir_Mayusculas passes the finished word to Corregir_Palabra, Sin_Ampersand runs
 * Quitar_Ampersand on a copy, and Recortar_Texto_Ancho supplies the width test with which
 * Largo_Que_Cabe searches for a length.
 */
#include "common/util/textos.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"

namespace Funciones {
namespace {

constexpr QChar kBlank = QLatin1Char(' ');
constexpr QChar kBackspace = QChar(8);

bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAlphanumericChar(QChar c) {
  return c == kBlank || c == kBackspace || vb::IsAnsiLetterOrDigit(c);
}

// The position (from 0) of the last blank at or before `last`, or -1.
int LastBlank(const QString& text, int last) {
  return last < 0 ? -1 : text.lastIndexOf(kBlank, last);
}

}  // namespace

QString Corregir_Palabra(const QString& palabra) {
  // Every replacement has the length of its word, so a correction never
  // moves the caret of the box.
  static const std::array<std::pair<const char*, const char*>, 38> kParticles{{
      {"es", "es"},         {"en", "en"},
      {"la", "la"},         {"un", "un"},
      {"de", "de"},         {"el", "el"},
      {"del", "del"},       {"las", "las"},
      {"los", "los"},       {"y", "y"},
      {"a", "a"},           {"sin", "sin"},
      {"número", "número"}, {"cordoba", "Córdoba"},
      {"s/n", "s/n"},       {"rio", "Río"},
      {"parana", "Paraná"}, {"rios", "Ríos"},
      {"tio", "Tío"},       {"lucia", "Lucía"},
      {"maria", "María"},   {"tome", "Tomé"},
      {"una", "una"},       {"uno", "uno"},
      {"unas", "unas"},     {"unos", "unos"},
      {"o", "o"},           {"u", "u"},
      {"ano", "año"},       {"jose", "José"},
      {"andres", "Andrés"}, {"marin", "Marín"},
      {"lo", "lo"},         {"son", "son"},
      {"con", "con"},       {"se", "se"},
      {"e", "e"},           {"avorto", "aborto"},
  }};
  // The comparison ignores case but not accents: "JOSE" becomes "José", while "josé" is not in the
  // table and comes back as typed.
  const QString lower = vb::LCase(palabra);
  for (const auto& [word, replacement] : kParticles)
    if (lower == QString::fromUtf8(word)) return QString::fromUtf8(replacement);
  return palabra;
}

QString Corregir_Mayusculas(const QString& texto, qint16 tecla) {
  if (texto.isEmpty()) return texto;
  if (tecla != 32) return texto.size() == 1 ? vb::UCase(texto) : texto;
  // The word just finished starts after the last blank that is not the
  // text's final character.
  const int wordStart = LastBlank(texto, static_cast<int>(texto.size()) - 2) + 1;
  QString result = texto.left(wordStart) + vb::LCase(texto.mid(wordStart));
  // A later word gets its capital before the particle lookup, which may take it away again: "Juan
  // DE" becomes "Juan De" and then "Juan de".
  if (wordStart > 0) result[wordStart] = vb::UCase(QString(texto[wordStart]))[0];
  const int lastWord = LastBlank(result, static_cast<int>(result.size()) - 1) + 1;
  result = result.left(lastWord) + Corregir_Palabra(result.mid(lastWord));
  // Done after the lookup so that the capital of the text's first word wins over a particle's
  // lower case: "de" alone gives "De".
  if (wordStart == 0) result[0] = vb::UCase(QString(texto[0]))[0];
  return result.size() == 1 ? vb::UCase(result) : result;
}

bool Texto_Alfanumerico(const QString& texto) {
  return std::all_of(texto.begin(), texto.end(), IsAlphanumericChar);
}

bool Texto_Solo_Letras(const QString& texto) {
  return std::all_of(texto.begin(), texto.end(),
                     [](QChar c) { return IsAlphanumericChar(c) && !IsDigit(c); });
}

QString Quitar_Acentos(const QString& texto) {
  // The two strings run in parallel: the character at an index of `accented` is replaced by the
  // one at the same index of `plain`.
  static const QString accented = QStringLiteral("áéíóúÁÉÍÓÚ");
  static const QString plain = QStringLiteral("aeiouAEIOU");
  QString result = texto;
  for (QChar& c : result)
    if (const auto i = accented.indexOf(c); i >= 0) c = plain[i];
  return result;
}

QString Limpiar_Espacios(const QString& texto) {
  QString result;
  result.reserve(texto.size());
  for (const QChar c : texto)
    if (c != kBlank || !result.endsWith(kBlank)) result += c;
  // Colons are replaced after the blanks were reduced, so the blanks they leave are not merged:
  // "a: b" ends with two blanks between the letters.
  return result.replace(QLatin1Char(':'), kBlank);
}

QString Limpiar_Nombre_Archivo(QString& ruta) {
  ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const auto separator = ruta.lastIndexOf(QLatin1Char('/'));
  if (separator < 0) return QDir::currentPath();
  // Cutting at position 0 would give an empty text instead of the root.
  if (separator == 0) return QStringLiteral("/");  // a file in the root folder
  return ruta.left(separator);
}

QStringList Separar_Texto(const QString& texto, const QString& separador, qint32 limite, int comparacion) {
  if (separador.isEmpty()) return {texto};
  const bool textCompare = comparacion == 1;
  QStringList pieces;
  int from = 1;  // positions from 1
  // The limit counts cuts, not pieces: "a;b;c" cut at ";" with a limit of 1 gives "a" and "b;c",
  // and a limit of 0 leaves the text whole.
  while (limite == -1 || pieces.size() < limite) {
    const int found = vb::InStr(from, texto, separador, textCompare);
    if (found == 0) break;
    pieces << texto.mid(from - 1, found - from);
    from = found + static_cast<int>(separador.size());
    // The text ended with a separator. The search stops, and the line after the loop adds an empty
    // last piece, so "a;" gives "a" and "".
    if (from > texto.size()) break;
  }
  pieces << texto.mid(from - 1);
  return pieces;
}

bool Quitar_Ampersand(QString& titulo) {
  const auto at = titulo.indexOf(QLatin1Char('&'));
  if (at < 0) return false;
  // Removes one character, so "&&" leaves a single "&".
  titulo.remove(at, 1);
  return true;
}

QString Sin_Ampersand(const QString& titulo) {
  QString result = titulo;
  Quitar_Ampersand(result);
  return result;
}

// Reading starts at the digit itself, so a sign before it has no effect: "-5" gives 5.
qint32 Numero_En_Texto(const QString& texto) {
  for (int i = 0; i < texto.size(); ++i) {
    if (!IsDigit(texto[i])) continue;
    constexpr double kMax = std::numeric_limits<qint32>::max();
    double number = kMax;
    try {
      number = vb::RoundHalfEven(vb::Val(texto.mid(i)));
    } catch (const vb::RuntimeError&) {
      // A number too large for any value ("9E999"): the largest one.
    }
    // The limit is applied while the number is still a double, because converting one beyond the
    // range of qint32 is undefined.
    return static_cast<qint32>(std::min(number, kMax));
  }
  return 0;
}

QString Recortar_Texto_Ancho(const QPainter& dispositivo, const QString& texto, qint16 ancho) {
  const QFontMetricsF metrics = dispositivo.device() != nullptr
                                    ? QFontMetricsF(dispositivo.font(), dispositivo.device())
                                    : QFontMetricsF(dispositivo.font());
  // The comparison is strict, so with a width of 0 even the empty text is refused and the result
  // is empty.
  return texto.left(Largo_Que_Cabe(texto, [&](const QString& t) { return metrics.horizontalAdvance(t) < ancho; }));
}

// For a text of 100 characters of which 10 fit, 1, 2, 4 and 8 are accepted and 16 is refused.
// Halving then tries 12 (refused), 10 (accepted) and 11 (refused), which leaves 10.
qsizetype Largo_Que_Cabe(const QString& texto, const std::function<bool(const QString&)>& cabe) {
  if (!cabe(QString())) return 0;
  // `corto` characters are accepted; `largo` are not (one more than the
  // text's while none was refused). Lengths are tried doubling from 1, so
  // that only beginnings up to twice the answer are measured, however long
  // the text is; then halving between the two.
  qsizetype corto = 0, largo = texto.size() + 1;
  for (qsizetype prueba = 1; corto < texto.size(); prueba *= 2) {
    // The last doubling is cut to the text's length, so the whole text gets tried. If it fits, the
    // two bounds are one apart and the halving loop does not run.
    const qsizetype n = std::min(prueba, texto.size());
    if (!cabe(texto.left(n))) {
      largo = n;
      break;
    }
    corto = n;
  }
  while (largo - corto > 1) {
    const qsizetype medio = corto + (largo - corto) / 2;
    if (cabe(texto.left(medio)))
      corto = medio;
    else
      largo = medio;
  }
  return corto;
}

}  // namespace Funciones

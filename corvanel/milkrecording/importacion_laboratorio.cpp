/*
 * Turns the laboratory's file into cell entries for the visible sheet without touching the sheet
 * itself. Preparar runs the whole path: Leer_Archivo screens the file and hands its bytes to
 * Leer_Contenido, which decodes, splits and checks the lines, and Repartir then pairs the results
 * with sheet lines. Faults are collected over the whole file before it is refused, so one message
 * can name several. An empty Error is what marks a reading as valid at each stage.
 */
#include "corvanel/milkrecording/importacion_laboratorio.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "common/platform/file_safety.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_values.h"

namespace Importacion_Laboratorio {

namespace {

// Characters 0x80 to 0x9F of Windows-1252; the five it leaves undefined
// keep their code.
constexpr std::array<char16_t, 32> kAlto_1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Gives exactly one character per byte, which the fixed columns depend on. Bytes outside 0x80 to
// 0x9F have the same code in Unicode, so only that range goes through the table.
QString Decodificar_1252(const QByteArray& bytes) {
  QString texto;
  texto.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    texto.append(b >= 0x80 && b <= 0x9F ? QChar(kAlto_1252[b - 0x80]) : QChar(b));
  }
  return texto;
}

// The lines of the text: CR, LF and CR LF each end one.
QStringList Lineas(const QString& texto) {
  QStringList lineas;
  QString linea;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    if (c == u'\r' || c == u'\n') {
      lineas << linea;
      linea.clear();
      // CR LF is taken as one ending; counted as two, it would add empty lines and upset both the
      // reported line numbers and the distance from the heading to the results.
      if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') ++i;
    } else {
      linea += c;
    }
  }
  // A last line without an ending still counts, while an ending at the very end adds no empty
  // line.
  if (!linea.isEmpty()) lineas << linea;
  return lineas;
}

// Columns `desde` (from 1) to `hasta` of the line; shorter when the line
// ends before.
QString Campo(const QString& linea, int desde, int hasta) { return linea.mid(desde - 1, hasta - desde + 1); }

// A value field: 0 when it holds no number; none when a number is followed
// by other characters.
std::optional<float> Leer_Valor(const QString& campo) {
  // The whole trimmed field must be a number: 3.21, .5, 3. and 1E2 pass, and D is accepted as an
  // exponent letter too.
  static const QRegularExpression kNumero(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([EeDd][+-]?\\d+)?$"));
  static const QRegularExpression kEmpieza_Numero(QStringLiteral("^[+-]?\\.?\\d"));
  const QString texto = campo.trimmed();
  if (kNumero.match(texto).hasMatch()) {
    const vb::NumberReading<double> valor = vb::ReadVal(texto);
    // The limit is checked before the cast, since a double beyond the range of float has no
    // defined result there.
    if (!valor || std::fabs(valor.value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(valor.value);
  }
  // A field such as 12* fails the full pattern but starts like a number, so it is malformed; plain
  // text such as abc falls through to 0.
  if (kEmpieza_Numero.match(texto).hasMatch()) return std::nullopt;
  return 0.0f;
}

struct Falla {
  int linea;
  QString campo;
  QString texto;
};

QString Mensaje_Fallas(const std::vector<Falla>& fallas) {
  constexpr size_t kMostradas = 20;
  QString mensaje = QStringLiteral(
      "El archivo del laboratorio no se importó porque tiene líneas con valores mal escritos:\n");
  // Lists at most 20 entries; with 23, the closing line gives the remaining 3. Field and text go
  // into one arg call so that a percent sign in the file's text is not taken for a placeholder.
  for (size_t i = 0; i < fallas.size() && i < kMostradas; ++i)
    mensaje += QStringLiteral("\nLínea %1, %2: \"%3\"").arg(fallas[i].linea).arg(fallas[i].campo, fallas[i].texto);
  if (fallas.size() > kMostradas)
    mensaje += QStringLiteral("\n... y %1 líneas más.").arg(fallas.size() - kMostradas);
  mensaje += QStringLiteral("\n\nNo se cargó ningún valor. Corrija el archivo y vuelva a importarlo.");
  return mensaje;
}

}  // namespace

Lectura Leer_Archivo(const QString& ruta) {
  Lectura lectura;
  QByteArray contenido;
  // Only a regular file of a sane size: a device or a named pipe chosen in
  // the dialog would never end.
  lectura.Error = platform::ReadRegularFile(ruta, kTamano_Maximo, contenido, QStringLiteral("el archivo del laboratorio"));
  if (!lectura.Valida()) return lectura;
  // Tested before the binary check so that a file both tests would catch gets the advice about
  // saving it as ANSI.
  if (platform::LooksLikeUtf16(contenido)) {
    lectura.Error = QStringLiteral("El archivo del laboratorio \"%1\" está guardado como texto Unicode (UTF-16) y no "
                                   "se puede leer; guárdelo como texto ANSI y vuelva a importarlo.")
                        .arg(ruta);
    return lectura;
  }
  if (platform::LooksLikeBinary(contenido)) {
    lectura.Error = QStringLiteral("El archivo del laboratorio \"%1\" no es un archivo de texto; elija el archivo de "
                                   "resultados que envió el laboratorio. No se importó nada.")
                        .arg(ruta);
    return lectura;
  }
  lectura = Leer_Contenido(contenido);
  // Only a valid reading gets this message; otherwise it would replace the list of malformed
  // lines.
  if (lectura.Valida() && lectura.Resultados.empty())
    lectura.Error = QStringLiteral("El archivo del laboratorio \"%1\" no tiene ninguna línea de resultados; no se "
                                   "importó nada.")
                        .arg(ruta);
  return lectura;
}

Lectura Leer_Contenido(const QByteArray& contenido) {
  const QStringList lineas = Lineas(Decodificar_1252(contenido));
  qsizetype primera = 0;
  for (qsizetype i = 0; i < lineas.size(); ++i) {
    if (lineas[i].contains(QStringLiteral("Identif"), Qt::CaseSensitive)) {
      primera = i + 3;
      break;
    }
  }

  Lectura lectura;
  std::vector<Falla> fallas;
  for (qsizetype i = primera; i < lineas.size(); ++i) {
    const QString& linea = lineas[i];
    if (linea.trimmed().isEmpty()) continue;
    const int numero = static_cast<int>(i) + 1;
    const QString muestra = Campo(linea, 1, 10);
    const vb::NumberReading<double> leida = vb::ReadVal(muestra);
    // Rounds half to even, so 0.5 becomes 0 and is skipped below, while 1.5 becomes sample 2.
    const double valorMuestra = vb::RoundHalfEven(leida.value);
    if (leida.status == vb::NumberStatus::OutOfRange || valorMuestra > std::numeric_limits<qint32>::max()) {
      fallas.push_back({numero, QStringLiteral("número de muestra"), muestra.trimmed()});
      continue;
    }
    if (valorMuestra < 1) continue;

    Resultado r;
    r.Linea = numero;
    r.Muestra = static_cast<qint32>(valorMuestra);
    // Columns 34 to 41 are not read.
    const struct {
      int desde, hasta;
      const char* nombre;
    } campos[] = {{11, 16, "grasa"}, {17, 24, "proteína"}, {25, 33, "lactosa"}, {42, 50, "células somáticas"}};
    float valores[4] = {};
    bool buena = true;
    // Goes on after a bad field so that each bad field of the line is reported.
    for (int c = 0; c < 4; ++c) {
      const QString texto = Campo(linea, campos[c].desde, campos[c].hasta);
      const std::optional<float> valor = Leer_Valor(texto);
      if (!valor) {
        fallas.push_back({numero, QString::fromUtf8(campos[c].nombre), texto.trimmed()});
        buena = false;
      } else {
        valores[c] = *valor;
      }
    }
    if (!buena) continue;
    r.Grasa = valores[0];
    r.Proteina = valores[1];
    r.Lactosa = valores[2];
    // Rounding removes the float's error: 0.1 is held slightly high, times 1000 gives just over
    // 100, and 100 is kept. Negative values are not refused here; Repartir leaves them out.
    const double celulas = vb::RoundHalfEven(static_cast<double>(valores[3]) * 1000.0);
    if (celulas > 9.0e15) {
      // Beyond the whole numbers a stored count keeps exactly.
      fallas.push_back({numero, QStringLiteral("células somáticas"), Campo(linea, 42, 50).trimmed()});
      continue;
    }
    r.Celulas = static_cast<qint64>(celulas);
    lectura.Resultados.push_back(r);
  }
  if (!fallas.empty()) {
    // One malformed line discards the good ones too, so no caller can enter part of a file.
    lectura.Resultados.clear();
    lectura.Error = Mensaje_Fallas(fallas);
  }
  return lectura;
}

// Cuts, does not round: 3.456 becomes 3.45 and 12.34 becomes 12.3, with the regional decimal
// separator.
QString Texto_Porcentaje(float valor) { return vb::CStr(valor).left(kLargo_Celda_Porcentaje); }

QString Texto_Celulas(qint64 celulas) { return QString::number(celulas); }

// Each sheet line is used once: two results for sample 7 go to the first two lines showing 7, and
// if only one line shows it the second result is dropped.
Reparto Repartir(const std::vector<Resultado>& resultados, const Hoja_Visible& hoja) {
  Reparto reparto;
  std::vector<bool> marcada(static_cast<size_t>(hoja.Muestras.size()), false);
  for (const Resultado& r : resultados) {
    int linea = -1;
    for (qsizetype i = 0; i < hoja.Muestras.size(); ++i) {
      if (marcada[static_cast<size_t>(i)]) continue;
      // Blank cells read 0 and cannot match, because Leer_Contenido gives only sample numbers from
      // 1 up.
      if (vb::ReadVal(hoja.Muestras[i]).value == static_cast<double>(r.Muestra)) {
        linea = static_cast<int>(i);
        break;
      }
    }
    if (linea < 0) continue;
    // The line is marked even when none of its values is entered below.
    marcada[static_cast<size_t>(linea)] = true;
    reparto.Marcadas.push_back(linea);
    if (hoja.Grasa && r.Grasa > 0) reparto.Entradas.push_back({linea, kCelda_Grasa, Texto_Porcentaje(r.Grasa)});
    if (hoja.Proteinas && r.Proteina > 0)
      reparto.Entradas.push_back({linea, kCelda_Proteina, Texto_Porcentaje(r.Proteina)});
    if (hoja.Lactosa && r.Lactosa > 0)
      reparto.Entradas.push_back({linea, kCelda_Lactosa, Texto_Porcentaje(r.Lactosa)});
    if (hoja.Cel_Som && r.Celulas > 0) reparto.Entradas.push_back({linea, kCelda_Cel_Som, Texto_Celulas(r.Celulas)});
  }
  return reparto;
}

std::optional<Reparto> Preparar(const QString& ruta, const Hoja_Visible& hoja, QString& error) {
  const Lectura lectura = Leer_Archivo(ruta);
  // Assigned on success as well, which clears an earlier message the caller left in error.
  error = lectura.Error;
  if (!lectura.Valida()) return std::nullopt;
  return Repartir(lectura.Resultados, hoja);
}

}  // namespace Importacion_Laboratorio

#pragma once
// The laboratory's result file: a fixed-width text with one line per milk
// sample, and how its results are shared out over the lines of the
// production sheet that show the samples' numbers.
//
// The file is read and checked whole before anything is entered: text in
// the Windows-1252 code page, lines ended by CR, LF or CR LF. The first
// line that contains "Identif" is the column heading; the results begin on
// the third line after it (from the first line when no line has it).
// Columns, counted from 1: 1-10 sample number, 11-16 fat, 17-24 protein,
// 25-33 lactose, 42-50 somatic cells in thousands.
//
// A line that is blank, or whose sample number is below 1 (titles, footers),
// is no result. A value field that holds no number (empty, blanks, text)
// counts as 0 and enters nothing. A result line whose value field holds a
// number followed by other characters ("3,21"), or whose sample number
// does not fit in 32 bits, is malformed: the file is then refused whole,
// with every such line named.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace Importacion_Laboratorio {

// One result line of the file.
struct Resultado {
  int Linea = 0;        // its line number in the file, from 1
  qint32 Muestra = 0;   // the sample number, 1 or more
  float Grasa = 0;      // %, 0 when the field held no number
  float Proteina = 0;   // %
  float Lactosa = 0;    // %
  qint64 Celulas = 0;   // cells per ml (the field times 1000, whole)
};

// What reading a file gave: its results in file order, or the message that
// refuses it (then no result is given).
struct Lectura {
  std::vector<Resultado> Resultados;
  QString Error;
  bool Valida() const { return Error.isEmpty(); }
};

// The largest laboratory file read (a real one holds a few thousand lines).
inline constexpr qint64 kTamano_Maximo = qint64(64) << 20;

// Reads and checks the file at `ruta`; an unreadable file is refused with
// its own message, and so are a file that is no regular file (a device, a
// named pipe) or is larger than kTamano_Maximo, a file in UTF-16, and a
// file that gives no result line at all.
Lectura Leer_Archivo(const QString& ruta);
// The same on the file's bytes.
Lectura Leer_Contenido(const QByteArray& contenido);

// The lines of the sheet shown on screen, as the import sees them.
struct Hoja_Visible {
  // The text of the first fat cell (cell 3) of lines 0 to Ultima_Linea:
  // where the user typed each animal's sample number.
  QStringList Muestras;
  // Which analysis groups show their title (and take values).
  bool Grasa = true;
  bool Proteinas = true;
  bool Lactosa = true;
  bool Cel_Som = true;
};

// The cells that take the results: the first of each analysis group.
inline constexpr int kCelda_Grasa = 3;
inline constexpr int kCelda_Proteina = 6;
inline constexpr int kCelda_Lactosa = 9;
inline constexpr int kCelda_Cel_Som = 12;
// Characters a fat, protein or lactose cell holds.
inline constexpr int kLargo_Celda_Porcentaje = 4;

// One value to enter: the line slot, the cell (3, 6, 9 or 12) and its text.
struct Entrada {
  int Linea = 0;
  int Celda = 0;
  QString Texto;
};

// The results shared out over the sheet: the values in the order they are
// entered, and the lines matched (the import's yellow marks), in the order
// they were matched.
struct Reparto {
  std::vector<Entrada> Entradas;
  std::vector<int> Marcadas;
};

// Matches each result, in file order, to the first line (top to bottom)
// not matched yet whose sample cell reads as its sample number (an empty
// cell reads 0); a result without such a line is dropped. Each value above
// 0 whose group shows its title is entered: the percentages as numbers in
// the user's regional format cut to the cell's 4 characters, the somatic
// cells as the whole count in plain digits.
Reparto Repartir(const std::vector<Resultado>& resultados, const Hoja_Visible& hoja);

// The whole import short of the sheet's writing: reads and checks the file
// at `ruta` and shares its results out over `hoja`. None, with the message
// to show in `error`, when the file is unreadable or malformed; nothing may
// then be changed.
std::optional<Reparto> Preparar(const QString& ruta, const Hoja_Visible& hoja, QString& error);

// The text a value takes in its cell.
QString Texto_Porcentaje(float valor);
QString Texto_Celulas(qint64 celulas);

}  // namespace Importacion_Laboratorio

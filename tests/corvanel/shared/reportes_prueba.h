#pragma once
// Shared by the tests of grid output: reading back written files, grids
// filled from tables of texts, and the recording printer in place.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "common/controls/flex_grid.h"
#include "corvanel/shared/impresora.h"
#include "test_support.h"

namespace reportes_prueba {

inline QByteArray Leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray Hex(const char* texto) { return QByteArray::fromHex(QByteArray(texto).replace(' ', "")); }

// Runs Debian's python3 with `programa` and the arguments; its output, or
// "ERROR: …" when it failed.
inline QString Python(const QString& programa, const QStringList& argumentos) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), programa} + argumentos);
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    return QStringLiteral("ERROR: ") + QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The cells of an .xls file as xlrd reads them: one line per cell,
// "row,col:text" (0-based), in row order.
inline QString Celdas_Xlrd(const QString& ruta) {
  return Python(QStringLiteral("import sys, xlrd\n"
                               "b = xlrd.open_workbook(sys.argv[1], encoding_override='cp1252')\n"
                               "s = b.sheet_by_index(0)\n"
                               "for r in range(s.nrows):\n"
                               "  for c in range(s.ncols):\n"
                               "    v = s.cell_value(r, c)\n"
                               "    if v != '': print('%d,%d:%s' % (r, c, v))\n"),
                {ruta});
}

// The text of a PDF file as pdftotext reads it, laid out as on the page.
inline QString Texto_PDF(const QString& ruta) {
  QProcess pdf;
  pdf.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
  if (!pdf.waitForFinished(30000)) return {};
  return QString::fromUtf8(pdf.readAllStandardOutput());
}

// A grid of `filas` × `columnas` (one of each fixed) whose cell (r, c)
// holds "r.c".
inline std::unique_ptr<controls::FlexGrid> Grilla(int filas, int columnas) {
  auto g = std::make_unique<controls::FlexGrid>();
  g->setFontName(QStringLiteral("DejaVu Sans"));
  g->setFontSize(8);
  g->setRows(filas);
  g->setCols(columnas);
  for (int r = 0; r < filas; ++r)
    for (int c = 0; c < columnas; ++c) g->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
  return g;
}

// While it lives, the home folder (and so the documents folder the export
// proposes) is a new empty folder.
class Casa_Temporal {
 public:
  Casa_Temporal() : antes_(qgetenv("HOME")) { qputenv("HOME", carpeta_.path().toLocal8Bit()); }
  ~Casa_Temporal() { qputenv("HOME", antes_); }
  QString path() const { return carpeta_.path(); }
  QString file(const QString& nombre) const { return carpeta_.file(nombre); }

 private:
  testing_support::TempFolder carpeta_;
  QByteArray antes_;
};

// While it lives, the print routines print on a recording stand-in.
class Impresora_Registrada {
 public:
  explicit Impresora_Registrada(double ancho = 11520, double alto = 15120, double papel = 15840) {
    auto i = Impresion::Impresora::Registro(ancho, alto, papel);
    impresora_ = i.get();
    Impresion::Fijar_Printer(std::move(i));
  }
  ~Impresora_Registrada() { Impresion::Fijar_Printer(nullptr); }
  Impresion::Impresora& operator*() const { return *impresora_; }
  Impresion::Impresora* operator->() const { return impresora_; }

 private:
  Impresion::Impresora* impresora_;
};

}  // namespace reportes_prueba

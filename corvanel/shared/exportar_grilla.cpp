/*
 * Turns a grid into a spreadsheet on disk in two stages. Exportar_Grilla_Excel handles the user:
 * it checks the size limits, proposes a name, loops on the save dialog and reports failures.
 * Escribir_Grilla_Excel then makes one pass over the cells to collect fonts, alignment and text,
 * reduces the fonts, and makes a second pass to write them. Font numbers gathered in the first
 * pass are mapped through the result of the reduction, so the reduction has to run between the
 * two.
 */
#include "corvanel/shared/exportar_grilla.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <vector>

#include "common/controls/common_dialog_control.h"
#include "common/controls/flex_grid.h"
#include "common/platform/dialogs.h"
#include "common/platform/file_safety.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/textos.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/shared/ExcelFile.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/shared/fuentes_excel.h"
#include "corvanel/shared/impresion_comun.h"

using controls::FlexGrid;

namespace Funciones {

namespace {

constexpr int kRuta_Debe_Existir = 2048;
constexpr int kTwips_Por_Caracter = 91;
constexpr int kAncho_Maximo = 127;
constexpr int kLargo_Maximo = 255;

// The sheet's alignment code of a grid alignment: 1 left, 2 centred,
// 3 right, 0 general.
qint32 Alineacion_Excel(int alineacion) {
  // Grid alignments run in groups of three, one group for each horizontal position: 0 to 2 left, 3
  // to 5 centred, 6 to 8 right. Values from 9 up become general.
  if (alineacion <= 2) return 1;
  if (alineacion <= 5) return 2;
  if (alineacion <= 8) return 3;
  return 0;
}

QString Hasta_255(const QString& texto) { return texto.left(kLargo_Maximo); }

QString Carpeta_Documentos() {
  QString carpeta;
  try {
    carpeta = Carpeta_Especial(32773);
  } catch (const vb::RuntimeError&) {
  }
  return carpeta.isEmpty() ? QDir::homePath() : carpeta;
}

QString Carpeta_Propuesta() {
  const QString documentos = Carpeta_Documentos();
  QString carpeta = vb::GetSetting(QString::fromLatin1(kSeccion_Excel), QString::fromLatin1(kClave_Directorio_Excel),
                                   documentos);
  // A remembered folder may have been removed since, so the saved folder and then the documents
  // folder are tested on disk; the data folder is the last resort and is returned untested.
  if (!QFileInfo(carpeta).isDir()) carpeta = documentos;
  if (!QFileInfo(carpeta).isDir()) carpeta = Carpeta_Datos();
  return carpeta;
}

}  // namespace

QString Nombre_Sin_Rutas(const QString& titulo) {
  QString nombre = titulo;
  nombre.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
  return nombre;
}

QString Fecha_Guiones() { return vb::Format(vb::Today(), QStringLiteral("dd-mm-yy")); }

QString Grilla_No_Exportable(const FlexGrid& grilla, bool conTitulo) {
  if (grilla.Cols() > kColumnas_Excel)
    return QStringLiteral("La grilla tiene más de %1 columnas y no se puede guardar como archivo de Excel.")
        .arg(kColumnas_Excel);
  // With a title the data starts at sheet row 3, so 16382 grid rows still fit and 16383 do not;
  // without one all 16384 rows are usable.
  if (grilla.Rows() + (conTitulo ? 2 : 0) > kFilas_Excel)
    return QStringLiteral("La grilla tiene más filas de las que caben en un archivo de Excel (%1) y no se puede "
                          "guardar.")
        .arg(kFilas_Excel);
  return {};
}

int Escribir_Grilla_Excel(const FlexGrid& grilla, const QString& ruta, const QString& titulo,
                          const Medir_Fuente& medir) {
  const int cols = grilla.Cols();
  const int rows = grilla.Rows();
  // The three cell vectors are flat and stored column by column: with 10 rows, column 2 and row 3
  // give index 23.
  const auto celda = [rows](int c, int r) { return static_cast<size_t>(c) * static_cast<size_t>(rows) + r; };

  // The cells: font, alignment and text.
  std::vector<Fuente> lista(1);
  std::vector<qint32> fuente_celda(static_cast<size_t>(cols) * rows);
  std::vector<int> alineacion(fuente_celda.size());
  std::vector<QString> texto(fuente_celda.size());
  Fuente descripcion;
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r) {
      const FlexGrid::CellInfo dato = grilla.CellData(r, c);
      descripcion.Nombre_Fuente = dato.font.family();
      descripcion.Tamaño = vb::CInt(dato.font.pointSizeF());
      descripcion.Cursiva = dato.font.italic();
      descripcion.Negrita = dato.font.bold();
      descripcion.Subrayado = dato.font.underline();
      fuente_celda[celda(c, r)] = Indice_Fuente(descripcion, lista);
      alineacion[celda(c, r)] = dato.alignment;
      // A colour of 0 counts as unset and falls back to the grid's. Text in the same colour as its
      // background cannot be seen in the grid, so a single blank replaces it; being non-empty, the
      // blank is still written later.
      const controls::OleColor frente = dato.foreColor != 0 ? dato.foreColor : grilla.ForeColor();
      const controls::OleColor fondo = dato.backColor != 0 ? dato.backColor : grilla.BackColor();
      if (frente == fondo) {
        texto[celda(c, r)] = QStringLiteral(" ");
        continue;
      }
      const QString t = grilla.TextMatrix(r, c);
      // A merged block shows its text once, so a cell repeating its left or upper neighbour stays
      // empty. The neighbour must have a positive size: if column 0 is hidden, column 1 keeps the
      // text, which would otherwise be lost.
      const bool por_fila = grilla.MergeCells() != 0 && grilla.MergeRow(r) && c > 0 &&
                            t == grilla.TextMatrix(r, c - 1) && grilla.ColWidth(c - 1) > 0;
      const bool por_columna =
          grilla.MergeCol(c) && r > 0 && t == grilla.TextMatrix(r - 1, c) && grilla.RowHeight(r - 1) > 0;
      if (!por_fila && !por_columna) texto[celda(c, r)] = t;
    }
  }
  Fuente fuente_titulo;
  fuente_titulo.Nombre_Fuente = QStringLiteral("Arial");
  fuente_titulo.Tamaño = 12;
  fuente_titulo.Subrayado = true;
  const qint32 indice_titulo = Indice_Fuente(fuente_titulo, lista);

  std::vector<qint32> cuentas(lista.size(), 0);
  std::vector<float> anchos(lista.size(), 0);
  // More than five entries means more than four real fonts, as entry 0 is a blank placeholder.
  // Only then are widths measured and uses counted; otherwise both vectors go to the reduction as
  // zeros and medir is not called.
  if (lista.size() > 5) {
    for (size_t j = 1; j < lista.size(); ++j) anchos[j] = medir(lista[j]);
    for (const qint32 f : fuente_celda) ++cuentas[static_cast<size_t>(f)];
  }
  const Fuentes_Excel fuentes = Reducir_Fuentes(lista, cuentas, anchos);

  // Written beside the chosen file, then renamed over it.
  const QFileInfo destino(ruta);
  QString temporal;
  {
    // The temporary lies in the destination's folder so that the rename stays within one file
    // system. Auto-removal is switched off because the file must outlive this object: libro opens
    // the same name below.
    QTemporaryFile reserva(destino.absolutePath() + QStringLiteral("/.") + destino.fileName() +
                           QStringLiteral(".XXXXXX"));
    if (!reserva.open()) return vb::err::PathFileAccessError;
    temporal = reserva.fileName();
    reserva.setAutoRemove(false);
  }
  ExcelFile libro;
  // Turns a non-zero result into an exception, so that one handler below closes and removes the
  // temporary whichever step fails.
  const auto paso = [](qint32 resultado) {
    if (resultado != 0) throw vb::RuntimeError(resultado, vb::ErrorDescription(resultado));
  };
  try {
    paso(libro.CreateFile(temporal));
    libro.setPrintGridLines(true);
    paso(libro.SetMargin(ExcelFile::xlsTopMargin, 1.0));
    paso(libro.SetMargin(ExcelFile::xlsLeftMargin, 0.5));
    paso(libro.SetMargin(ExcelFile::xlsRightMargin, 0.5));
    paso(libro.SetMargin(ExcelFile::xlsBottomMargin, 1.0));
    for (const Fuente& f : fuentes.finales)
      paso(libro.SetFont(f.Nombre_Fuente, f.Tamaño, (f.Negrita ? 1 : 0) + (f.Cursiva ? 2 : 0) + (f.Subrayado ? 4 : 0)));
    for (int c = 0; c < cols; ++c) {
      // A column of 1820 twips gets width 20; one of 12740 would get 140 and is capped at 127.
      const qint32 ancho = vb::CLng(static_cast<double>(grilla.ColWidth(c)) / kTwips_Por_Caracter);
      paso(libro.SetColumnWidth(c + 1, c + 1, std::min(ancho, kAncho_Maximo)));
    }
    const bool con_titulo = !titulo.isEmpty();
    if (con_titulo)
      paso(libro.WriteValue(ExcelFile::xlsText,
                            Atributo_Fuente_Excel(fuentes.numero[static_cast<size_t>(indice_titulo)]), 1, 0, 1,
                            cols > 2 ? 2 : 1, Hasta_255(titulo), 0));
    // Row 2 stays blank under a title: grid row 0 goes to sheet row 3, or to row 1 without a
    // title.
    const int desplazamiento = con_titulo ? 3 : 1;
    for (int c = 0; c < cols; ++c) {
      for (int r = 0; r < rows; ++r) {
        const QString& t = texto[celda(c, r)];
        if (t.isEmpty()) continue;
        int a = alineacion[celda(c, r)];
        // An alignment of 0 is taken as none of the cell's own, so the column's setting applies,
        // with a separate one for the fixed rows.
        if (a == 0) a = r < grilla.FixedRows() ? grilla.FixedAlignment(c) : grilla.ColAlignment(c);
        const qint32 bits = Atributo_Fuente_Excel(fuentes.numero[static_cast<size_t>(fuente_celda[celda(c, r)])]);
        paso(libro.WriteValue(ExcelFile::xlsText, bits, Alineacion_Excel(a), 0, r + desplazamiento, c + 1,
                              Hasta_255(t), 0));
      }
    }
    // The file has to be closed, and the close checked, before the rename, or an incomplete file
    // could replace the existing one.
    paso(libro.CloseFile());
    if (std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(ruta).constData()) != 0)
      throw vb::RuntimeError(vb::err::PermissionDenied, vb::ErrorDescription(vb::err::PermissionDenied));
  } catch (const vb::RuntimeError& e) {
    // The result of this close is ignored: the number returned is that of the step that failed.
    libro.CloseFile();
    QFile::remove(temporal);
    return e.Number();
  }
  return 0;
}

QString Exportar_Grilla_Excel(FlexGrid& grilla, QString* titulo) {
  QString base;
  QString texto_titulo;
  if (!titulo) {
    base = QStringLiteral("Datos - ") + Fecha_Guiones();
  } else {
    *titulo = Limpiar_Espacios(*titulo);
    texto_titulo = *titulo;
    base = Nombre_Sin_Rutas(texto_titulo);
  }
  const QString motivo = Grilla_No_Exportable(grilla, !texto_titulo.isEmpty());
  if (!motivo.isEmpty()) {
    vb::MsgBox(motivo, vb::vbExclamation);
    return {};
  }

  const QString carpeta = Carpeta_Propuesta();
  QString ruta = carpeta + (carpeta.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + base +
                 QStringLiteral(".xls");
  Corvanelo::CommonDialogEx& caja = *frmAux::Instancia().caja;
  for (;;) {
    caja.setFlags(kRuta_Debe_Existir);
    caja.setFileName(ruta);
    caja.ShowSave();
    if (caja.Cancelled()) return {};
    ruta = caja.FileName();
    // The test ignores case: "lotes.XLS" is kept, "lotes.txt" becomes "lotes.txt.xls". It comes
    // first so that the checks below look at the name that will be written.
    if (ruta.right(4).toLower() != QStringLiteral(".xls")) ruta += QStringLiteral(".xls");
    // A database the program has open is never the spreadsheet's file.
    const QString rechazo = platform::RefuseDatabaseTarget(ruta, {Ruta_Base_Trabajo(), Ruta_Base_Toros()});
    if (!rechazo.isEmpty()) {
      vb::MsgBox(rechazo, vb::vbExclamation);
      return {};
    }
    if (!QFileInfo::exists(ruta)) break;
    const int respuesta = vb::MsgBox(QStringLiteral("El archivo ") + ruta +
                                         QStringLiteral(" ya existe, ¿desea sobreescribirlo?"),
                                     vb::vbYesNoCancel + vb::vbExclamation, QString::fromLatin1(vb::kProgramTitle));
    // An answer of No passes both tests and reopens the dialog with the path just chosen.
    if (respuesta == vb::vbYes) break;
    if (respuesta == vb::vbCancel) return {};
  }
  // The cleaning call gets a copy, so ruta remains the full path to write. The setting is saved
  // before the write, so it is kept even if the write fails.
  QString para_carpeta = ruta;
  vb::SaveSetting(QString::fromLatin1(kSeccion_Excel), QString::fromLatin1(kClave_Directorio_Excel),
                  Limpiar_Nombre_Archivo(para_carpeta));

  int error = 0;
  bool medido = false;
  {
    Impresion::Guarda_Grilla guarda(grilla, false);
    error = Escribir_Grilla_Excel(grilla, ruta, texto_titulo, [&medido](const Fuente& f) {
      medido = true;
      return frmAux::Instancia().Medir_Texto_Prueba(f);
    });
  }
  // The helper window that measured the fonts is released; its next use
  // makes a fresh one.
  if (medido) frmAux::Descargar();
  if (error != 0) {
    vb::MsgBox(QStringLiteral("No se pudo guardar el archivo ") + ruta + QStringLiteral(" (") +
                   vb::ErrorDescription(error) + QStringLiteral("). Si ya existía, quedó como estaba."),
               vb::vbExclamation);
    return {};
  }
  return ruta;
}

}  // namespace Funciones

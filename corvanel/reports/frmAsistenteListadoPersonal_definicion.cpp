// The designer's definition: loading a stored report, the heading grid and
// its editor, the look grid and its dialogs, the name step and the finish.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "common/controls/command_button.h"
#include "common/controls/common_dialog_control.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/rutinas.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/reports/frmAsistenteListadoPersonal.h"
#include "corvanel/reports/frmAtributosColumnaListadoPersonal.h"
#include "corvanel/reports/frmMensajeFinalizacionListadoPersonal.h"
#include "corvanel/reports/listado_fijo_calculos.h"
#include "corvanel/reports/listados_personales.h"

namespace LP = Listados_Personales;
using controls::FlexGrid;

namespace {

constexpr int kCentrado = 4;  // flexAlignCenterCenter

// The look of the whole report is kept on the look grid itself, not in a member: GuardarListado
// reads it back from here. The values are listed in the order of the fields of Aspecto.
LP::Aspecto Aspecto_Grilla(const FlexGrid& g) {
  return {g.FontName(), g.FontSize(), static_cast<qint32>(g.ForeColor()), g.FontBold(), g.FontItalic(),
          g.FontUnderline(), g.FontStrikethru(), static_cast<qint32>(g.BackColor())};
}

// The look of one cell, listed in the same order as in Aspecto_Grilla so that Es_Propio can
// compare the two. A column's look sits in row 1, the sample row.
LP::Aspecto Aspecto_Celda(const FlexGrid& g, int fila, int columna) {
  const FlexGrid::CellInfo c = g.CellData(fila, columna);
  return {c.font.family(),         c.font.pointSizeF(), static_cast<qint32>(c.foreColor), c.font.bold(),
          c.font.italic(),         c.font.underline(),  c.font.strikeOut(),               static_cast<qint32>(c.backColor)};
}

// Whether a column's cell carries a look of its own against the report's.
bool Es_Propio(const LP::Aspecto& celda, const LP::Aspecto& general) {
  // A colour of 0 counts as not set and never makes a column differ. With a report colour of 255,
  // a cell colour of 128 is its own, while 0 is not if the rest matches.
  return celda.Nombre_Fuente != general.Nombre_Fuente || celda.Tamano != general.Tamano ||
         celda.Cursiva != general.Cursiva || celda.Negrita != general.Negrita || celda.Tachado != general.Tachado ||
         celda.Subrayado != general.Subrayado || (celda.ColorFondo != general.ColorFondo && celda.ColorFondo != 0) ||
         (celda.Color != general.Color && celda.Color != 0);
}

// The result is in twips, the unit of the grid's column widths, while QFontMetricsF measures in
// pixels.
double Ancho_Texto(const QFont& f, const QString& texto) {
  return platform::PixelsToTwipsX(QFontMetricsF(f).horizontalAdvance(texto));
}

}  // namespace

// ---------------------------------------------------------------- access key

qint16 frmAsistenteListadoPersonal::NuevoLugarTeclaAcceso(const QString& Nombre_Nuevo, qint32 N_Listado_No_Buscar) {
  return LP::Lugar_Tecla(Nombre_Nuevo, LP::Teclas_En_Uso(N_Listado_No_Buscar));
}

// ---------------------------------------------------------------- loading

void frmAsistenteListadoPersonal::CargarListado() {
  // Needs the field catalogue already in uCamposDisponibles, since each stored column is looked up
  // there by field name.
  const LP::Definicion d = LP::Leer(uN_Listado);
  txtNombreListado->setText(d.Nombre);
  NombreOriginal = d.Nombre;
  // Set after the name, because a change of the name runs txtNombreListado_Change, which may write
  // a title of its own over the stored one.
  txtTituloListado->setText(d.Titulo);
  chkIdentificarTambo->setChecked(d.IdentificarTambo);
  chkImprimirFecha->setChecked(d.ColocarFecha);
  // The report's look goes on the grid first; the columns marked Personalizada then get their own
  // over it.
  LP::Dar_Aspecto_Grilla(*grdAtributos, d.General);
  grdAtributos->setCols(std::max<int>(static_cast<int>(d.Columnas.size()), 1));
  // LP::Dar_Aspecto_Celda gets no row or column and works on the grid's current cell, so the
  // cursor stays on the sample row while the loop below moves it across.
  grdAtributos->setRow(1);
  // A column whose field the catalogue no longer has is left out; the looks
  // of the later columns follow them.
  int col = 0;
  for (const LP::Columna& c : d.Columnas) {
    const int indice = Indice_Campo(c.Campo.Nombre);
    if (indice == 0) continue;
    // Creating the item with the list as its parent appends it to the list, which then owns it.
    auto* item = new QListWidgetItem(Copia(indice).NombreParaUsuario, lstCamposSeleccionados);
    item->setData(Qt::UserRole, indice);
    // The stored heading replaces the catalogue's in the copy; CargarGrillaEtiquetas takes the
    // headings from there.
    Copia(indice).EtiquetaColumna = c.Campo.EtiquetaColumna;
    // Advances only for fields that were found. With A, B and C stored and B gone, C takes grid
    // column 1, the same place it has in the list of chosen fields.
    grdAtributos->setCol(col++);
    if (c.Personalizada) LP::Dar_Aspecto_Celda(*grdAtributos, c.Propio);
  }
  if (lstCamposSeleccionados->count() > 0) cmdQuitar_Todos->setEnabled(true);
  // The heading grid has to be filled first: the look grid takes its number of columns, their
  // headings and their fields from it.
  CargarGrillaEtiquetas();
  CargarGrillaAtributos();
  filtro_.Expresion1() = d.Condiciones[0];
  filtro_.Expresion2() = d.Condiciones[1];
  filtro_.Expresion3() = d.Condiciones[2];
  // The joining word is stored with the second condition. When it is neither Y nor O both buttons
  // stay up, and cmdTerminar_Click then refuses a filter of two or more conditions.
  const QString union_ = d.Condiciones[1].Condición_Con_Anterior.toUpper();
  chk_Y->setChecked(union_ == QLatin1String("Y"));
  chk_O->setChecked(union_ == QLatin1String("O"));
  MostrarCondiciones();
}

// ---------------------------------------------------------------- headings

void frmAsistenteListadoPersonal::CargarGrillaEtiquetas() {
  // Filling the grid moves its current cell; while this is set, grdEtiquetasColumna_RowColChange
  // and the editor's change handler return at once, so the editor is not placed over half-filled
  // rows.
  CargandoGrillaEtiquetas = true;
  FlexGrid& g = *grdEtiquetasColumna;
  g.hide();
  const int n = lstCamposSeleccionados->count();
  g.setCols(3);
  g.setRows(n + 1);
  g.setFixedRows(1);
  g.setFixedCols(1);
  Medidas_Twips::setHeight(&g, 3400);
  g.setTextMatrix(0, 0, QStringLiteral("Nombre del campo:"));
  g.setTextMatrix(0, 1, QStringLiteral("Etiqueta de la columna:"));
  for (int c = 0; c < 2; ++c) {
    g.setRow(0);
    g.setCol(c);
    g.setCellFontBold(true);
    g.setCellAlignment(kCentrado);
  }
  g.setColWidth(0, 3500);
  g.setColWidth(1, 3500);
  // Column 2 has no width and holds the field's index in the copy, which ties a row to its field
  // even where two headings are equal.
  g.setColWidth(2, 0);
  for (int r = 1; r <= n; ++r) {
    const int indice = lstCamposSeleccionados->item(r - 1)->data(Qt::UserRole).toInt();
    g.setTextMatrix(r, 0, Copia(indice).NombreParaUsuario);
    g.setTextMatrix(r, 1, Copia(indice).EtiquetaColumna);
    g.setTextMatrix(r, 2, QString::number(indice));
  }
  // Needs the height and the rows set above. The width is 7060 twips, or 7300 when the rows do not
  // fit and a scroll bar needs its 240.
  Medidas_Twips::setWidth(&g, 3500 + 3500 + 60 + (g.RowsExceedHeight() ? 240 : 0));
  txt_grdEtiquetasColumna->hide();
  g.setCol(1);
  // Without fields only the heading row exists, so there is no row 1 to select.
  if (n > 0) g.setRow(1);
  g.show();
  CargandoGrillaEtiquetas = false;
}

// An empty cell gives 0, which is no valid index: Copia subtracts 1 without a check, so test for 1
// or more unless the row is known to be filled.
int frmAsistenteListadoPersonal::Indice_Fila_Etiquetas(int fila) const {
  return grdEtiquetasColumna->TextMatrix(fila, 2).toInt();
}

void frmAsistenteListadoPersonal::grdEtiquetasColumna_RowColChange() {
  if (CargandoGrillaEtiquetas) return;
  Ubicar_Editor_Etiqueta();
}

// Lays the single text box over the current cell, so the grid seems editable. It must run again
// whenever the current cell changes.
void frmAsistenteListadoPersonal::Ubicar_Editor_Etiqueta() {
  FlexGrid& g = *grdEtiquetasColumna;
  if (!g.RowIsVisible(g.Row())) {
    txt_grdEtiquetasColumna->hide();
    return;
  }
  if (g.Col() < g.FixedCols() || g.Row() < g.FixedRows()) return;
  // The editor is inset by 60 twips to the left and above, and made smaller by as much: over a
  // heading column of 3500 it is 3440 wide.
  Medidas_Twips::Ubicar(txt_grdEtiquetasColumna, g.Left() + g.ColPos(g.Col()) + 60, g.Top() + g.RowPos(g.Row()) + 60,
                        g.ColWidth(g.Col()) - 60, g.RowHeight(g.Row()) - 60);
  // The grid's cursor is already on the new cell, so a change handler run by this writes the same
  // text back and alters no other heading.
  txt_grdEtiquetasColumna->setText(g.TextMatrix(g.Row(), g.Col()));
  txt_grdEtiquetasColumna->show();
  txt_grdEtiquetasColumna->raise();
  txt_grdEtiquetasColumna->setFocus();
  txt_grdEtiquetasColumna->setCursorPosition(txt_grdEtiquetasColumna->text().size());
}

void frmAsistenteListadoPersonal::txt_grdEtiquetasColumna_Change() {
  FlexGrid& g = *grdEtiquetasColumna;
  // Only column 1 below the heading row takes text; the field names in column 0 are not editable.
  if (CargandoGrillaEtiquetas || g.Row() < 1 || g.Col() != 1) return;
  const QString texto = txt_grdEtiquetasColumna->text();
  g.setTextMatrix(g.Row(), 1, texto);
  const int indice = Indice_Fila_Etiquetas(g.Row());
  // The heading is kept twice: the grid cell feeds the look grid, the copy feeds the stored report
  // and the next filling of this grid. Both must change together.
  if (indice >= 1) Copia(indice).EtiquetaColumna = texto;
}

bool frmAsistenteListadoPersonal::Pegar_Etiquetas(const QString& texto) {
  const int tab = texto.indexOf(QLatin1Char('\t'));
  const int salto = texto.indexOf(QLatin1Char('\n'));
  // The first line must hold a tab and end with a line break. A name, a tab and a heading without
  // a line break are refused, as is a text whose first tab comes in its second line.
  if (tab < 0 || salto < 0 || salto < tab) return false;
  QStringList lineas = texto.split(QLatin1Char('\n'));
  lineas.removeLast();  // a last piece without a line end is not a line
  FlexGrid& g = *grdEtiquetasColumna;
  // From the heading row, the paste starts at row 1 instead of overwriting the titles.
  const int r = std::max(g.Row(), 1);
  QString primera;
  // Only the headings and their copies take what was pasted; the field
  // names stay as they are.
  for (int k = 0; k < lineas.size() && r + k < g.Rows(); ++k) {
    QString linea = lineas.at(k);
    // Lines that end in carriage return and line feed keep the former after the split; it would
    // become part of the heading.
    if (linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
    const QStringList celdas = linea.split(QLatin1Char('\t'));
    // A line without a second cell gives an empty text and so clears that heading; cells after the
    // second are ignored.
    const QString etiqueta = celdas.value(1);
    if (k == 0) primera = etiqueta;
    g.setTextMatrix(r + k, 1, etiqueta);
    const int indice = Indice_Fila_Etiquetas(r + k);
    if (indice >= 1) Copia(indice).EtiquetaColumna = etiqueta;
  }
  if (g.Row() == r && g.Col() == 1) {
    // The grid and the copy are already up to date, so the editor only has to show the new text,
    // without running its change handler.
    const QSignalBlocker bloqueo(txt_grdEtiquetasColumna);
    txt_grdEtiquetasColumna->setText(primera);
  }
  return true;
}

// ---------------------------------------------------------------- look

void frmAsistenteListadoPersonal::CargarGrillaAtributos() {
  FlexGrid& g = *grdAtributos;
  g.hide();
  QPalette p = lblColorFondo->palette();
  p.setColor(QPalette::Window, LP::Color_Pintado(static_cast<qint32>(g.BackColor())));
  lblColorFondo->setPalette(p);
  lblNombreFuente->setText(LP::Texto_Fuente(g.FontName(), g.FontSize(), g.FontBold(), g.FontItalic(),
                                            g.FontUnderline(), g.FontStrikethru()));
  // One column per row of the heading grid below its titles: row c there is column c - 1 here.
  const int n = grdEtiquetasColumna->Rows() - 1;
  // The grid keeps one column even without fields; its two cells are then emptied so that no
  // earlier sample remains.
  g.setCols(std::max(n, 1));
  if (n < 1) {
    g.setTextMatrix(0, 0, QString());
    g.setTextMatrix(1, 0, QString());
  }
  for (int c = 1; c <= n; ++c) {
    g.setTextMatrix(0, c - 1, grdEtiquetasColumna->TextMatrix(c, 1));
    g.setColAlignment(c - 1, kCentrado);
    const CDCampo& campo = Copia(Indice_Fila_Etiquetas(c));
    // The sample text shows the column's look and also helps to set its width. A type not listed
    // here leaves the cell's text as it was.
    switch (campo.Tipo) {
      case 1: g.setTextMatrix(1, c - 1, QStringLiteral("10")); break;
      case 2:
        // Forty spaces give a blank column a visible width, as it has no text to measure.
        g.setTextMatrix(1, c - 1, campo.Nombre.contains(QStringLiteral("ColumnaEnBlanco")) ? QString(40, QLatin1Char(' '))
                                                                                           : QStringLiteral("ABCdefghijk"));
        break;
      case 3: g.setTextMatrix(1, c - 1, vb::ShortDateText(vb::Today())); break;
      case 4: g.setTextMatrix(1, c - 1, QStringLiteral("Si")); break;
      default: break;
    }
  }
  for (int c = 0; c < n; ++c) {
    const double encabezado = Ancho_Texto(g.CellData(0, c).font, g.TextMatrix(0, c));
    const double muestra = Ancho_Texto(g.CellData(1, c).font, g.TextMatrix(1, c));
    // The wider of heading and sample, each measured in its own cell's font, plus a margin of 120
    // twips: 900 and 1300 give 1420.
    g.setColWidth(c, vb::CLng(std::max(encabezado, muestra)) + 120);
  }
  g.show();
}

void frmAsistenteListadoPersonal::cmdSeleccionarFuente_Click() {
  FlexGrid& g = *grdAtributos;
  // Makes a cancelled dialog raise an error, caught below. The setting stays on dlg1, which the
  // colour dialog shares.
  dlg1->setCancelError(true);
  dlg1->setFlags(65795);
  dlg1->setFontName(g.FontName());
  dlg1->setFontSize(g.FontSize());
  dlg1->setFontBold(g.FontBold());
  dlg1->setFontItalic(g.FontItalic());
  dlg1->setFontUnderline(g.FontUnderline());
  dlg1->setFontStrikethru(g.FontStrikethru());
  dlg1->setColor(static_cast<int>(g.ForeColor()));
  try {
    dlg1->ShowFont();
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == vb::err::CancelPressed) return;
    throw;
  }
  if (dlg1->Cancelled()) return;
  g.setFontName(dlg1->FontName());
  g.setFontSize(dlg1->FontSize());
  g.setFontBold(dlg1->FontBold());
  g.setFontItalic(dlg1->FontItalic());
  g.setFontUnderline(dlg1->FontUnderline());
  g.setFontStrikethru(dlg1->FontStrikethru());
  g.setForeColor(static_cast<controls::OleColor>(dlg1->Color()));
  // Renews the font description and the column widths, which depend on the font.
  CargarGrillaAtributos();
}

void frmAsistenteListadoPersonal::cmdSeleccionarColorFondo_Click() {
  dlg1->setFlags(1);
  dlg1->setColor(static_cast<int>(grdAtributos->BackColor()));
  try {
    dlg1->ShowColor();
  } catch (const vb::RuntimeError& e) {
    // Whether a cancel raises here depends on whether the font dialog was used before, so both
    // ways end in the Cancelled() test below.
    if (e.Number() != vb::err::CancelPressed) throw;
  }
  if (dlg1->Cancelled()) return;
  grdAtributos->setBackColor(static_cast<controls::OleColor>(dlg1->Color()));
  CargarGrillaAtributos();
}

void frmAsistenteListadoPersonal::grdAtributos_Click() {
  FlexGrid& g = *grdAtributos;
  const int c = g.Col();
  // Without fields the grid still has its one empty column: column 0 against 1 row in the heading
  // grid gives 1 >= 1, and the click is ignored.
  if (c < 0 || c + 1 >= grdEtiquetasColumna->Rows()) return;
  frmAtributosColumnaListadoPersonal dialogo(this);
  dialogo.lblEtiquetaColumna2->setText(g.TextMatrix(0, c));
  dialogo.lblNombreCampo2->setText(Copia(Indice_Fila_Etiquetas(c + 1)).NombreParaUsuario);
  LP::Aspecto celda = Aspecto_Celda(g, 1, c);
  // A colour of 0 means not set, so the dialog starts with the report's colour, which is what the
  // column shows.
  if (celda.Color == 0) celda.Color = static_cast<qint32>(g.ForeColor());
  if (celda.ColorFondo == 0) celda.ColorFondo = static_cast<qint32>(g.BackColor());
  dialogo.uFuente = LP::A_Fuente(celda);
  dialogo.exec();
  if (!dialogo.uAceptado) return;
  // The current cell is where LP::Dar_Aspecto_Celda puts the look, and row 1 is where
  // GuardarListado looks for it.
  g.setRow(1);
  g.setCol(c);
  LP::Dar_Aspecto_Celda(g, LP::De_Fuente(dialogo.uFuente));
  CargarGrillaAtributos();
}

// ---------------------------------------------------------------- storing

void frmAsistenteListadoPersonal::GuardarListado() {
  LP::Definicion d;
  d.N_listado = uModificando ? uN_Listado : 0;
  d.Nombre = txtNombreListado->text();
  d.Titulo = txtTituloListado->text();
  d.IdentificarTambo = chkIdentificarTambo->isChecked();
  d.ColocarFecha = chkImprimirFecha->isChecked();
  d.General = Aspecto_Grilla(*grdAtributos);
  const int n = lstCamposSeleccionados->count();
  for (int i = 0; i < n; ++i) {
    LP::Columna c;
    c.Campo = Copia(lstCamposSeleccionados->item(i)->data(Qt::UserRole).toInt());
    // Grid column i must belong to the chosen field i, so both grids have to be rebuilt after a
    // change of fields and before this runs, as cmdTerminar_Click does.
    const LP::Aspecto celda = Aspecto_Celda(*grdAtributos, 1, i);
    c.Personalizada = Es_Propio(celda, d.General);
    if (c.Personalizada) c.Propio = celda;
    d.Columnas.push_back(c);
  }
  d.Condiciones = {filtro_.Expresion1(), filtro_.Expresion2(), filtro_.Expresion3()};
  LP::Guardar(d, NombreOriginal, CamposModificados);
  // Read back only after storing, as a new report goes in with number 0. If storing raises an
  // error, uN_Listado keeps its value.
  uN_Listado = d.N_listado;
}

// ---------------------------------------------------------------- name step

bool frmAsistenteListadoPersonal::Es_Borrador() const {
  return Listado_Fijo::Es_Borrador(txtNombreListado->text(), MLenguaje::Tambo_Mayuscula());
}

void frmAsistenteListadoPersonal::txtNombreListado_Change() {
  const QString texto = txtNombreListado->text();
  // Capitalises the first letter as it is typed: "v" becomes "V". The nested call finds nothing
  // left to raise, so it ends there and does the rest of the work for both.
  if (texto.size() == 1 && texto != texto.toUpper()) {
    txtNombreListado->setText(texto.toUpper());  // comes back here
    txtNombreListado->setCursorPosition(1);
    return;
  }
  if (Es_Borrador()) {
    // The frame is switched only when its state differs, not on each letter typed.
    if (FraOpcionesDeImpresion->Enabled()) Rutinas::Habilitar_Contenedor(FraOpcionesDeImpresion, false, true);
    txtTituloListado->setText(QStringLiteral("Borrador de ") + MLenguaje::Tambo_Minuscula());
  } else {
    if (!FraOpcionesDeImpresion->Enabled()) Rutinas::Habilitar_Contenedor(FraOpcionesDeImpresion, true, true);
    // The title follows the name until tituloPropio_ is set.
    if (!tituloPropio_) txtTituloListado->setText(texto);
  }
}

// ---------------------------------------------------------------- finish

void frmAsistenteListadoPersonal::cmdTerminar_Click() {
  const QString w = MLenguaje::Tambo_Minuscula();
  // A filter of two or more conditions needs its joining word, in a new
  // design as well.
  if (filtro_.CantidadExpresiones() > 1 && !chk_Y->isChecked() && !chk_O->isChecked()) {
    vb::MsgBox(QStringLiteral("Hay ingresadas más de una condición de filtro, pero no ha seleccionado la relación "
                                    "entre ellas, que debe ser Y (para que se den a la vez) u O (sólo es necesario que "
                                    "se de una condición)"),
                     vb::vbOKOnly);
    // Steps count from 0, so this is the step with the conditions.
    setPaso(1);
    return;
  }
  const QString nombre = txtNombreListado->text();
  if (nombre.isEmpty()) {
    // From an earlier step the user is just taken to the name; the message appears only when the
    // name step was already showing.
    if (Paso() != sstPasos->count() - 1) {
      setPaso(sstPasos->count() - 1);
    } else {
      vb::MsgBox(QStringLiteral("Debe colocar un nombre que identifique al listado que definió."),
                       vb::vbExclamation);
    }
    txtNombreListado->setFocus();
    return;
  }
  // In modify mode the report's own number goes along, so that its unchanged name need not count
  // as taken.
  if (LP::Nombre_En_Uso(nombre, uModificando ? uN_Listado : 0)) {
    vb::MsgBox(QStringLiteral("El nombre que eligió ya existe, por favor escriba otro"), vb::vbExclamation);
    txtNombreListado->setFocus();
    return;
  }
  if (Es_Borrador()) {
    if (lstCamposSeleccionados->count() == 0 || lstCamposSeleccionados->item(0)->text().toUpper() != QLatin1String("RP")) {
      vb::MsgBox(QStringLiteral("El primer campo de un borrador de ") + w + QStringLiteral(" debe ser el RP"),
                       vb::vbExclamation);
      setPaso(0);
      lstCamposSeleccionados->setCurrentRow(-1);
      if (cmbCategoria->count() > 0) {
        cmbCategoria->setCurrentIndex(0);
        // Called directly because setCurrentIndex emits no change when the first category was
        // already current, and the list of fields must be filled before its first row is selected.
        cmbCategoria_Click();
        if (lstCamposDisponibles->count() > 0) lstCamposDisponibles->setCurrentRow(0);
      }
      return;
    }
    vb::MsgBox(QStringLiteral("Cuando se imprima este listado será considerado como Borrador de ") + w,
                     vb::vbInformation);
  }
  // The fields may have changed since the grids were last filled. Headings come first, as the look
  // grid is built from them, and GuardarListado reads the looks by position.
  CargarGrillaEtiquetas();
  CargarGrillaAtributos();
  try {
    GuardarListado();
  } catch (const vb::RuntimeError& e) {
    // Nothing of this save was written; the stored definition stays as it
    // was and the window stays open.
    vb::MsgBox(e.Description(), vb::vbCritical);
    return;
  }
  // Reached only once the report is stored, so the opener can rely on it.
  uTerminado = true;
  hide();
  if (!uModificando && frmMensajeFinalizacionListadoPersonal::Se_Muestra()) {
    // This window is hidden by now, so the message hangs on its parent instead.
    frmMensajeFinalizacionListadoPersonal mensaje(parentWidget());
    mensaje.exec();
  }
  accept();
}

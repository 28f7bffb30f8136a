/*
 * Fills a grid with the current farm's controls and runs editing, deletion and checking on the one
 * selected. The fill keeps each control's date with its row; selecting a row uses that date to
 * make the control current in Rs_Controles, and the commands work on that current record, so they
 * need a selection first. Fila_Seleccionada_ is 0 while nothing is selected. Llenando_Grilla and
 * Seleccionando hold back the grid's events while code moves its current cell. A failed selection
 * reloads the list, and a failed fill closes the window.
 */
#include "corvanel/milkrecording/frmControles.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/flex_grid.h"
#include "common/controls/grid_helpers.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/carga_animales.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/fecha_ingreso.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "corvanel/milkrecording/frmInconsistenciasCargaControl.h"
#include "corvanel/milkrecording/lista_controles.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/lista_registro.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/shared/frmAux.h"

using controls::FlexGrid;
using controls::OleColor;
using Lista_Controles::kAnalisis;
using Registro::Proteger;

namespace {

// OLE colours keep blue in the highest of their three colour bytes, so this is blue 128 without
// red or green.
constexpr OleColor kAzul_Oscuro = 0x00800000;
constexpr int kColumnas = 10;
// The last column has zero width and holds a mark instead of data: a "." there tells Pintar_Fila
// that the control is an old one, whose text stays grey.
constexpr int kCol_Cantidad = 3, kCol_Antiguo = 9;
constexpr int kTecla_Escape = 27, kTecla_Arriba = 38, kTecla_Abajo = 40, kTecla_S = 83, kTecla_Suprimir = 46;
constexpr int kShift_Ctrl = 2, kShift_Alt = 4;
const char* const kEncabezados[] = {"Fecha", "Inspector", "Laboratorista", "Cant. Animales", "Gr", "Pr", "Lc", "CS"};
constexpr int kAnchos[] = {1200, 2500, 2500, 1500};

int Tw(int px) { return static_cast<int>(platform::PixelsToTwipsX(px)); }

// The name of staff number `numero` in `rs` (by `campo`); empty without a
// number or a match.
QString Nombre_Personal(dao::Recordset& rs, bool hay, const QString& campo, const QVariant& numero,
                        const QString& nombre) {
  // The flag hay is tested first, so the recordset is not searched when its table has no records
  // to offer.
  if (!hay || vb::IsNull(numero) || !numero.isValid()) return {};
  rs.FindFirst(QStringLiteral("[%1] = ?").arg(campo), {numero});
  return rs.NoMatch() ? QString() : CL_Rutinas::Campo_Texto(rs.Value(nombre));
}

}  // namespace

frmControles::frmControles(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmControles"));
  setWindowTitle(QStringLiteral("CONTROLES"));
  setMouseTracking(true);
  Registro::Usar_Letra_Pequena(this);

  lblTambo = Medidas_Twips::Etiqueta(this, QStringLiteral("lblTambo"), QString(), 480, 60, 100, 300);
  QFont letra(QStringLiteral("MS Sans Serif"));
  letra.setPointSizeF(9.75);
  letra.setBold(true);
  lblTambo->setFont(letra);
  lblTambo->setStyleSheet(QStringLiteral("color: %1").arg(controls::ToQColor(kAzul_Oscuro).name()));

  Grilla_Controles = new FlexGrid(this);
  FlexGrid& g = *Grilla_Controles;
  g.setObjectName(QStringLiteral("Grilla_Controles"));
  g.setToolTip(QStringLiteral("Para Editar seleccione un control"));
  g.setHighLight(FlexGrid::flexHighlightNever);
  g.setFocusRect(0);
  g.setScrollBars(FlexGrid::flexScrollBarVertical);
  Medidas_Twips::Ubicar(&g, 300, 360, 9000, 4395);
  connect(&g, &FlexGrid::SelChange, this, [this] { Grilla_Controles_SelChange(); });
  // Filling and painting move the current cell and raise this event many times, so it is ignored
  // while either is going on.
  connect(&g, &FlexGrid::RowColChange, this, [this] {
    if (Imprimiendo || Seleccionando || Llenando_Grilla) return;
    Grilla_Controles_SelChange();
  });
  connect(&g, &FlexGrid::DblClick, this, [this] {
    // The edit button is enabled only while a control is selected, so its state also decides
    // whether a double click may edit.
    if (cmdEditar->isEnabled()) Proteger([this] { cmdEditar_Click(); });
  });
  connect(&g, &FlexGrid::MouseDown, this, [this](short boton, short, float, float) {
    if (boton == 2) Proteger([this] { Menu_Grilla(); });
  });

  for (size_t a = 0; a < kAnalisis.size(); ++a) {
    const char* nombres[] = {"Grasa", "Prot", "Lact", "CelSom"};
    lblAnalisis[a] = Medidas_Twips::Etiqueta(this, QStringLiteral("lbl%1").arg(QString::fromLatin1(nombres[a])),
                                             QString(), 7890, 4980, 255, 180);
    lblAnalisis[a]->setFrameShape(QFrame::Box);
    lblAnalisis[a]->setAutoFillBackground(true);
    lblExpAnalisis[a] = Medidas_Twips::Etiqueta(this, QStringLiteral("lblExp%1").arg(QString::fromLatin1(nombres[a])),
                                                QString::fromUtf8(kAnalisis[a].Leyenda), 8370, 4980, 2600, 195);
  }

  picButtons = new QWidget(this);
  picButtons->setObjectName(QStringLiteral("picButtons"));
  cmdEditar = Medidas_Twips::Boton(picButtons, QStringLiteral("cmdEditar"), QStringLiteral("&Editar datos cargados"),
                                   300, 90, 1875, 345);
  cmdInconsistencias = Medidas_Twips::Boton(picButtons, QStringLiteral("cmdInconsistencias"),
                                            QStringLiteral("C&hequear inconsistencias en la carga"), 2340, 90, 3015, 345);
  // The captions fit their buttons in whatever type the desktop gives.
  for (Corvanelo::CommandButton* b : {cmdEditar, cmdInconsistencias}) {
    // The text is measured without the "&" of the caption, which marks the shortcut and takes no
    // room. The 16 pixels leave a margin around it.
    const int texto = b->fontMetrics().horizontalAdvance(b->objectName() == QStringLiteral("cmdEditar")
                                                             ? QStringLiteral("Editar datos cargados")
                                                             : QStringLiteral("Chequear inconsistencias en la carga"));
    b->resize(std::max(b->width(), texto + 16), b->height());
  }
  // At its usual width the first button ends at 300 + 1875 = 2175, and 165 more gives the 2340 of
  // the second. If a wide font has stretched the first, the second moves right by the same amount.
  Medidas_Twips::setLeft(cmdInconsistencias, std::max(2340.0, Medidas_Twips::Left(cmdEditar) +
                                                                  Medidas_Twips::Width(cmdEditar) + 165));
  cmdCerrar = Medidas_Twips::Boton(picButtons, QStringLiteral("cmdCerrar"), QString(), 0, 0, 975, 465);
  cmdCerrar->setStyle(1);
  cmdCerrar->setPicture(Registro::Imagen_Cerrar());
  cmdCerrar->setToolTipText(QStringLiteral("Salir de Controles"));
  cmdEditar->setEnabled(false);
  cmdInconsistencias->setEnabled(false);
  connect(cmdEditar, &Corvanelo::CommandButton::Click, this, [this] { Proteger([this] { cmdEditar_Click(); }); });
  connect(cmdInconsistencias, &Corvanelo::CommandButton::Click, this,
          [this] { Proteger([this] { cmdInconsistencias_Click(); }); });
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, [this] { reject(); });

  // The window sees every key first.
  installEventFilter(this);
  // This reaches the widgets that exist now, so it must come after all of them are created. A
  // child added later would not pass its keys through Tecla_Previa.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // Load.
  Rutinas::Ajustar_Formulario_Pantalla(this, false);
  // This short title stands until Armar_Titulo can add the numbers and the name, which it reads
  // from the open recordsets.
  lblTambo->setText(MLenguaje::Tambo_Mayuscula());
  Seleccionando = false;
  Proteger([this] {
    CL_Rutinas::Abrir_Controles();
    Mostrar_Controles();
    Armar_Titulo();
  });
}

frmControles::~frmControles() = default;

void frmControles::Armar_Titulo() {
  const QString numeros =
      vb::Format(QVariant(CL_Rutinas::Campo_Long(Rs_Entidades.Value(QStringLiteral("N_Entidad")))), Formato_Entidad) +
      QStringLiteral(" - ") +
      vb::Format(QVariant(CL_Rutinas::Campo_Long(Rs_Productores.Value(QStringLiteral("N_Productor")))),
                 Formato_Productor) +
      QStringLiteral(" - ") +
      vb::Format(QVariant(CL_Rutinas::Campo_Long(Rs_Tambos.Value(QStringLiteral("N_Tambo")))), Formato_Tambo);
  const QString nombre = CL_Rutinas::Campo_Texto(Rs_Tambos.Value(QStringLiteral("Nombre_Est")));
  // Encabezado is given a test that puts a candidate text in the label, resizes it and tells
  // whether it ends inside the window. The label may be left with a rejected candidate, so the
  // text returned is set again and measured once more.
  lblTambo->setText(carga_animales::Encabezado(MLenguaje::Tambo_Mayuscula(), nombre, numeros, [this](const QString& t) {
    lblTambo->setText(t);
    lblTambo->adjustSize();
    return lblTambo->geometry().right() < width();
  }));
  lblTambo->adjustSize();
}

void frmControles::Centrar_Grilla() {
  // The window's width is in pixels and the grid's in twips, so the first is converted before the
  // two are compared.
  Grilla_Controles->setLeft(Tw(width()) / 2 - Grilla_Controles->Width() / 2);
}

void frmControles::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Medidas_Twips::Ubicar(picButtons, 0, Tw(height()) - 660, Tw(width()), 660);
  Medidas_Twips::setLeft(cmdCerrar, Tw(width()) - 2000);
  // Before the first fill the grid does not have its final width yet; Llenar centres it once the
  // columns are set.
  if (Grilla_Llena) Centrar_Grilla();
}

// ---- The fill.

void frmControles::Mostrar_Controles() {
  // Llenar can break off halfway, so the flag, the grid's visibility and the cursor are put right
  // here whatever the result. After a failure the window closes through a zero timer, because this
  // also runs from the constructor, before the window is on screen.
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([this] { Llenar(); });
  Llenando_Grilla = false;
  Grilla_Controles->setVisible(true);
  unsetCursor();
  if (!hecho) {
    Proteger([] { CL_Rutinas::Abrir_Controles(); });
    QTimer::singleShot(0, this, [this] { reject(); });
  }
}

void frmControles::Llenar() {
  FlexGrid& g = *Grilla_Controles;
  setCursor(Qt::WaitCursor);
  Llenando_Grilla = true;
  g.setVisible(false);
  Fila_Seleccionada_ = 0;
  // One header row and one empty row are the least the grid shows. The empty row stays when there
  // are no controls, and the first control takes it over otherwise.
  g.setRows(2);
  g.setCols(kColumnas);
  g.setFixedRows(1);
  g.setFixedCols(0);
  g.Clear();
  g.setRowData(1, 0);
  for (int c = 0; c < 4; ++c) g.setColWidth(c, kAnchos[c]);
  g.setColWidth(8, 0);
  g.setColWidth(kCol_Antiguo, 0);
  for (int c = 0; c < 8; ++c) {
    g.setFixedAlignment(c, FlexGrid::flexAlignCenterTop);
    g.setTextMatrix(0, c, QString::fromUtf8(kEncabezados[c]));
    g.setColAlignment(c, FlexGrid::flexAlignCenterTop);
  }
  for (size_t a = 0; a < kAnalisis.size(); ++a) {
    QPalette paleta = lblAnalisis[a]->palette();
    paleta.setColor(QPalette::Window, controls::ToQColor(kAnalisis[a].Color));
    lblAnalisis[a]->setPalette(paleta);
  }
  // The header of a zero-wide column is written invisible.
  for (int c = 0; c < kColumnas; ++c) {
    if (g.ColWidth(c) != 0) continue;
    g.setRow(0);
    g.setCol(c);
    g.setCellForeColor(g.BackColorFixed());
  }

  bool presente[4] = {};
  if (!Hay_Controles) {
    g.setEnabled(false);
  } else {
    g.setEnabled(true);
    CL_Rutinas::Abrir_Inspectores();
    CL_Rutinas::Abrir_Laboratoristas();
    const vb::Date hoy = vb::Today();
    // The recent production is read once into a map by date, so the loop below looks up each
    // control without another query.
    const std::map<qint32, Lista_Controles::Produccion_Control> produccion = Lista_Controles::Produccion_Reciente(hoy);
    int r = 1;
    for (Rs_Controles.MoveFirst(); !Rs_Controles.Eof(); Rs_Controles.MoveNext(), ++r) {
      if (g.Rows() <= r) g.setRows(r + 1);
      const vb::Date fecha = CL_Rutinas::Campo_Fecha(Rs_Controles.Value(QStringLiteral("Fecha_Control")));
      const bool antiguo = Lista_Controles::Es_Antiguo(fecha, hoy);
      // The day number kept with the row is what later identifies the control. Fecha_Fila turns it
      // back into a date, and the selection searches for that date.
      g.setRowData(r, static_cast<qint32>(vb::RoundHalfEven(fecha.DatePart().serial)));
      const QString textos[] = {
          vb::DateText(fecha.DatePart()),
          Nombre_Personal(Rs_Inspectores, Hay_Inspectores, QStringLiteral("N_Inspector"),
                          Rs_Controles.Value(QStringLiteral("N_Inspector")), QStringLiteral("Nombre_Insp")),
          Nombre_Personal(Rs_Laboratoristas, Hay_Laboratoristas, QStringLiteral("N_Laboratorista"),
                          Rs_Controles.Value(QStringLiteral("N_Laboratorista")), QStringLiteral("Nombre_Lab"))};
      g.setRow(r);
      for (int c = 0; c < 3; ++c) {
        g.setCol(c);
        if (antiguo) g.setCellForeColor(controls::SystemColor::GrayText);
        g.setTextMatrix(r, c, textos[c]);
      }
      // An old control gets its mark and grey text and nothing more: its count and analysis cells
      // stay empty.
      if (antiguo) {
        g.setTextMatrix(r, kCol_Antiguo, QStringLiteral("."));
        continue;
      }
      // The control's production rows are dated its whole day.
      const auto leida = produccion.find(static_cast<qint32>(vb::RoundHalfEven(fecha.serial)));
      // A recent control without production rows likewise keeps its count blank and its analysis
      // cells uncoloured.
      if (leida == produccion.end()) continue;
      g.setTextMatrix(r, kCol_Cantidad, QString::number(leida->second.Filas));
      for (size_t a = 0; a < kAnalisis.size(); ++a) {
        g.setCol(kAnalisis[a].Columna);
        g.setCellBackColor(kAnalisis[a].Color);
        if (leida->second.Analisis[a]) {
          // The bold font goes to the current cell, which setCol has just moved to this analysis,
          // while setTextMatrix addresses its cell directly. The two must refer to the same
          // column.
          g.setCellFontBold(true);
          g.setTextMatrix(r, kAnalisis[a].Columna, QStringLiteral("X"));
          presente[a] = true;
        }
      }
    }
    // Assigning empty recordsets lets go of the ones used for the fill; the controls' own
    // recordset stays open for the selection.
    Rs_Inspectores = dao::Recordset();
    Rs_Laboratoristas = dao::Recordset();
    Rs_Produccion_Control = dao::Recordset();
  }

  // Analysis columns and legend: those the farm analyses or some recent
  // control carries.
  int arriba = 4980;
  for (size_t a = 0; a < kAnalisis.size(); ++a) {
    const bool ver = CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QString::fromLatin1(kAnalisis[a].Campo_Tambo))) ||
                     presente[a];
    g.setColWidth(kAnalisis[a].Columna, ver ? 300 : 0);
    lblAnalisis[a]->setVisible(ver);
    lblExpAnalisis[a]->setVisible(ver);
    if (ver) {
      Medidas_Twips::setTop(lblAnalisis[a], arriba);
      Medidas_Twips::setTop(lblExpAnalisis[a], arriba);
      arriba += 240;
    }
  }

  // Long names of the inspector and the technician show whole: their
  // columns widen, the grid scrolling sideways when it must.
  controls::WidenGridColumnsToTexts(g);
  // The loops have left the current cell on the last row written. Going back to the header means
  // that no control is selected, in agreement with the disabled buttons. Llenando_Grilla is still
  // set, so this raises no selection.
  g.setRow(0);
  Fila_Seleccionada_ = 0;
  cmdEditar->setEnabled(false);
  cmdInconsistencias->setEnabled(false);
  Grilla_Llena = true;
  Rutinas::Ajustar_Ancho_Grilla(g, 200);
  Centrar_Grilla();
  // Scrolls as far down as it can, so the list opens with its last rows in view.
  g.setTopRow(g.Rows() - 1);
  // At its first column, the dates in sight, however wide the names.
  g.setLeftCol(0);
  g.setVisible(true);
  Llenando_Grilla = false;
  unsetCursor();
}

// ---- Selection.

vb::Date frmControles::Fecha_Fila(int fila) const { return vb::Date(Grilla_Controles->RowData(fila)); }

// Reads the date of the current record, not of the grid, so it is right only after a selection has
// placed Rs_Controles on its control.
vb::Date frmControles::Fecha_Seleccionada() const {
  return CL_Rutinas::Campo_Fecha(Rs_Controles.Value(QStringLiteral("Fecha_Control")));
}

// The grid colours its current cell, so painting a row means walking that cell along it. The
// former cell is put back at the end. When the highlight goes, an old control returns to grey text
// and another gets its analysis colours again.
void frmControles::Pintar_Fila(int fila, bool resaltada) {
  FlexGrid& g = *Grilla_Controles;
  const int fila0 = g.Row(), col0 = g.Col();
  const bool antiguo = g.TextMatrix(fila, kCol_Antiguo) == QStringLiteral(".");
  g.setRow(fila);
  for (int c = 0; c < g.Cols(); ++c) {
    g.setCol(c);
    if (resaltada) {
      g.setCellBackColor(Registro::kColor_Resaltado);
      g.setCellForeColor(Registro::kColor_Texto_Resaltado);
    } else {
      g.setCellBackColor(controls::SystemColor::WindowBackground);
      g.setCellForeColor(antiguo ? controls::SystemColor::GrayText : controls::SystemColor::WindowText);
    }
  }
  if (!resaltada && !antiguo)
    for (const auto& a : kAnalisis) {
      g.setCol(a.Columna);
      g.setCellBackColor(a.Color);
    }
  g.setRow(fila0);
  g.setCol(col0);
}

void frmControles::Grilla_Controles_SelChange() {
  FlexGrid& g = *Grilla_Controles;
  // Painting a row moves the current cell, which raises the grid's events
  // again: they do nothing while a step runs.
  if (g.Row() < 1 || Llenando_Grilla || Seleccionando || g.Row() == Fila_Seleccionada_) return;
  const int fila = g.Row();
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([&] {
    Seleccionando = true;
    // The former row loses its highlight before the new one gets it. On the first selection there
    // is no former row, as 0 stands for none.
    if (Fila_Seleccionada_ != 0) Pintar_Fila(Fila_Seleccionada_, false);
    Pintar_Fila(fila, true);
    Fila_Seleccionada_ = fila;
    // The control is found by the date kept with its row.
    Rs_Controles.FindFirst(QStringLiteral("[Fecha_Control] = ?"), {QVariant::fromValue(Fecha_Fila(fila))});
    // The control may have gone since the grid was filled. Raising the error ends the step, so the
    // commands are not enabled for a record that was not found.
    if (Rs_Controles.NoMatch()) vb::Raise(vb::err::RecordDeleted);
    cmdEditar->setEnabled(true);
    // The date is taken from the record just found, so this cannot come before the search.
    cmdInconsistencias->setEnabled(Lista_Controles::Se_Puede_Verificar(Fecha_Seleccionada(), vb::Today()));
    Seleccionando = false;
  });
  if (!hecho) {
    // If the step broke off, the flag is still set, and leaving it so would make the grid ignore
    // later selections.
    Seleccionando = false;
    Proteger([this] {
      CL_Rutinas::Abrir_Controles();
      Mostrar_Controles();
    });
  }
}

// ---- Commands.

void frmControles::cmdEditar_Click() {
  setCursor(Qt::WaitCursor);
  setEnabled(false);
  {
    // The production window edits the control current in Rs_Controles. It
    // belongs to this window's owner: a child of a disabled window would be
    // disabled with it.
    frmCarga_Produccion ventana(true, parentWidget());
    ventana.Form_Load();
    // Form_Load can decide that the window must not be shown; Descargar tells so, and then it is
    // closed without running.
    if (ventana.Descargar) {
      ventana.close();
    } else {
      ventana.setWindowModality(Qt::ApplicationModal);
      ventana.exec();
    }
  }
  // The inner block has ended, so the production window is already destroyed when this one is
  // enabled and refilled.
  setEnabled(true);
  Grilla_Controles->setVisible(false);
  // The counts and analyses may have changed during editing, so the list is built again. That
  // clears the selection, and the user has to choose a control anew.
  Mostrar_Controles();
  Grilla_Controles->setVisible(true);
  cmdEditar->setEnabled(false);
  cmdInconsistencias->setEnabled(false);
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  unsetCursor();
}

void frmControles::Eliminar_Control() {
  // The date is read before anything is deleted, because the record will no longer be there when
  // the final message needs it.
  const vb::Date fecha = Fecha_Seleccionada();
  if (vb::MsgBox(QStringLiteral("¿Confirma que quiere eliminar el control de la fecha ") + vb::DateText(fecha) +
                     QStringLiteral("?"),
                 vb::vbYesNo | vb::vbExclamation | vb::vbDefaultButton2) != vb::vbYes)
    return;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  QString falla;
  // An error is kept as text and not shown yet, so that the list is reloaded and the pointer
  // restored before the message appears. If the deletion throws, the tree's copy is not
  // invalidated.
  try {
    CL_Rutinas::Eliminar_Control();
    // The tree's copy of the farm is stale now.
    if (ObjetoDatoGlobal)
      ObjetoDatoGlobal->InvalidarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
  } catch (const vb::RuntimeError& error) {
    falla = error.Description();
  }
  Proteger([this] {
    CL_Rutinas::Abrir_Controles();
    Mostrar_Controles();
  });
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  if (!falla.isEmpty())
    vb::MsgBox(QStringLiteral("No se pudo eliminar el control de la fecha ") + vb::DateText(fecha) +
                   QStringLiteral(": ") + falla + QStringLiteral(". No se modificó ningún dato."),
               vb::vbExclamation | vb::vbOKOnly);
}

void frmControles::cmdInconsistencias_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  setCursor(Qt::WaitCursor);
  const vb::Date fecha = Fecha_Seleccionada();
  // The report is a text with the number of inconsistencies found. Without one, nothing is shown.
  // With a count of 1 or more the text goes to its own window; with 0 it is shown as a plain
  // message.
  std::optional<std::pair<QString, int>> informe;
  if (ObjetoDatoGlobal)
    informe = Lista_Controles::Inconsistencias(*ObjetoDatoGlobal, N_Entidad_Corriente, N_Productor_Corriente,
                                               N_Tambo_Corriente, fecha);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  unsetCursor();
  if (!informe) return;
  if (informe->second >= 1) {
    frmInconsistenciasCargaControl ventana(this);
    ventana.lblControl->setText(Lista_Controles::Titulo_Inconsistencias(fecha));
    ventana.txtInconsistencias->setPlainText(Lista_Controles::Texto_Inconsistencias(informe->first, informe->second));
    ventana.exec();
  } else {
    vb::MsgBox(informe->first, vb::vbInformation | vb::vbOKOnly);
  }
}

void frmControles::Menu_Grilla() {
  FlexGrid& g = *Grilla_Controles;
  for (const auto& a : kAnalisis) g.setTextMatrix(0, a.Columna, QString::fromLatin1(a.Encabezado));
  Funciones::Mostrar_Menu_Grilla(this);
  // The earlier value is restored instead of false, so a fill under way would remain marked as
  // such. The flag keeps the move to the header from being taken as a selection.
  const bool antes = Llenando_Grilla;
  Llenando_Grilla = true;
  g.setRow(0);
  Llenando_Grilla = antes;
  for (const auto& a : kAnalisis) g.setTextMatrix(0, a.Columna, QString());
}

// ---- Keys, mouse, activation and unload.

void frmControles::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Whatever opened the window may have left a wait pointer, so it is reset once the window is on
  // screen.
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  unsetCursor();
}

bool frmControles::eventFilter(QObject* objeto, QEvent* evento) {
  // The filter is installed on the window and its children, so these keys work whichever control
  // has the focus. A true from Tecla_Previa stops the key there.
  const auto tecla = [this](int codigo, int shift) { return Tecla_Previa(codigo, shift); };
  if (Registro::Tecla_Previa_Ventana(this, objeto, evento, tecla)) return true;
  return QDialog::eventFilter(objeto, evento);
}

bool frmControles::Tecla_Previa(int codigo, int shift) {
  if (codigo == kTecla_Escape) {
    reject();
    return true;
  }
  if (codigo == kTecla_Suprimir && shift == kShift_Ctrl) {
    // The enabled edit button again stands for a selected control, without which there is no
    // record to delete.
    if (cmdEditar->isEnabled()) Eliminar_Control();
    return cmdEditar->isEnabled();
  }
  if ((codigo == kTecla_Arriba || codigo == kTecla_Abajo || (codigo == kTecla_S && shift == kShift_Alt)) &&
      Grilla_Controles->isEnabled()) {
    // With the header current, the first key selects row 1 and is swallowed; if it went on, the
    // grid could move again to row 2. In other cases the grid just gets the focus and handles the
    // key itself.
    const bool primera = Grilla_Controles->Row() == 0 && Grilla_Controles->Rows() > 1;
    if (primera) {
      Grilla_Controles->setRow(1);
      Grilla_Controles_SelChange();
    }
    Grilla_Controles->setFocus();
    return primera;
  }
  return false;
}

void frmControles::mouseMoveEvent(QMouseEvent* event) {
  QDialog::mouseMoveEvent(event);
  // Making the end of the selection equal to the current row undoes a range dragged with the
  // mouse, so a single row stays selected.
  Grilla_Controles->setRowSel(Grilla_Controles->Row());
}

void frmControles::done(int resultado) {
  // QDialog's accept and reject both end in done, so closing by key or button passes here. The
  // recordsets are reopened before the dialog finishes, so the windows that remain find them
  // ready.
  Proteger([] {
    CL_Rutinas::Reabrir_Para_Las_Ventanas([] {
      CL_Rutinas::Abrir_Controles();
      CL_Rutinas::Abrir_Productores();
      CL_Rutinas::Abrir_Tambos();
    });
  });
  QDialog::done(resultado);
}

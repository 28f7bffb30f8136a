/*
 * Explains a report's columns by looking up each one's row Id in the shared recordset
 * Rs_Campos_Listado_Personal. Mostrar fills the box and runs the window modally; from then on a
 * choice shows one column and the print button writes them all. Both go through Buscar_Columna,
 * which moves the recordset's current row, and then read that row with Campo. Campo is therefore
 * valid only straight after a successful search, and both handlers leave the recordset on another
 * row than they found it.
 */
#include "corvanel/reports/frmInfoCamposColumnas_LP.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/util/rutinas.h"
#include "corvanel/base/conjuntos.h"
#include "common/platform/vb_error.h"
#include "corvanel/shared/Impresion.h"
#include "corvanel/reports/listados_personales.h"

using namespace Medidas_Twips;

namespace {

// The column row of that Id made current; false when there is none.
bool Buscar_Columna(qint32 id) {
  // Without a recordset the answer is the same as for an unknown Id, so the callers have a single
  // failure case to handle.
  if (Rs_Campos_Listado_Personal.IsNothing()) return false;
  Rs_Campos_Listado_Personal.FindFirst(QStringLiteral("Id = ?"), {id});
  return !Rs_Campos_Listado_Personal.NoMatch();
}

// Reads whatever row is current; a null variant becomes an empty text.
QString Campo(const char* nombre) { return Rs_Campos_Listado_Personal.Value(QLatin1String(nombre)).toString(); }

}  // namespace

frmInfoCamposColumnas_LP::frmInfoCamposColumnas_LP(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmInfoCamposColumnas_LP"));
  setWindowTitle(QStringLiteral("información sobre lo presentado en las columnas"));
  Tamano(this, 5700, 4455);
  QLabel* rotulo = Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("&Seleccionar columna:"), 120, 180, 5400, 255);
  cmbColumna = Control<QComboBox>(this, QStringLiteral("cmbColumna"), 120, 450, 5400, 330);
  // The buddy gives the box the focus when the label's shortcut, Alt+S, is pressed.
  rotulo->setBuddy(cmbColumna);
  auto* l2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Nombre del campo:"), 120, 960, 5400, 255);
  lblNombreCampo2 = Etiqueta(this, QStringLiteral("lblNombreCampo2"), {}, 120, 1230, 5400, 255);
  auto* l3 = Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("Descripción:"), 120, 1620, 5400, 255);
  lblDescripcion2 = Etiqueta(this, QStringLiteral("lblDescripcion2"), {}, 120, 1890, 5400, 1740);
  lblDescripcion2->setWordWrap(true);
  lblDescripcion2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QLabel* l : {l2, l3}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  cmdImprimir = Boton(this, QStringLiteral("cmdImprimir"), QStringLiteral("&Imprimir todos"), 2460, 3780, 1575, 375);
  cmdCerrar = Boton(this, QStringLiteral("cmdCerrar"), QStringLiteral("&Cerrar"), 4200, 3780, 1320, 375);
  cmdCerrar->setCancel(true);
  // The activated signal comes only from a choice by the user, so filling the box and clearing its
  // selection in Mostrar start no search.
  connect(cmbColumna, qOverload<int>(&QComboBox::activated), this, &frmInfoCamposColumnas_LP::cmbColumna_Click);
  connect(cmdImprimir, &Corvanelo::CommandButton::Click, this, &frmInfoCamposColumnas_LP::cmdImprimir_Click);
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, &QDialog::reject);
  Rutinas::Centrar_Formulario(this);
}

void frmInfoCamposColumnas_LP::Mostrar(QWidget* padre, const QString& nombre,
                                       const QList<QPair<QString, qint32>>& columnas) {
  frmInfoCamposColumnas_LP ventana(padre);
  ventana.Nombre_Listado = nombre;
  for (const auto& c : columnas) ventana.cmbColumna->addItem(c.first, c.second);
  // Qt selects the first item added to an empty box. Going back to -1 keeps the box in step with
  // the two labels, which are still blank.
  ventana.cmbColumna->setCurrentIndex(-1);
  ventana.exec();
}

void frmInfoCamposColumnas_LP::cmbColumna_Click() {
  if (cmbColumna->currentIndex() < 0) return;
  // The viewer passes Id 0 for a column that has none recorded, so a search without a result is an
  // ordinary case here.
  if (!Buscar_Columna(cmbColumna->currentData().toInt())) {
    vb::MsgBox(QStringLiteral("No se encontró información"), vb::vbExclamation);
    return;
  }
  lblNombreCampo2->setText(Campo("NombreParaUsuario"));
  lblDescripcion2->setText(Campo("Descripcion") + QStringLiteral("."));
}

void frmInfoCamposColumnas_LP::cmdImprimir_Click() {
  // The print job reads the box and the report's name through this window, which must therefore
  // exist for as long as the job runs.
  Listados_Personales::Imprimir([this](Impresion::Impresora& p) {
    p.setCurrentX(1000);
    p.setCurrentY(800);
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(16);
    p.setFontUnderline(true);
    p.setFontBold(false);
    Impresion::Imprimir_Texto(QStringLiteral("Columnas del listado ") + Nombre_Listado, 1000, false);
    Impresion::Imprimir_Texto(QString(), 1000, false);
    Impresion::Imprimir_Texto(QString(), 1000, false);
    // The underline is for the title only and has to be off before the first column is written.
    p.setFontUnderline(false);
    // Goes by the items' data and not by the selection, so the choice on screen stays as it is.
    for (int i = 0; i < cmbColumna->count(); ++i) {
      // A column without a row is left out silently; a message box here would interrupt the job
      // once for each such column.
      if (!Buscar_Columna(cmbColumna->itemData(i).toInt())) continue;
      // Place, size and weight are set again on each turn, because the previous column ended in
      // regular type.
      p.setCurrentX(1000);
      p.setFontSize(12);
      p.setFontBold(true);
      Impresion::Imprimir_Texto(QStringLiteral("Encabezado columna: ") + cmbColumna->itemText(i) + QStringLiteral(": "),
                                1000, false);
      Impresion::Imprimir_Texto(QStringLiteral("Nombre del campo: ") + Campo("NombreParaUsuario") + QStringLiteral(": "),
                                1000, false);
      p.setFontBold(false);
      Impresion::Imprimir_Texto(QStringLiteral("Descripción: ") + Campo("Descripcion") + QStringLiteral("."), 1000, false);
      Impresion::Imprimir_Texto(QString(), 1000, false);
    }
  });
}

// The start-up guide and backup-reminder panels of the main window's
// desktop: what they show comes from paneles_escritorio.h; here it is put
// on the panels, which are laid out to their texts.

#include <QAction>
#include <QApplication>
#include <QLabel>

#include "common/controls/control_support.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/util/textos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/mainwindow/paneles_escritorio.h"

void frmMenu::Conectar_Paneles() {
  // Boxes that stand out from the desktop, in the colours of a tip, with
  // their titles in bold.
  const QPalette colores = QApplication::palette();
  for (QWidget* panel : {picGuia, picAvisoBackup}) {
    // Without this attribute a plain QWidget subclass would not paint the background its style
    // sheet asks for.
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel itself, so its border and background are not repeated on the
    // labels inside; the object name must already be set.
    panel->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid %3; }")
                             .arg(panel->objectName(), colores.color(QPalette::ToolTipBase).name(),
                                  colores.color(QPalette::Dark).name()));
    QPalette texto = panel->palette();
    texto.setColor(QPalette::WindowText, colores.color(QPalette::ToolTipText));
    panel->setPalette(texto);
  }
  for (QLabel* titulo : {lbl[0], lbl[3]}) {
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
  }
  QFont subrayada = lblComoGuia->font();
  subrayada.setUnderline(true);
  lblComoGuia->setFont(subrayada);
  lblComoGuia->setCursor(Qt::PointingHandCursor);
  controls::OnClick(lblComoGuia, [this] { lblComoGuia_Click(); });
}

// Stacks the labels that are not hidden and sizes the panel to them. At least one must be left,
// since the last gap is taken off again. With a margin of 4 and a gap of 6, labels 20 and 30 high
// go to y 4 and 30, y ends at 66 and the panel becomes 66 - 6 + 4 = 64 high.
void frmMenu::Ajustar_Panel(QWidget* panel, std::initializer_list<QLabel*> etiquetas) {
  const int margen = platform::TwipsToPixelsY(60);
  const int separacion = platform::TwipsToPixelsY(90);
  int y = margen;
  for (QLabel* etiqueta : etiquetas) {
    // The test is isHidden, not isVisible, because the callers lay the panel out before showing
    // it, and labels in an unshown panel are not visible.
    if (etiqueta->isHidden()) continue;
    const int alto = std::max(etiqueta->heightForWidth(etiqueta->width()), etiqueta->sizeHint().height());
    etiqueta->setGeometry(etiqueta->x(), y, etiqueta->width(), alto);
    y += alto + separacion;
  }
  const int alto = y - separacion + margen;
  // The bottom edge stays where it was, so the panel grows and shrinks upwards.
  const int fondo = panel->y() + panel->height();
  panel->setGeometry(panel->x(), fondo - alto, panel->width(), alto);
}

void frmMenu::Mostrar_Guia_Inicial() {
  const Guia_Inicial::Paso paso = Guia_Inicial::Paso_Pendiente();
  if (paso == Guia_Inicial::Paso::Ninguno) {
    picGuia->hide();
    return;
  }
  const QString tambos = MLenguaje::Tambos_Minuscula();
  lblTextoGuia->setText(Guia_Inicial::Texto(paso, tambos));
  // Kept for lblComoGuia_Click, so the longer text belongs to the same step as the panel's.
  Texto_Mas_Informacion =
      Guia_Inicial::Mas_Informacion(paso, tambos, Funciones::Sin_Ampersand(Item(QStringLiteral("Tambos"))->text()));
  Ajustar_Panel(picGuia, {lbl[3], lblTextoGuia, lblComoGuia});
  picGuia->show();
}

void frmMenu::lblComoGuia_Click() { vb::MsgBox(Texto_Mas_Informacion, vb::vbInformation | vb::vbOKOnly); }

// The guide has precedence: while its panel is not hidden, the reminder stays away and the backup
// command is disabled. Mostrar_Guia_Inicial therefore has to settle the guide first.
void frmMenu::Verificar_Aviso_Backup() {
  QAction* backup = Item(QStringLiteral("Backup"));
  if (!picGuia->isHidden()) {
    backup->setEnabled(false);
    picAvisoBackup->hide();
    return;
  }
  backup->setEnabled(true);
  const Aviso_Backup::Estado aviso = Aviso_Backup::Leer();
  if (!aviso.Mostrar) {
    picAvisoBackup->hide();
    return;
  }
  lblDetallesAvisoBackup->setText(aviso.Detalles);
  lblUltimoBackup->setText(aviso.Ultimo_Backup);
  // Done before the layout below, which then leaves no gap for an empty line.
  lblUltimoBackup->setHidden(aviso.Ultimo_Backup.isEmpty());
  Ajustar_Panel(picAvisoBackup, {lbl[0], lbl[1], lblUltimoBackup, lblDetallesAvisoBackup});
  picAvisoBackup->show();
}

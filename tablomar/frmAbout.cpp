/*
 * Shows a modal box about the library, with a link that opens its web page. Mostrar creates the
 * box on its stack and records it in Abierto, where a second call finds it and closes it instead
 * of opening another. The destructor clears the record.
 */
#include "tablomar/frmAbout.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "common/controls/control_support.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/system_facts.h"
#include "common/util/rutinas.h"
#include "tablomar/MMensajes.h"
#include "tablomar/imagenes_tablomar.h"

namespace {

// The box on display, while there is one.
QPointer<frmAbout>& Abierto() {
  // A QPointer turns null when its object is destroyed, so the record cannot point to a box that
  // is gone.
  static QPointer<frmAbout> abierto;
  return abierto;
}

}  // namespace

const char frmAbout::kPaginaInternet[] = "https://www.example.com/tablomar";

void frmAbout::Mostrar() {
  // exec runs an event loop, so Mostrar can be called again while the first call still waits in
  // it. done only ends that wait; the first call then returns and destroys its own box.
  if (frmAbout* abierto = Abierto()) {
    abierto->done(QDialog::Rejected);
    return;
  }
  frmAbout caja;
  Abierto() = &caja;
  caja.exec();
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  using namespace Medidas_Twips;
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("Tablomar"));
  setModal(true);
  Tamano(this, 5595, 2760);
  Image1 = Control<QLabel>(this, QStringLiteral("Image1"), 210, 180, 480, 480);
  Image1->setPixmap(imagenes_tablomar::Imagen_Libreria());
  lbl1 = Etiqueta(this, QStringLiteral("lbl1"), MMensajes::Texto(64), 1080, 300, 4395, 255);
  lbl2 = Etiqueta(this, QStringLiteral("lbl2"), MMensajes::Texto(72), 1080, 690, 4365, 375);
  lbl4 = Etiqueta(this, QStringLiteral("lbl4"), MMensajes::Texto(69), 630, 1860, 1515, 375);
  lbl4->setAlignment(Qt::AlignRight | Qt::AlignTop);
  lblLinkHomePage = Etiqueta(this, QStringLiteral("lblLinkHomePage"), QString::fromLatin1(kPaginaInternet),
                             2250, 1860, 3345, 315);
  for (QLabel* l : {lbl1, lbl2, lbl4, lblLinkHomePage}) l->setWordWrap(true);
  lbl1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lbl2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblLinkHomePage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont enlace = lblLinkHomePage->font();
  enlace.setUnderline(true);
  lblLinkHomePage->setFont(enlace);
  QPalette colores = lblLinkHomePage->palette();
  colores.setColor(QPalette::WindowText, QColor(0, 0, 128));
  lblLinkHomePage->setPalette(colores);
  lblLinkHomePage->setCursor(Qt::PointingHandCursor);
  controls::OnClick(lblLinkHomePage, [this] { lblLinkHomePage_Click(); });
  cmdOk = Control_Con_Texto<QPushButton>(this, QStringLiteral("cmdOk"), MMensajes::Texto(70), 2400, 2340,
                                         1275, 315);
  // Enter presses the default button of a dialog, so it closes the box.
  cmdOk->setDefault(true);
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  Rutinas::Centrar_Formulario(this);
}

frmAbout::~frmAbout() {
  // The comparison keeps a box created without Mostrar from clearing the record of the one on
  // display.
  if (Abierto() == this) Abierto() = nullptr;
}

void frmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  raise();
  activateWindow();
}

void frmAbout::lblLinkHomePage_Click() {
  // Opens the label's text, so a change of that text changes the target too.
  platform::OpenDocument(lblLinkHomePage->text());
}

void frmAbout::cmdOk_Click() {
  accept();
}

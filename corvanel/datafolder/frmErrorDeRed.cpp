#include "corvanel/datafolder/frmErrorDeRed.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/units.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"

namespace {

using namespace Medidas_Twips;

constexpr int kAncho = 4890;
// Title bar and borders of the window, in twips: the designed heights count them.
constexpr int kMarcoAlto = 400;
constexpr int kMarcoAncho = 90;
constexpr int kAltoCargado = 2300;
constexpr int kAltoOpciones = 500;

QString Titulo() { return QString::fromLatin1(vb::kProgramTitle); }

}  // namespace

frmErrorDeRed::frmErrorDeRed(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmErrorDeRed"));
  setModal(false);
  // The designed letter: the texts and buttons are laid out for it.
  QFont letra = font();
  letra.setPointSizeF(8);
  setFont(letra);
  lblMensaje = Etiqueta(this, QStringLiteral("lblMensaje"), QStringLiteral("Mensaje."), 600, 480, 3855, 735);
  lblMensaje->setWordWrap(true);
  lblMensaje->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  chkMasOpciones = Control<QToolButton>(this, QStringLiteral("chkMasOpciones"), 120, 1320, 400, 350);
  chkMasOpciones->setCheckable(true);
  chkMasOpciones->setArrowType(Qt::DownArrow);
  chkMasOpciones->setToolTip(QStringLiteral("Más opciones"));
  cmdReintentar = Boton(this, QStringLiteral("cmdReintentar"), QStringLiteral("&Reintentar"), 840, 1320, 1130, 350);
  cmdSalir = Boton(this, QStringLiteral("cmdSalir"), QStringLiteral("&Salir"), 2760, 1320, 1130, 350);
  cmdConfigurar = Boton(this, QStringLiteral("cmdConfigurar"), QStringLiteral("&Configurar..."), 120, 1920, 1365, 350);
  cmdBuscarEnTodaLaRed = Boton(this, QStringLiteral("cmdBuscarEnTodaLaRed"),
                               QStringLiteral("&Buscar en otras máquinas en la red..."), 1560, 1920, 3165, 350);
  cmdBuscarEnTodaLaRed->setVisible(false);
  connect(chkMasOpciones, &QToolButton::clicked, this, &frmErrorDeRed::chkMasOpciones_Click);
  connect(cmdReintentar, &Corvanelo::CommandButton::Click, this, &frmErrorDeRed::cmdReintentar_Click);
  connect(cmdSalir, &Corvanelo::CommandButton::Click, this, &frmErrorDeRed::cmdSalir_Click);
  connect(cmdConfigurar, &Corvanelo::CommandButton::Click, this, &frmErrorDeRed::cmdConfigurar_Click);
  connect(cmdBuscarEnTodaLaRed, &Corvanelo::CommandButton::Click, this, &frmErrorDeRed::cmdBuscarEnTodaLaRed_Click);
  // Every way of closing ends here; a window closed without an answer
  // answers as Salir.
  connect(this, &QDialog::finished, this, [this] {
    if (uBotonPresionado == 0) uBotonPresionado = 1;
    emit Cerrada();
  });
  setAlto(kAltoCargado);
}

void frmErrorDeRed::setAlto(int alto) {
  alto_ = alto;
  setFixedSize(platform::TwipsToPixelsX(kAncho - kMarcoAncho), platform::TwipsToPixelsY(alto - kMarcoAlto));
}

void frmErrorDeRed::Form_Load() {
  QApplication::restoreOverrideCursor();
  if (Gancho_Descargar_Inicial) Gancho_Descargar_Inicial();
  setWindowTitle(Titulo() + QStringLiteral(" - ") + QStringLiteral("Error de red"));
  setAlto(kAltoCargado);
  setTop(chkMasOpciones, Top(cmdReintentar));
  setTop(cmdConfigurar, Top(chkMasOpciones) + 600);
  uBotonPresionado = 0;

  // Kinds 2 and 3 give the message more room and move the buttons down by `extra`.
  const auto agrandar = [this](int extra) {
    lblMensaje->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Ubicar(lblMensaje, 450, 300, 4150, Height(lblMensaje) + extra);
    setAlto(alto_ + extra);
    setTop(cmdReintentar, Top(cmdReintentar) + extra);
    setTop(cmdSalir, Top(cmdSalir) + extra);
    setTop(chkMasOpciones, Top(cmdReintentar));
    setTop(cmdConfigurar, Top(chkMasOpciones) + 600);
    // Down to just above the buttons: the letters here are wider than designed.
    setHeight(lblMensaje, Top(cmdReintentar) - 60 - Top(lblMensaje));
  };
  const auto mostrarBuscar = [this] {
    setTop(cmdBuscarEnTodaLaRed, Top(cmdConfigurar));
    cmdBuscarEnTodaLaRed->setVisible(true);
  };
  switch (uCualMensaje) {
    case 1:
      lblMensaje->setText(QStringLiteral("No se encontró ninguna máquina conectada en red."));
      break;
    case 2:
      lblMensaje->setText(
          QStringLiteral("No se encontró la carpeta compartida por el servidor en la red. Antes de poder utilizar el "
                         "programa como cliente de red en esta instalación, debe instalar y configurar el programa en "
                         "otra máquina para que funcione como servidor. Y esa máquina debe estar encendida para poderla "
                         "utilizar."));
      agrandar(300);
      break;
    case 3:
      lblMensaje->setText(QStringLiteral("No se encontró la carpeta compartida de ") + Titulo() +
                          QStringLiteral(" en la máquina ") + uServer +
                          QStringLiteral(". Es posible que hayan cambiado la configuración de ") + Titulo() +
                          QStringLiteral(" en esa máquina, que estaba configurada como servidor. \r\nDebería configurar "
                                         "correctamente ") +
                          Titulo() +
                          QStringLiteral(" en esa máquina o si ha puesto otra como servidor búsquela con el botón que "
                                         "se encuentra abajo."));
      agrandar(700);
      mostrarBuscar();
      chkMasOpciones->setChecked(true);
      chkMasOpciones_Click();
      break;
    case 4:
      lblMensaje->setText(QStringLiteral("No se encontró la máquina ") + uServer + QStringLiteral(" conectada en red."));
      mostrarBuscar();
      break;
    case 5:
      lblMensaje->setText(QStringLiteral("La máquina ") + uServer + QStringLiteral(" no está accesible."));
      chkMasOpciones->setVisible(false);
      break;
    default:
      break;
  }
  const QRect pantalla = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
  if (pantalla.isValid()) move(pantalla.center() - QPoint(width() / 2, height() / 2));
}

void frmErrorDeRed::chkMasOpciones_Click() {
  const bool abierto = chkMasOpciones->isChecked();
  setAlto(alto_ + (abierto ? kAltoOpciones : -kAltoOpciones));
  chkMasOpciones->setToolTip(abierto ? QStringLiteral("Menos opciones") : QStringLiteral("Más opciones"));
}

void frmErrorDeRed::cmdReintentar_Click() { Responder(2); }
void frmErrorDeRed::cmdSalir_Click() { Responder(1); }
void frmErrorDeRed::cmdBuscarEnTodaLaRed_Click() { Responder(4); }

void frmErrorDeRed::cmdConfigurar_Click() {
  const long anterior = Modo_Red;
  // The data folder is not known yet: the wizard works on the local one, so
  // that it never starts the search that showed this window.
  frmAsistenteConfiguracionRed asistente(Funciones::Carpeta_Datos_Local(platform::ProgramFolder()), this);
  asistente.exec();
  if (anterior == 2 && Modo_Red != 2) {
    vb::MsgBox(QStringLiteral("El programa funcrionará con la base de datos local"), vb::vbOKOnly, Titulo());
    Responder(3);
  }
}

void frmErrorDeRed::Responder(long boton) {
  uBotonPresionado = boton;
  done(static_cast<int>(boton));
}

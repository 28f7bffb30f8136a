#include "corvanel/datafolder/frmErrorDeRed.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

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
// Room the message takes beyond the designed label: it says what to do.
constexpr int kMasEspacio = 1300;

QString Titulo() { return QString::fromLatin1(vb::kProgramTitle); }

// The failed connection a kind of message tells (the kinds of Mensaje_De).
Conexion_Servidor::Resultado Resultado_De(long cual) {
  using Conexion_Servidor::Resultado;
  switch (cual) {
    case frmErrorDeRed::kSinBase: return Resultado::Sin_Base;
    case frmErrorDeRed::kAccesoRechazado: return Resultado::Acceso_Rechazado;
    case frmErrorDeRed::kSinCifrado: return Resultado::Sin_Cifrado;
    case frmErrorDeRed::kCertificadoCambiado: return Resultado::Certificado_Cambiado;
    case frmErrorDeRed::kCertificadoNuevo: return Resultado::Certificado_Nuevo;
    case frmErrorDeRed::kNoCompartida: return Resultado::No_Compartida;
    case frmErrorDeRed::kContrasenaSinCifrar: return Resultado::Contrasena_Sin_Cifrar;
    case frmErrorDeRed::kSinVinculo: return Resultado::Sin_Vinculo;
    default: return Resultado::Sin_Respuesta;
  }
}

}  // namespace

frmErrorDeRed::frmErrorDeRed(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ancho_(kAncho) {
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
                               QStringLiteral("&Buscar en otras máquinas en la red..."), 1920, 1920, 2805, 350);
  cmdBuscarEnTodaLaRed->hide();
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 1800, 1320, 1130, 350);
  cmdCancelar->hide();
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmErrorDeRed::cmdCancelar_Click);
  connect(cmdBuscarEnTodaLaRed, &Corvanelo::CommandButton::Click, this, &frmErrorDeRed::cmdBuscarEnTodaLaRed_Click);
  connect(chkMasOpciones, &QToolButton::clicked, this, &frmErrorDeRed::chkMasOpciones_Click);
  connect(cmdReintentar, &Corvanelo::CommandButton::Click, this, &frmErrorDeRed::cmdReintentar_Click);
  connect(cmdSalir, &Corvanelo::CommandButton::Click, this, &frmErrorDeRed::cmdSalir_Click);
  connect(cmdConfigurar, &Corvanelo::CommandButton::Click, this, &frmErrorDeRed::cmdConfigurar_Click);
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
  setFixedSize(platform::TwipsToPixelsX(ancho_ - kMarcoAncho), platform::TwipsToPixelsY(alto - kMarcoAlto));
}

void frmErrorDeRed::Form_Load() {
  QApplication::restoreOverrideCursor();
  if (Gancho_Descargar_Inicial) Gancho_Descargar_Inicial();
  setWindowTitle(Titulo() + QStringLiteral(" - ") + QStringLiteral("Error de red"));
  setAlto(kAltoCargado);
  setTop(chkMasOpciones, Top(cmdReintentar));
  setTop(cmdConfigurar, Top(chkMasOpciones) + 600);
  uBotonPresionado = 0;

  switch (uCualMensaje) {
    case kSinServidor:
      lblMensaje->setText(QStringLiteral("Este equipo está configurado para trabajar en red, pero no tiene anotado "
                                         "ningún servidor de bases de datos y no se encontró ninguno en la red.\r\n"
                                         "Escriba con Configurar... la máquina servidora, la base de datos y su "
                                         "usuario, o pulse Reintentar para buscarlo otra vez."));
      break;
    case kSinBase:
    case kSinRespuesta:
    case kAccesoRechazado:
    case kSinCifrado:
    case kCertificadoCambiado:
    case kCertificadoNuevo:
    case kNoCompartida:
    case kContrasenaSinCifrar:
    case kSinVinculo:
      lblMensaje->setText(Conexion_Servidor::Explicacion(Resultado_De(uCualMensaje), uServer,
                                                         Conexion_Servidor::Ventana::Error_De_Red, uBase));
      if ((uCualMensaje == kCertificadoCambiado || uCualMensaje == kCertificadoNuevo) && !uHuella.isEmpty())
        lblMensaje->setText(lblMensaje->text() + QStringLiteral("\r\n\r\n") + Huella_Mostrada());
      break;
    case kCertificadoCambiadoEnUso:
      lblMensaje->setText(Conexion_Servidor::Certificado_Distinto(uServer) +
                          (uHuella.isEmpty() ? QStringLiteral("\r\n")
                                             : QStringLiteral("\r\n\r\n") + Huella_Mostrada() + QStringLiteral("\r\n\r\n")) +
                          QStringLiteral("El programa se cerrará sin usar esa conexión."));
      break;
    case kConexionPerdida:
    case kOperacionPerdida:
      lblMensaje->setText(
          QStringLiteral("Se perdió la conexión con el servidor de bases de datos de ") +
              Conexion_Servidor::La_Maquina(uServer) +
          (uCualMensaje == kConexionPerdida
               ? QStringLiteral(", que no responde.\r\nCompruebe que esa máquina esté encendida y conectada a la red y "
                                "pulse Reintentar: el programa sigue donde estaba. Con Cancelar se deja la operación que "
                                "esperaba.")
               : QStringLiteral(" en medio de una operación, que no se guardó.\r\nPulse Reintentar para conectarse de "
                                "nuevo y seguir: lo escrito en las ventanas se conserva.")));
      break;
    case kBaseOcupada:
      lblMensaje->setText(QStringLiteral("La base de datos del servidor de ") + Conexion_Servidor::La_Maquina(uServer) +
                          QStringLiteral(" está ocupada por otro equipo") +
                          (uOcupante.isEmpty() ? QString() : QStringLiteral(" (") + uOcupante + u')') +
                          QStringLiteral(".\r\nEspere a que termine y pulse Reintentar, o Cancelar para dejar la operación."));
      break;
    default:
      break;
  }
  // The message gets room above the buttons; a long one (a certificate's
  // fingerprint) more.
  // A fingerprint's lines start one under the other, to be compared byte
  // by byte: the message then starts its lines at the left.
  const bool con_huella = lblMensaje->text().contains(Huella_Mostrada()) && !uHuella.isEmpty();
  lblMensaje->setAlignment((con_huella ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop);
  Ubicar(lblMensaje, 450, 300, 4150, Height(lblMensaje) + kMasEspacio);
  const int falta = lblMensaje->heightForWidth(lblMensaje->width()) - lblMensaje->height();
  const double mas = kMasEspacio + (falta > 0 ? platform::PixelsToTwipsY(falta) + 60 : 0);
  setHeight(lblMensaje, Height(lblMensaje) + mas - kMasEspacio);
  setAlto(alto_ + static_cast<int>(mas));
  setTop(cmdReintentar, Top(cmdReintentar) + mas);
  setTop(cmdSalir, Top(cmdSalir) + mas);
  setTop(chkMasOpciones, Top(cmdReintentar));
  setTop(cmdConfigurar, Top(chkMasOpciones) + 600);
  setHeight(lblMensaje, Top(cmdReintentar) - 60 - Top(lblMensaje));
  // The server may be on another machine now: it does not answer there, or
  // has no such database.
  const bool buscar = uCualMensaje == kSinBase || uCualMensaje == kSinRespuesta;
  if (buscar) Ubicar_Buscar();
  cmdBuscarEnTodaLaRed->setVisible(buscar);
  // Trying again would meet the same certificate.
  const bool certificado = uCualMensaje == kCertificadoCambiado || uCualMensaje == kCertificadoCambiadoEnUso;
  cmdReintentar->setVisible(!certificado);
  if (uCualMensaje == kConexionPerdida || uCualMensaje == kOperacionPerdida || uCualMensaje == kBaseOcupada ||
      uCualMensaje == kCertificadoCambiadoEnUso) {
    // In the middle of the work the network use is not changed: try again
    // or leave.
    chkMasOpciones->hide();
    cmdConfigurar->hide();
    // An operation that waits for the server may be given up: Salir would
    // close every window.
    if (uCualMensaje == kConexionPerdida || uCualMensaje == kBaseOcupada) {
      setLeft(cmdReintentar, 360);
      setLeft(cmdCancelar, 1880);
      setTop(cmdCancelar, Top(cmdReintentar));
      setLeft(cmdSalir, 3400);
      cmdCancelar->show();
    }
  } else if (uCualMensaje != kSinServidor && uCualMensaje != kSinRespuesta) {
    // The server answers but cannot be used as configured: what to do is
    // in the second row ("&Configurar...", the search), open at once. With
    // no server, or one that does not answer, it opens with the chevron.
    chkMasOpciones->setChecked(true);
    chkMasOpciones_Click();
  }
  const QRect pantalla = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
  if (pantalla.isValid()) move(pantalla.center() - QPoint(width() / 2, height() / 2));
}

QString frmErrorDeRed::Huella_Mostrada() const {
  return QStringLiteral("Huella SHA-256 del certificado que muestra ahora:\r\n") +
         Conexion_Servidor::Huella_En_Lineas(uHuella);
}

void frmErrorDeRed::Ubicar_Buscar() {
  // Level with "&Configurar...", ending where the designed button ends. Its
  // caption is wider in this letter than the designed button: the button
  // grows to the left up to "&Configurar...", and the window beyond that.
  constexpr double kFin = 1920 + 2805;
  const double inicio = Left(cmdConfigurar) + Width(cmdConfigurar) + 60;
  const double ancho = std::max(2805.0, static_cast<double>(platform::PixelsToTwipsX(cmdBuscarEnTodaLaRed->sizeHint().width())));
  const double left = std::max(inicio, kFin - ancho);
  Ubicar(cmdBuscarEnTodaLaRed, left, Top(cmdConfigurar), ancho, 350);
  ancho_ = std::max(kAncho, static_cast<int>(left + ancho + kAncho - kFin + 0.5));
  setAlto(alto_);
}

void frmErrorDeRed::chkMasOpciones_Click() {
  const bool abierto = chkMasOpciones->isChecked();
  setAlto(alto_ + (abierto ? kAltoOpciones : -kAltoOpciones));
  chkMasOpciones->setToolTip(abierto ? QStringLiteral("Menos opciones") : QStringLiteral("Más opciones"));
}

void frmErrorDeRed::cmdReintentar_Click() { Responder(2); }
void frmErrorDeRed::cmdSalir_Click() { Responder(1); }
void frmErrorDeRed::cmdBuscarEnTodaLaRed_Click() { Responder(4); }
void frmErrorDeRed::cmdCancelar_Click() { Responder(5); }

long frmErrorDeRed::Mensaje_De(Conexion_Servidor::Resultado resultado) {
  switch (resultado) {
    case Conexion_Servidor::Resultado::Sin_Base:
      return kSinBase;
    case Conexion_Servidor::Resultado::Acceso_Rechazado:
      return kAccesoRechazado;
    case Conexion_Servidor::Resultado::Certificado_Cambiado:
      return kCertificadoCambiado;
    case Conexion_Servidor::Resultado::Certificado_Nuevo:
      return kCertificadoNuevo;
    case Conexion_Servidor::Resultado::Sin_Cifrado:
      return kSinCifrado;
    case Conexion_Servidor::Resultado::No_Compartida:
      return kNoCompartida;
    case Conexion_Servidor::Resultado::Contrasena_Sin_Cifrar:
      return kContrasenaSinCifrar;
    case Conexion_Servidor::Resultado::Sin_Vinculo:
      return kSinVinculo;
    default:
      return kSinRespuesta;
  }
}

void frmErrorDeRed::cmdConfigurar_Click() {
  const long anterior = Modo_Red;
  frmAsistenteConfiguracionRed asistente(this);
  asistente.exec();
  // Turned to work alone: the program goes on with the database of this
  // computer. Otherwise the user retries with what the wizard recorded.
  if (anterior != 0 && Modo_Red == 0) {
    vb::MsgBox(QStringLiteral("El programa funcrionará con la base de datos local"), vb::vbOKOnly, Titulo());
    Responder(3);
  } else if (uCualMensaje == kCertificadoCambiado || uCualMensaje == kCertificadoNuevo) {
    // No Reintentar here: the server is tried again with what the wizard
    // recorded.
    Responder(2);
  }
}

void frmErrorDeRed::Responder(long boton) {
  uBotonPresionado = boton;
  done(static_cast<int>(boton));
}

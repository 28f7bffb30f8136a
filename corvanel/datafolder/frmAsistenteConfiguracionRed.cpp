#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/units.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/datafolder/cInfoRecursoLocalDeRed.h"

namespace {

using namespace Medidas_Twips;

constexpr int kAncho = 6720;
constexpr int kAlto = 4320;
constexpr int kAnchoPaso = 6480;
constexpr int kAltoPaso = 3360;
constexpr int kPasoFinal = 4;
constexpr int kTicksFallo = 10;

const QString kNoCompartida = QStringLiteral("No compartida");

QString Titulo() { return QString::fromLatin1(vb::kProgramTitle); }

QLabel* Texto(QWidget* padre, const QString& nombre, const QString& texto, double left, double top, double width,
              double height) {
  QLabel* etiqueta = Etiqueta(padre, nombre, texto, left, top, width, height);
  etiqueta->setWordWrap(true);
  etiqueta->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return etiqueta;
}

void Negrita_Azul(QLabel* etiqueta) {
  QFont letra = etiqueta->font();
  letra.setBold(true);
  etiqueta->setFont(letra);
  etiqueta->setStyleSheet(QStringLiteral("color: #0000c0;"));
}

// Sharing and unsharing need rights this user lacks: says how to get them.
void Explicar_Como_Compartir() {
  vb::MsgBox(QStringLiteral("Este usuario no puede compartir carpetas en la red. Para permitirlo, instale el paquete "
                            "samba (por ejemplo con \"sudo apt install samba\"), agregue el usuario al grupo "
                            "sambashare (\"sudo adduser ") +
                 platform::UserName() +
                 QStringLiteral(" sambashare\") y vuelva a iniciar la sesión. Luego intente de nuevo desde este "
                                "asistente."),
             vb::vbInformation, Titulo());
}

}  // namespace

frmAsistenteConfiguracionRed::frmAsistenteConfiguracionRed(const QString& carpetaDatos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      carpeta_(carpetaDatos) {
  setObjectName(QStringLiteral("frmAsistenteConfiguracionRed"));
  setWindowTitle(QStringLiteral("Asistente de configuración de red"));
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  // The steps lie one over the other; only the buttons move between them.
  sstPasos = Control<QStackedWidget>(this, QStringLiteral("sstPasos"), 120, 120, kAnchoPaso, kAltoPaso);
  sstPasos->setFrameShape(QFrame::StyledPanel);
  QWidget* pasos[5];
  const char* titulos[5] = {"Advertencia", "Red Si/No", " Cliente/Servidor", "Carpeta", "Fin"};
  for (int i = 0; i < 5; ++i) {
    pasos[i] = new QWidget;
    pasos[i]->setObjectName(QStringLiteral("Paso%1").arg(i));
    pasos[i]->setWindowTitle(QString::fromUtf8(titulos[i]));
    sstPasos->addWidget(pasos[i]);
  }

  lblImportante = Etiqueta(pasos[0], QStringLiteral("lblImportante"), QStringLiteral("Importante:"), 360, 480, 3000, 300);
  QFont importante = lblImportante->font();
  importante.setBold(true);
  importante.setUnderline(true);
  lblImportante->setFont(importante);
  lblImportante->setStyleSheet(QStringLiteral("color: #800000;"));
  lblAdvertencia = Texto(pasos[0], QStringLiteral("lblAdvertencia"),
                         QStringLiteral("Este es un asistente para configurar el trabajo en red. Si Ud. usa este "
                                        "programa en una sola PC o si no sabe qué significa esto, se recomienda cancelar "
                                        "y salir del asistente sin hacer ningún cambio."),
                         360, 960, 5760, 1500);

  optNoUsarEnRed = Control_Con_Texto<QRadioButton>(pasos[1], QStringLiteral("optNoUsarEnRed"),
                                                   QStringLiteral("&No usar en red"), 600, 960, 4500, 375);
  optUsarEnRed = Control_Con_Texto<QRadioButton>(pasos[1], QStringLiteral("optUsarEnRed"),
                                                 QStringLiteral("&Usar en red"), 600, 1560, 4500, 375);
  optNoUsarEnRed->setChecked(true);
  optServidor = Control_Con_Texto<QRadioButton>(pasos[2], QStringLiteral("optServidor"),
                                                QStringLiteral("&Este equipo es el servidor"), 600, 960, 4500, 375);
  optCliente = Control_Con_Texto<QRadioButton>(pasos[2], QStringLiteral("optCliente"),
                                               QStringLiteral("E&ste equipo es un cliente"), 600, 1560, 4500, 375);
  optServidor->setChecked(true);

  lblCarpetaPaso3 = Texto(pasos[3], QStringLiteral("lblCarpetaPaso3"),
                          QStringLiteral("La carpeta que se especifica abajo deberá ser compartida en la red  bajo el "
                                         "nombre de recurso \"") +
                              MRed::kRecursoDatos +
                              QStringLiteral("\". Puede hacerlo Ud. manualmente o sino usar el botón de más abajo para "
                                             "hacerlo automáticamente."),
                          120, 120, 6240, 960);
  Etiqueta(pasos[3], QStringLiteral("lblCarpetaDatosPaso3"), QStringLiteral("Carpeta de datos:"), 120, 1200, 1620, 300);
  txtCarpetaDatos = Control<QLineEdit>(pasos[3], QStringLiteral("txtCarpetaDatos"), 1800, 1155, 4560, 330);
  txtCarpetaDatos->setReadOnly(true);
  Etiqueta(pasos[3], QStringLiteral("lblEstadoPaso3"), QStringLiteral("Estado actual:"), 120, 1620, 1620, 300);
  lblCompartidoSiNoPaso3 = Etiqueta(pasos[3], QStringLiteral("lblCompartidoSiNoPaso3"), kNoCompartida, 1800, 1620, 3000, 300);
  Negrita_Azul(lblCompartidoSiNoPaso3);
  sstCompartirCarpeta = Control<QTabWidget>(pasos[3], QStringLiteral("sstCompartirCarpeta"), 120, 2040, 6240, 1200);
  const QVector<QWidget*> formas = Paginas(sstCompartirCarpeta, {"Manual", "Automático"});
  cmdPropiedadesCarpeta = Boton(formas[0], QStringLiteral("cmdPropiedadesCarpeta"),
                                QStringLiteral("M&ostrar propiedades carpeta"), 1560, 240, 3000, 420);
  cmdCompartirCarpeta = Boton(formas[1], QStringLiteral("cmdCompartirCarpeta"),
                              QStringLiteral("C&ompartir carpeta en la red"), 1560, 240, 3000, 420);

  Etiqueta(pasos[4], QStringLiteral("lblCarpetaDatosPaso4"), QStringLiteral("Carpeta de datos:"), 120, 240, 1620, 300);
  lblCompartidoSiNoPaso4 = Etiqueta(pasos[4], QStringLiteral("lblCompartidoSiNoPaso4"), kNoCompartida, 1800, 240, 3000, 300);
  Negrita_Azul(lblCompartidoSiNoPaso4);
  lblMsgPaso4 = Texto(pasos[4], QStringLiteral("lblMsgPaso4"), QString(), 120, 720, 6240, 2520);

  const int fila = 120 + kAltoPaso + 240;
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 120, fila, 1215, 375);
  cmdAtras = Boton(this, QStringLiteral("cmdAtras"), QStringLiteral("< &Atrás"), 2760, fila, 1215, 375);
  cmdSiguiente = Boton(this, QStringLiteral("cmdSiguiente"), QStringLiteral("Sigui&ente >"), 4020, fila, 1215, 375);
  cmdTerminar = Boton(this, QStringLiteral("cmdTerminar"), QStringLiteral("&Terminar"), 5385, fila, 1215, 375);
  cmdAtras->setEnabled(false);
  cmdSiguiente->setEnabled(false);
  cmdTerminar->setEnabled(false);

  tmrPasoCarpeta = new QTimer(this);
  tmrPasoCarpeta->setObjectName(QStringLiteral("tmrPasoCarpeta"));
  tmrPasoCarpeta->setInterval(500);

  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmAsistenteConfiguracionRed::cmdCancelar_Click);
  connect(cmdAtras, &Corvanelo::CommandButton::Click, this, &frmAsistenteConfiguracionRed::cmdAtras_Click);
  connect(cmdSiguiente, &Corvanelo::CommandButton::Click, this, &frmAsistenteConfiguracionRed::cmdSiguiente_Click);
  connect(cmdTerminar, &Corvanelo::CommandButton::Click, this, &frmAsistenteConfiguracionRed::cmdTerminar_Click);
  connect(cmdCompartirCarpeta, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteConfiguracionRed::cmdCompartirCarpeta_Click);
  connect(cmdPropiedadesCarpeta, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteConfiguracionRed::cmdPropiedadesCarpeta_Click);
  connect(tmrPasoCarpeta, &QTimer::timeout, this, &frmAsistenteConfiguracionRed::tmrPasoCarpeta_Timer);
  connect(sstPasos, &QStackedWidget::currentChanged, this, &frmAsistenteConfiguracionRed::Entrar_Paso);
  for (QRadioButton* opcion : {optNoUsarEnRed, optUsarEnRed, optServidor, optCliente}) {
    connect(opcion, &QRadioButton::toggled, this, [this, opcion](bool elegida) {
      if (elegida) Regla_Opcion(opcion);
    });
  }

  // The load: the options of the stored mode, chosen as a click would.
  if (const QScreen* pantalla = QApplication::primaryScreen())
    move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  Cargando = true;
  if (Modo_Red == 0) {
    Elegir(optNoUsarEnRed);
  } else if (Modo_Red == 1 || Modo_Red == 2) {
    Elegir(optUsarEnRed);
    Elegir(Modo_Red == 1 ? optServidor : optCliente);
    Red_Configurada = true;
  }
}

void frmAsistenteConfiguracionRed::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (Cargando) Form_Activate();
}

void frmAsistenteConfiguracionRed::Form_Activate() {
  sstPasos->setCurrentIndex(Red_Configurada ? 1 : 0);
  sstCompartirCarpeta->setCurrentIndex(0);
  Cargando = false;
  cmdSiguiente->setEnabled(true);
  cmdAtras->setEnabled(false);
  QApplication::restoreOverrideCursor();
}

int frmAsistenteConfiguracionRed::Paso() const { return sstPasos->currentIndex(); }

void frmAsistenteConfiguracionRed::Elegir(QRadioButton* opcion) {
  if (opcion->isChecked()) {
    Regla_Opcion(opcion);
  } else {
    opcion->setChecked(true);
  }
}

void frmAsistenteConfiguracionRed::Regla_Opcion(QRadioButton* opcion) {
  if (opcion == optNoUsarEnRed) {
    cmdSiguiente->setEnabled(false);
    cmdTerminar->setEnabled(true);
  } else if (opcion == optUsarEnRed) {
    cmdSiguiente->setEnabled(true);
    Elegir(optServidor);
  } else if (opcion == optServidor) {
    cmdSiguiente->setEnabled(true);
    cmdTerminar->setEnabled(false);
  } else if (opcion == optCliente) {
    if (!Cargando &&
        vb::MsgBox(QStringLiteral("Ya hay una base de datos habilitada localmente, si usa el programa en este equipo "
                                  "como cliente de red, esta base de datos no se usará más.\r\n\r\nConfirme si está "
                                  "seguro, de lo contrario se recomienda cancelar"),
                   vb::vbOKCancel | vb::vbExclamation | vb::vbDefaultButton2, Titulo()) == vb::vbCancel) {
      Elegir(optServidor);
      cmdCancelar_Click();
      return;
    }
    if (Paso() == 2) {
      cmdSiguiente->setEnabled(false);
      cmdTerminar->setEnabled(true);
    }
  }
}

// ---- Moving between steps.

void frmAsistenteConfiguracionRed::cmdSiguiente_Click() {
  if (Paso() < kPasoFinal) sstPasos->setCurrentIndex(Paso() + 1);
}

void frmAsistenteConfiguracionRed::cmdAtras_Click() {
  if (Paso() > 0) sstPasos->setCurrentIndex(Paso() - 1);
  cmdSiguiente->setEnabled(true);
}

void frmAsistenteConfiguracionRed::Entrar_Paso(int paso) {
  cmdAtras->setEnabled(true);
  tmrPasoCarpeta->stop();
  switch (paso) {
    case 0:
      cmdAtras->setEnabled(false);
      cmdSiguiente->setEnabled(true);
      break;
    case 1:
      if (optNoUsarEnRed->isChecked()) cmdSiguiente->setEnabled(false);
      if (Red_Configurada) cmdAtras->setEnabled(false);
      break;
    case 2:
      if (optCliente->isChecked()) {
        cmdSiguiente->setEnabled(false);
        cmdTerminar->setEnabled(true);
      }
      break;
    case 3:
      txtCarpetaDatos->setText(carpeta_);
      tmrPasoCarpeta->start();
      tmrPasoCarpeta_Timer();
      cmdSiguiente->setEnabled(true);
      break;
    case 4:
      tmrPasoCarpeta->start();
      tmrPasoCarpeta_Timer();
      break;
    default:
      break;
  }
  if (paso == kPasoFinal) {
    cmdTerminar->setEnabled(true);
    cmdSiguiente->setEnabled(false);
  }
}

// ---- The share.

bool frmAsistenteConfiguracionRed::Carpeta_Compartida() const {
  if (!MRed::Existe_Recurso_Local(MRed::kRecursoDatos)) return false;
  cInfoRecursoLocalDeRed info;
  info.GetInfo(QStringLiteral("//") + MRed::Nombre_Equipo() + u'/' + MRed::kRecursoDatos);
  if (info.nLastError() != 0) return false;
  const QString compartida = MRed::Path_Corto(info.strPath()).toUpper();
  return !compartida.isEmpty() && compartida == MRed::Path_Corto(carpeta_).toUpper();
}

void frmAsistenteConfiguracionRed::tmrPasoCarpeta_Timer() {
  if (Paso() == 3) {
    cmdCompartirCarpeta->setEnabled(true);
    lblCompartidoSiNoPaso3->setText(kNoCompartida);
    if (Carpeta_Compartida()) {
      cmdCompartirCarpeta->setEnabled(false);
      lblCompartidoSiNoPaso3->setText(QStringLiteral("Ya compartida"));
    }
    if (Esperando_Recurso) {
      if (lblCompartidoSiNoPaso3->text() == kNoCompartida) {
        if (++Ticks_Espera < kTicksFallo) return;
        vb::MsgBox(QStringLiteral("No se pudo compartir la carpeta, deberá hacerlo manualmente. Recuerde que el nombre "
                                  "del recurso compartido debe ser \"") +
                       MRed::kRecursoDatos + QStringLiteral("\" (sin las comillas)"),
                   vb::vbCritical, Titulo());
      }
      Ticks_Espera = 0;
      Esperando_Recurso = false;
    }
  } else if (Paso() == 4) {
    if (Carpeta_Compartida()) {
      lblCompartidoSiNoPaso4->setText(QStringLiteral("Compartida"));
      lblMsgPaso4->setText(QStringLiteral("La carpeta conteniendo la base de datos está compartida en la red, de manera "
                                          "que esta instalación funciona como servidor.\r\nAhora necesita configurar ") +
                           Titulo() +
                           QStringLiteral(" en las terminales con este mismo asistente para que funcionen como "
                                          "clientes."));
    } else {
      lblCompartidoSiNoPaso4->setText(kNoCompartida);
      lblMsgPaso4->setText(QStringLiteral("La carpeta ") + carpeta_ +
                           QStringLiteral(" necesita estar compartida en la red con el nombre de recurso 'Da_corva' para "
                                          "que esta instalación pueda funcionar como servidor y las demás PCs la puedan "
                                          "ver.\r\nEs necesario que la comparta manualmente o que vuelva un paso atrás "
                                          "para intentar hacerlo desde este asistente. Puede si quiere cerrar ahora el "
                                          "asistente y hacerlo luego. Recuerde cuál es la carpeta y el nombre del "
                                          "recurso compartido."));
    }
  }
}

void frmAsistenteConfiguracionRed::cmdPropiedadesCarpeta_Click() { MRed::Mostrar_Propiedades_Carpeta(carpeta_, this); }

void frmAsistenteConfiguracionRed::cmdCompartirCarpeta_Click() {
  if (!MRed::Es_Administrador()) {
    Explicar_Como_Compartir();
    return;
  }
  MRed::Eliminar_Recurso_Red(MRed::kRecursoDatos, 0, false);
  if (MRed::Agregar_Recurso_Red(MRed::kRecursoDatos, carpeta_, QStringLiteral("Datos programa ") + Titulo(), QString(), 0,
                                127, 0, 10) != 0) {
    Esperando_Recurso = true;
    return;
  }
  Recurso_Pedido = true;
  tmrPasoCarpeta_Timer();
  Esperando_Recurso = true;
}

void frmAsistenteConfiguracionRed::Quitar_Recurso_Red() {
  if (!Carpeta_Compartida()) return;
  if (MRed::Es_Administrador()) {
    MRed::Eliminar_Recurso_Red(MRed::kRecursoDatos, 0, true);
  } else {
    Explicar_Como_Compartir();
  }
}

void frmAsistenteConfiguracionRed::Borrar_Path_Red() {
  if (!vb::GetSetting(Claves_Registro::kInicio, QStringLiteral("PathRed")).isEmpty())
    vb::DeleteSetting(Claves_Registro::kInicio, QStringLiteral("PathRed"));
}

// ---- Finishing and closing.

void frmAsistenteConfiguracionRed::cmdTerminar_Click() {
  Terminado = true;
  const bool servidor = optUsarEnRed->isChecked() && optServidor->isChecked();
  if (!servidor) Quitar_Recurso_Red();
  long modo = 2;
  if (optNoUsarEnRed->isChecked()) {
    modo = 0;
    Borrar_Path_Red();
  } else if (optServidor->isChecked()) {
    modo = 1;
    Borrar_Path_Red();
  }
  Modo_Red = modo;
  vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Uso_En_Red"), QString::number(modo));
  accept();
}

void frmAsistenteConfiguracionRed::cmdCancelar_Click() { reject(); }

void frmAsistenteConfiguracionRed::done(int resultado) {
  tmrPasoCarpeta->stop();
  if (Recurso_Pedido && !Terminado) Quitar_Recurso_Red();
  Recurso_Pedido = false;
  QDialog::done(resultado);
}

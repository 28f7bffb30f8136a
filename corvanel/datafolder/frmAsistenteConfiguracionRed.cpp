/*
 * Runs a six-page dialog that decides whether this computer works alone (mode 0), as the server of
 * a network database (1) or as its client (2). The buttons change the page of sstPasos, whose
 * currentChanged signal calls Entrar_Paso to set the buttons for the new page, while the radio
 * buttons set them through Regla_Opcion. The server's branch can test the connection and copies
 * the database; the client's must pass a test before it can finish. cmdTerminar_Click stores the
 * connection and the mode, and leaving without it takes a database moved by this dialog off the
 * server again.
 */
#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QStackedWidget>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/units.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/datafolder/retiro_servidor.h"
#include "corvanel/datafolder/traspaso_servidor.h"

namespace {

using namespace Medidas_Twips;

// Twips, turned into pixels when the widgets are placed. The page has a margin of 120 on both
// sides: 120 + 6480 + 120 = 6720.
constexpr int kAncho = 6720;
constexpr int kAlto = 5700;
constexpr int kAnchoPaso = 6480;
constexpr int kAltoPaso = 4740;
// How often the window is drawn again while the database moves.
constexpr qint64 kDibujarMs = 50;
const QString kSinComprobar = QStringLiteral("Sin comprobar");
const QString kConectada = QStringLiteral("Conectado: el servidor responde y acepta el usuario.");

QString Titulo() { return QString::fromLatin1(vb::kProgramTitle); }

QLabel* Texto(QWidget* padre, const QString& nombre, const QString& texto, double left, double top, double width,
              double height) {
  QLabel* etiqueta = Etiqueta(padre, nombre, texto, left, top, width, height);
  etiqueta->setWordWrap(true);
  etiqueta->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return etiqueta;
}

QLineEdit* Campo(QWidget* padre, const QString& nombre, const QString& rotulo, double top) {
  // The label takes the field's name with its first three letters replaced: "txtBase" gets
  // "lblBase". Fields made here run from 1800 to 6360 twips.
  Etiqueta(padre, QStringLiteral("lbl") + nombre.mid(3), rotulo, 120, top + 45, 1620, 300);
  return Control<QLineEdit>(padre, nombre, 1800, top, 4560, 330);
}

// The port field "Puerto:" beside `campo` (made by Campo), which it takes
// the right part of, showing `puerto`.
QLineEdit* Campo_Puerto(QLineEdit* campo, const QString& nombre, double top, int puerto) {
  // The first field shrinks to end at 1800 + 2520 = 4320 twips, just before the label at 4440, and
  // the port ends at 5280 + 1080 = 6360, the right edge of the other fields. y() and height() are
  // already pixels and must not be converted again.
  QWidget* padre = campo->parentWidget();
  campo->setGeometry(platform::TwipsToPixelsX(1800), campo->y(), platform::TwipsToPixelsX(2520), campo->height());
  Etiqueta(padre, QStringLiteral("lbl") + nombre.mid(3), QStringLiteral("Puerto:"), 4440, top + 45, 840, 300);
  QLineEdit* puerto_campo = Control<QLineEdit>(padre, nombre, 5280, top, 1080, 330);
  puerto_campo->setText(QString::number(puerto));
  puerto_campo->setMaxLength(5);
  return puerto_campo;
}

void Negrita_Azul(QLabel* etiqueta) {
  QFont letra = etiqueta->font();
  letra.setBold(true);
  etiqueta->setFont(letra);
  etiqueta->setStyleSheet(QStringLiteral("color: #0000c0;"));
}

// A port as written: its number, or 0 when it is none (1 to 65535).
int Puerto_Escrito(const QString& texto) {
  // "abc", an empty text and "70000" all give 0, which the callers treat as an invalid port.
  bool ok = false;
  const int puerto = texto.trimmed().toInt(&ok);
  return ok && puerto >= 1 && puerto <= 65535 ? puerto : 0;
}

// Where "machine:port" is written in the client step's "Servidor:" (an
// IPv6 address in brackets, or with more than one ':', names no port): the
// place of the ':', else -1.
qsizetype Puerto_Tras_Servidor(const QString& servidor) {
  // "maquina:5433" gives 7 and "::1" gives -1. A ':' in first place does not count, since no
  // machine name would be left before it. "maquina:" still gives 7, and its empty port is then
  // read as 0.
  const qsizetype dos = servidor.lastIndexOf(u':');
  return dos > 0 && !servidor.contains(u']') && servidor.count(u':') == 1 ? dos : -1;
}

const QString kPuertoNoValido = QStringLiteral("El puerto no es válido: debe ser un número de 1 a 65535.");

}  // namespace

// Builds the command line shown in the server step. The first folder that holds the script wins
// and gives its full path; if none does, the relative path remains. A default or invalid port (0)
// adds no option, and an empty user is shown as the placeholder USUARIO. User "ana" with a port
// 6000 that is not the default ends the line with "--puerto 6000 ana".
QString frmAsistenteConfiguracionRed::Comando_Servidor(const QString& usuario, int puerto) {
  // Beside the program, or in the source tree it was built in.
  QString script = QStringLiteral("tools/servidor-postgresql.sh");
  const QDir programa(platform::ProgramFolder());
  for (const char* arriba : {"tools", "../tools", "../../tools"}) {
    const QFileInfo info(programa.filePath(QString::fromLatin1(arriba) + QStringLiteral("/servidor-postgresql.sh")));
    if (info.isFile()) {
      // Resolves the ".." parts, so the command can be run from another folder.
      script = info.canonicalFilePath();
      break;
    }
  }
  const QString opcion = puerto == Conexion_Servidor::kPuertoPredeterminado || puerto == 0
                             ? QString()
                             : QStringLiteral(" --puerto ") + QString::number(puerto);
  return QStringLiteral("sudo ") + script + opcion + u' ' +
         (usuario.isEmpty() ? QStringLiteral("USUARIO") : usuario);
}

// Creates the widgets first, connects the signals next and applies the stored mode last. The
// handlers touch widgets of several pages, so none may run before all exist; adding the first page
// already makes the stack emit currentChanged, which nothing hears yet.
frmAsistenteConfiguracionRed::frmAsistenteConfiguracionRed(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmAsistenteConfiguracionRed"));
  setWindowTitle(QStringLiteral("Asistente de configuración de red"));
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  // The steps lie one over the other; only the buttons move between them.
  sstPasos = Control<QStackedWidget>(this, QStringLiteral("sstPasos"), 120, 120, kAnchoPaso, kAltoPaso);
  sstPasos->setFrameShape(QFrame::StyledPanel);
  // A page's place in this array is the step number that Paso() returns, so the order must agree
  // with the step constants. The client's page comes after the last one of the server, which is
  // why cmdSiguiente_Click and cmdAtras_Click jump to and from it.
  QWidget* pasos[6];
  const char* titulos[6] = {"Advertencia", "Red Si/No", " Cliente/Servidor", "Servidor", "Fin", "Cliente"};
  for (int i = 0; i < 6; ++i) {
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
  // Checked before the toggled signals are connected, so Regla_Opcion does not run here.
  optNoUsarEnRed->setChecked(true);
  lblEstadoRetiro = Texto(pasos[1], QStringLiteral("lblEstadoRetiro"), QString(), 120, 2160, 6240, 2280);
  Negrita_Azul(lblEstadoRetiro);
  // This pair has another parent than the pair above. Qt makes radio buttons exclusive among those
  // of one parent, so choosing here leaves the first pair as it is.
  optServidor = Control_Con_Texto<QRadioButton>(pasos[2], QStringLiteral("optServidor"),
                                                QStringLiteral("Este equipo es el se&rvidor"), 600, 960, 4500, 375);
  optCliente = Control_Con_Texto<QRadioButton>(pasos[2], QStringLiteral("optCliente"),
                                               QStringLiteral("E&ste equipo es un cliente"), 600, 1560, 4500, 375);
  optServidor->setChecked(true);

  // The server: what the administrator runs once, and whether it answers.
  const Conexion_Servidor::Datos guardados = Conexion_Servidor::Leer();
  // Without a stored user, both the server's step and the client's propose the name from
  // platform::UserName().
  const QString usuario = guardados.usuario.isEmpty() ? platform::UserName() : guardados.usuario;
  lblServidorPaso3 = Texto(pasos[3], QStringLiteral("lblServidorPaso3"),
                           QStringLiteral("La base de datos de trabajo se guardará en un servidor de bases de datos "
                                          "en este equipo, al que se conectan todos los equipos de la red. Quien "
                                          "administra este equipo debe prepararlo una sola vez, en una terminal, "
                                          "con la orden de abajo (al final indica qué más hacer). Después "
                                          "escriba su usuario y su contraseña y compruebe el servidor."),
                           120, 120, 6240, 1230);
  txtComando = Control<QLineEdit>(pasos[3], QStringLiteral("txtComando"), 120, 1380, 6240, 330);
  // Read-only text can still be selected and copied into a terminal.
  txtComando->setReadOnly(true);
  // One value feeds both the command and the port field, so they agree when the page opens.
  const int puerto_local = Conexion_Servidor::Puerto_Servidor_Local();
  txtComando->setText(Comando_Servidor(usuario, puerto_local));
  txtUsuarioServidor = Campo(pasos[3], QStringLiteral("txtUsuarioServidor"), QStringLiteral("Usuario:"), 1800);
  txtUsuarioServidor->setText(usuario);
  // The server's port beside the user, for a server set up on another one
  // (the script's --puerto).
  txtPuertoServidor = Campo_Puerto(txtUsuarioServidor, QStringLiteral("txtPuertoServidor"), 1800, puerto_local);
  txtContrasenaServidor =
      Campo(pasos[3], QStringLiteral("txtContrasenaServidor"), QStringLiteral("Contraseña:"), 2190);
  txtContrasenaServidor->setEchoMode(QLineEdit::Password);
  cmdComprobarServidor = Boton(pasos[3], QStringLiteral("cmdComprobarServidor"),
                               QStringLiteral("C&omprobar servidor"), 120, 2610, 2000, 375);
  lblEstadoServidor = Texto(pasos[3], QStringLiteral("lblEstadoServidor"), kSinComprobar, 120, 3060, 6240, 1620);
  Negrita_Azul(lblEstadoServidor);

  lblMsgPaso4 = Texto(pasos[4], QStringLiteral("lblMsgPaso4"),
                      QStringLiteral("Pase ahora la base de datos de este equipo al servidor: se copian todas sus "
                                     "tablas y se comprueba que estén todas las filas. El archivo de este equipo "
                                     "queda como copia de resguardo. Después configure ") +
                          Titulo() +
                          QStringLiteral(" en los demás equipos con este mismo asistente para que funcionen como "
                                         "clientes."),
                      120, 240, 6240, 1200);
  cmdMoverBase = Boton(pasos[4], QStringLiteral("cmdMoverBase"), QStringLiteral("&Pasar la base de datos al servidor"),
                       1260, 1560, 3600, 420);
  lblEstadoMover = Texto(pasos[4], QStringLiteral("lblEstadoMover"), QString(), 120, 2100, 6240, 2280);
  Negrita_Azul(lblEstadoMover);

  // The client: which server, database and user, tested before storing.
  lblClientePaso5 = Texto(pasos[5], QStringLiteral("lblClientePaso5"),
                          QStringLiteral("Escriba la máquina que tiene el servidor de bases de datos, el nombre de "
                                         "la base y su usuario y contraseña, y pruebe la conexión."),
                          120, 120, 6240, 600);
  txtServidor = Campo(pasos[5], QStringLiteral("txtServidor"), QStringLiteral("Servidor:"), 780);
  // Its port beside it, as in the server step (a server set up with the
  // script's --puerto); "machine:port" written in "Servidor:" is taken too.
  txtPuerto = Campo_Puerto(txtServidor, QStringLiteral("txtPuerto"), 780, guardados.puerto);
  txtBase = Campo(pasos[5], QStringLiteral("txtBase"), QStringLiteral("Base de datos:"), 1170);
  txtUsuario = Campo(pasos[5], QStringLiteral("txtUsuario"), QStringLiteral("Usuario:"), 1560);
  txtContrasena = Campo(pasos[5], QStringLiteral("txtContrasena"), QStringLiteral("Contraseña:"), 1950);
  txtContrasena->setEchoMode(QLineEdit::Password);
  txtServidor->setText(guardados.servidor);
  txtBase->setText(guardados.base);
  txtUsuario->setText(usuario);
  cmdProbarConexion = Boton(pasos[5], QStringLiteral("cmdProbarConexion"), QStringLiteral("&Probar conexión"), 120,
                            2400, 2000, 375);
  lblEstadoConexion = Texto(pasos[5], QStringLiteral("lblEstadoConexion"), kSinComprobar, 120, 2850, 6240, 1530);
  Negrita_Azul(lblEstadoConexion);

  // The button row starts below the pages: 120 + 4740 + 240 = 5100 twips.
  const int fila = 120 + kAltoPaso + 240;
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 120, fila, 1215, 375);
  cmdAtras = Boton(this, QStringLiteral("cmdAtras"), QStringLiteral("< &Atrás"), 2760, fila, 1215, 375);
  cmdSiguiente = Boton(this, QStringLiteral("cmdSiguiente"), QStringLiteral("Sigui&ente >"), 4020, fila, 1215, 375);
  cmdTerminar = Boton(this, QStringLiteral("cmdTerminar"), QStringLiteral("&Terminar"), 5385, fila, 1215, 375);
  cmdAtras->setEnabled(false);
  cmdSiguiente->setEnabled(false);
  cmdTerminar->setEnabled(false);

  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmAsistenteConfiguracionRed::cmdCancelar_Click);
  connect(cmdAtras, &Corvanelo::CommandButton::Click, this, &frmAsistenteConfiguracionRed::cmdAtras_Click);
  connect(cmdSiguiente, &Corvanelo::CommandButton::Click, this, &frmAsistenteConfiguracionRed::cmdSiguiente_Click);
  connect(cmdTerminar, &Corvanelo::CommandButton::Click, this, &frmAsistenteConfiguracionRed::cmdTerminar_Click);
  connect(cmdComprobarServidor, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteConfiguracionRed::cmdComprobarServidor_Click);
  connect(cmdMoverBase, &Corvanelo::CommandButton::Click, this, &frmAsistenteConfiguracionRed::cmdMoverBase_Click);
  connect(cmdProbarConexion, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteConfiguracionRed::cmdProbarConexion_Click);
  connect(sstPasos, &QStackedWidget::currentChanged, this, &frmAsistenteConfiguracionRed::Entrar_Paso);
  // Keeps the command in step with what is typed. textEdited answers to the user's typing and not
  // to setText, so filling the fields above did not need this handler. While the port is invalid,
  // the command is shown without --puerto.
  for (QLineEdit* campo : {txtUsuarioServidor, txtPuertoServidor})
    connect(campo, &QLineEdit::textEdited, this, [this] {
      txtComando->setText(Comando_Servidor(txtUsuarioServidor->text().trimmed(), Datos_Servidor().puerto));
    });
  // A connection changed after its test must be tested again.
  for (QLineEdit* campo : {txtServidor, txtPuerto, txtBase, txtUsuario, txtContrasena}) {
    connect(campo, &QLineEdit::textEdited, this, [this] {
      Cliente_Probado = false;
      lblEstadoConexion->setText(kSinComprobar);
      if (Paso() == kCliente) cmdTerminar->setEnabled(false);
    });
  }
  // toggled is emitted by the button switched off as well as by the one switched on; the rule is
  // applied just for the latter.
  for (QRadioButton* opcion : {optNoUsarEnRed, optUsarEnRed, optServidor, optCliente}) {
    connect(opcion, &QRadioButton::toggled, this, [this, opcion](bool elegida) {
      if (elegida) Regla_Opcion(opcion);
    });
  }

  // The load: the options of the stored mode, chosen as a click would.
  if (const QScreen* pantalla = QApplication::primaryScreen())
    move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  // While this is set, Regla_Opcion does not ask for confirmation of the client option, as the
  // choice comes from the stored mode and not from the user. It stays set until the first show,
  // when Form_Activate clears it.
  Cargando = true;
  if (Modo_Red == 0) {
    Elegir(optNoUsarEnRed);
  } else if (Modo_Red == 1 || Modo_Red == 2) {
    // Must come before the next choice: the rule of optUsarEnRed selects optServidor, so in the
    // reverse order a stored client would open as a server.
    Elegir(optUsarEnRed);
    Elegir(Modo_Red == 1 ? optServidor : optCliente);
    // Makes Form_Activate open on the network question instead of the warning, and Entrar_Paso
    // close the way back from there.
    Red_Configurada = true;
  }
}

void frmAsistenteConfiguracionRed::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown again after being hidden; Cargando limits the opening steps to the first
  // time.
  if (Cargando) Form_Activate();
}

void frmAsistenteConfiguracionRed::Form_Activate() {
  // If this changes the page, Entrar_Paso runs inside the call, so the button settings below come
  // after it and prevail. When the page is already the current one, no signal is sent and they
  // stand alone.
  sstPasos->setCurrentIndex(Red_Configurada ? kRedSiNo : kAdvertencia);
  Cargando = false;
  cmdSiguiente->setEnabled(true);
  cmdAtras->setEnabled(false);
  // Takes off one override cursor left by whoever opened the dialog; Qt ignores the call when
  // there is none.
  QApplication::restoreOverrideCursor();
}

int frmAsistenteConfiguracionRed::Paso() const { return sstPasos->currentIndex(); }

// Answers from what the wizard knows, without asking the server: the move succeeded in this
// dialog, or this computer was already the server.
bool frmAsistenteConfiguracionRed::Base_En_Servidor() const { return Base_Movida.has_value() || Modo_Red == 1; }

// setChecked on a button already checked emits no toggled signal, so its rule is called directly.
// Otherwise the signal runs the rule, and calling it here too would apply it twice.
void frmAsistenteConfiguracionRed::Elegir(QRadioButton* opcion) {
  if (opcion->isChecked()) {
    Regla_Opcion(opcion);
  } else {
    opcion->setChecked(true);
  }
}

// Sets "Siguiente" and "Terminar" for the option just chosen: working alone can finish at once,
// while network use has more steps to go through.
void frmAsistenteConfiguracionRed::Regla_Opcion(QRadioButton* opcion) {
  if (opcion == optNoUsarEnRed) {
    cmdSiguiente->setEnabled(false);
    cmdTerminar->setEnabled(true);
  } else if (opcion == optUsarEnRed) {
    cmdSiguiente->setEnabled(true);
    cmdTerminar->setEnabled(false);
    // Choosing network use puts the second pair back on the server, even if the client had been
    // chosen before.
    Elegir(optServidor);
  } else if (opcion == optServidor) {
    cmdSiguiente->setEnabled(true);
    cmdTerminar->setEnabled(false);
  } else if (opcion == optCliente) {
    // The second button, "Cancelar", is the default, so pressing Enter does not confirm.
    if (!Cargando &&
        vb::MsgBox(QStringLiteral("Ya hay una base de datos habilitada localmente, si usa el programa en este equipo "
                                  "como cliente de red, esta base de datos no se usará más.\r\n\r\nConfirme si está "
                                  "seguro, de lo contrario se recomienda cancelar"),
                   vb::vbOKCancel | vb::vbExclamation | vb::vbDefaultButton2, Titulo()) == vb::vbCancel) {
      // Declining gives up the whole wizard and not just this option. The server option is put
      // back first, which runs its own rule through the signal.
      Elegir(optServidor);
      cmdCancelar_Click();
      return;
    }
    cmdSiguiente->setEnabled(true);
    cmdTerminar->setEnabled(false);
  }
}

// ---- Moving between steps.

void frmAsistenteConfiguracionRed::cmdSiguiente_Click() {
  // The way forks at the client or server question. The last page of each branch has nothing after
  // it, and the remaining pages go on by one.
  switch (Paso()) {
    case kClienteServidor:
      sstPasos->setCurrentIndex(optCliente->isChecked() ? kCliente : kServidor);
      break;
    case kFinServidor:
    case kCliente:
      break;
    default:
      sstPasos->setCurrentIndex(Paso() + 1);
      break;
  }
}

void frmAsistenteConfiguracionRed::cmdAtras_Click() {
  // The page before the client's in the stack is the end of the server's branch, so going back by
  // one would land in the wrong branch.
  if (Paso() == kCliente) {
    sstPasos->setCurrentIndex(kClienteServidor);
  } else if (Paso() > kAdvertencia) {
    sstPasos->setCurrentIndex(Paso() - 1);
  }
  // Entrar_Paso has already run inside setCurrentIndex, so this line has the last word on
  // "Siguiente" for the page reached.
  cmdSiguiente->setEnabled(true);
}

// Sets the three buttons for the page that has just become current. "Atrás" starts enabled, and
// the pages without a way back turn it off.
void frmAsistenteConfiguracionRed::Entrar_Paso(int paso) {
  cmdAtras->setEnabled(true);
  switch (paso) {
    case kAdvertencia:
      cmdAtras->setEnabled(false);
      cmdSiguiente->setEnabled(true);
      cmdTerminar->setEnabled(false);
      break;
    case kRedSiNo:
      // The radio buttons may have been set earlier, so the page follows their state: network use
      // goes on, working alone finishes.
      cmdSiguiente->setEnabled(optUsarEnRed->isChecked());
      cmdTerminar->setEnabled(optNoUsarEnRed->isChecked());
      if (Red_Configurada) cmdAtras->setEnabled(false);
      break;
    case kClienteServidor:
    case kServidor:
      cmdSiguiente->setEnabled(true);
      cmdTerminar->setEnabled(false);
      break;
    case kFinServidor:
      // This computer works on the server's database once it is there:
      // finishing before the move would leave it on an empty one.
      cmdSiguiente->setEnabled(false);
      cmdTerminar->setEnabled(Base_En_Servidor());
      break;
    case kCliente:
      cmdSiguiente->setEnabled(false);
      // Coming back to this page keeps an earlier successful test, because editing a field is what
      // clears it.
      cmdTerminar->setEnabled(Cliente_Probado);
      break;
    default:
      break;
  }
}

// ---- The server and its connection.

Conexion_Servidor::Datos frmAsistenteConfiguracionRed::Datos_Servidor() const {
  // The server of this computer, on the port written (0 when it is no
  // port) and the database recorded (the default unless an administrator
  // changed it).
  Conexion_Servidor::Datos datos = Conexion_Servidor::Leer();
  datos.servidor = QStringLiteral("localhost");
  datos.usuario = txtUsuarioServidor->text().trimmed();
  // The fields are read at each call, so a test, the move and the finish each use what is written
  // at that moment.
  datos.puerto = Puerto_Escrito(txtPuertoServidor->text());
  return datos;
}

Conexion_Servidor::Datos frmAsistenteConfiguracionRed::Datos_Cliente() const {
  Conexion_Servidor::Datos datos;
  // The port written in its field, or after "machine:" in the server's.
  const QString servidor = txtServidor->text().trimmed();
  const qsizetype dos = Puerto_Tras_Servidor(servidor);
  datos.servidor = servidor;
  datos.puerto = Puerto_Escrito(txtPuerto->text());
  // A port after the ':' wins over the port field, even when it is invalid: "maquina:abc" gives
  // the server "maquina" and port 0, which Comprobar refuses instead of falling back to the field.
  if (dos >= 0) {
    datos.servidor = servidor.left(dos);
    datos.puerto = Puerto_Escrito(servidor.mid(dos + 1));
  }
  datos.base = txtBase->text().trimmed();
  datos.usuario = txtUsuario->text().trimmed();
  return datos;
}

// Tests a connection for both branches, writing the outcome to `estado` and answering true when
// the server accepted it. What can be judged from the data alone is checked first, so an
// incomplete or malformed entry is refused without a connection attempt.
bool frmAsistenteConfiguracionRed::Comprobar(const Conexion_Servidor::Datos& datos, const QString& contrasena,
                                             QLabel* estado) {
  if (!datos.Completos()) {
    estado->setText(QStringLiteral("Escriba el servidor, la base de datos y el usuario."));
    return false;
  }
  // One machine, by its name or its address: nothing is tried with a list.
  if (const QString rechazo = dao::HostRefusal(datos.servidor); !rechazo.isEmpty()) {
    estado->setText(rechazo);
    return false;
  }
  if (datos.puerto == 0) {
    // The label passed in tells which step is asking. In the client's step the port may come from
    // the server field, and the message then points to the text after the ':'.
    estado->setText(estado == lblEstadoConexion && Puerto_Tras_Servidor(txtServidor->text().trimmed()) >= 0
                        ? QStringLiteral("El puerto escrito tras \":\" no es válido: debe ser un número de 1 a 65535.")
                        : kPuertoNoValido);
    return false;
  }
  // Probar holds up the window until it returns. The cursor is restored before the question about
  // the certificate, so the user does not answer it under a wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos, contrasena);
  QApplication::restoreOverrideCursor();
  // A certificate not recorded for that database (the server's first, or
  // another one) is taken only when the user, shown its fingerprint, says
  // so, and for the one attempt that follows: the server is tried again
  // with it, which records it once the connection with it is whole. A
  // later test asks again.
  if (Conexion_Servidor::Aceptar_Certificado(datos, prueba)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Replaces the first result, so the message and the answer below describe the attempt made
    // with the accepted certificate.
    prueba = Conexion_Servidor::Probar(datos, contrasena, Conexion_Servidor::kSegundosPrueba, prueba.certificado);
    QApplication::restoreOverrideCursor();
  }
  const bool conectada = prueba.resultado == Conexion_Servidor::Resultado::Conectada;
  estado->setText(conectada ? kConectada
                            : Conexion_Servidor::Explicacion(prueba.resultado, datos.servidor,
                                                             Conexion_Servidor::Ventana::Asistente, datos.base));
  return conectada;
}

void frmAsistenteConfiguracionRed::cmdComprobarServidor_Click() {
  // The result is just shown and not kept, since cmdMoverBase_Click makes its own test before
  // copying.
  Comprobar(Datos_Servidor(), txtContrasenaServidor->text(), lblEstadoServidor);
}

void frmAsistenteConfiguracionRed::cmdProbarConexion_Click() {
  // The result is kept for Entrar_Paso, which needs it when the user leaves this page and returns.
  // A failed test also withdraws an earlier success.
  Cliente_Probado = Comprobar(Datos_Cliente(), txtContrasena->text(), lblEstadoConexion);
  if (Paso() == kCliente) cmdTerminar->setEnabled(Cliente_Probado);
}

// Tests the connection, stores the password and copies the database, in that order, so nothing is
// copied over a connection that does not work. An empty `error` at the end means the database is
// on the server.
void frmAsistenteConfiguracionRed::cmdMoverBase_Click() {
  // The copy processes events while it runs, so a handler can be entered again before the first
  // call has ended.
  if (Moviendo) return;
  const Conexion_Servidor::Datos datos = Datos_Servidor();
  if (!Comprobar(datos, txtContrasenaServidor->text(), lblEstadoMover)) return;
  const QString clave = txtContrasenaServidor->text();
  QString error;
  // When set, this function takes the place of both storing the password and copying.
  if (Gancho_Mover_Base) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    error = Gancho_Mover_Base(datos, clave);
    QApplication::restoreOverrideCursor();
  } else if (clave.isEmpty() || Conexion_Servidor::Guardar_Contrasena(datos, clave)) {
    // The database layer takes the password from the user's password file.
    error = Mover_Con_Avance(datos);
  } else {
    // The copy has not started at this point. An empty password does not lead here: nothing is
    // stored for it and the copy goes ahead.
    error = QStringLiteral("No se pudo guardar la contraseña en el archivo ") + Conexion_Servidor::Archivo_Contrasenas();
  }
  if (error.isEmpty()) {
    // Lets "Terminar" be enabled and tells reject() what to remove if the wizard is then
    // cancelled. The data used for the move are kept because the fields may be edited afterwards.
    Base_Movida = datos;
    // Moved once: the server's database is no longer empty.
    cmdMoverBase->setEnabled(false);
  }
  // Has to follow the copy: Copiar_Con_Avance gives back just the controls it found enabled, and
  // on a first move "Terminar" was not among them.
  if (Paso() == kFinServidor) cmdTerminar->setEnabled(Base_En_Servidor());
  lblEstadoMover->setText(error.isEmpty() ? QStringLiteral("La base de datos está en el servidor. El archivo de "
                                                           "este equipo quedó como copia de resguardo.")
                                          : error);
}

QString frmAsistenteConfiguracionRed::Mover_Con_Avance(const Conexion_Servidor::Datos& datos) {
  // Supplies the label, the wording and the work; an empty answer means success.
  return Copiar_Con_Avance(lblEstadoMover, QStringLiteral("Pasando la base de datos al servidor"),
                           [&](const Traspaso_Servidor::Avance_Mover& avance) {
                             return Traspaso_Servidor::Mover_A_Servidor(Funciones::Ruta_Archivo_Base_Trabajo(), datos,
                                                                        avance);
                           });
}

// Runs a long copy on the window's own thread, for the move to the server and for the way back.
// `hacer` does the work and must call the progress function it receives, as that is what redraws
// the window and lets "Cancelar" through. Its error text is returned as it is.
QString frmAsistenteConfiguracionRed::Copiar_Con_Avance(
    QLabel* estado, const QString& copia, const std::function<QString(const Traspaso_Servidor::Avance_Mover&)>& hacer) {
  // A large database takes a while: the window shows how far the copy is
  // and is drawn again meanwhile; "Cancelar" (the only control left open)
  // gives the copy up.
  Moviendo = true;
  // Cleared for each copy, or an earlier cancellation would stop the new one at its first progress
  // call.
  Cancelar_Movida = false;
  QList<QWidget*> cerrados;
  // Controls already disabled are left out of the list, so the end of the copy does not enable
  // something the current step had closed.
  for (QWidget* control : std::initializer_list<QWidget*>{cmdAtras, cmdSiguiente, cmdTerminar, cmdMoverBase,
                                                          optNoUsarEnRed, optUsarEnRed})
    if (control->isEnabled()) {
      control->setEnabled(false);
      cerrados << control;
    }
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Groups the digits the Spanish way: 12345 rows are shown as 12.345.
  const QLocale numeros(QLocale::Spanish);
  QElapsedTimer dibujado;
  const auto avance = [&](const QString& tabla, qint64 filas, qint64 total) {
    // The timer is not valid until its first start, so the first call draws at once. After that at
    // least 50 ms pass between drawings, however often the copy reports.
    if (!dibujado.isValid() || dibujado.elapsed() >= kDibujarMs) {
      estado->setText(copia + QStringLiteral(": %1 de %2 filas copiadas (tabla %3). \"Cancelar\" lo deja como "
                                             "estaba.")
                                  .arg(numeros.toString(filas), numeros.toString(total), tabla));
      // A click on "Cancelar" is delivered here: reject() finds Moviendo set and sets
      // Cancelar_Movida, so the return below answers false and the copy is told to stop.
      QCoreApplication::processEvents();
      dibujado.start();
    }
    return !Cancelar_Movida;
  };
  const QString error = hacer(avance);
  QApplication::restoreOverrideCursor();
  for (QWidget* control : cerrados) control->setEnabled(true);
  Moviendo = false;
  return error;
}

bool frmAsistenteConfiguracionRed::Guardar_Conexion(const Conexion_Servidor::Datos& datos, const QString& contrasena) {
  // The password goes first: if it cannot be written, the stored connection stays as it was and
  // the caller keeps the wizard open. An empty password skips the writing and does not count as a
  // failure.
  if (!contrasena.isEmpty() && !Conexion_Servidor::Guardar_Contrasena(datos, contrasena)) {
    vb::MsgBox(QStringLiteral("No se pudo guardar la contraseña en el archivo ") +
                   Conexion_Servidor::Archivo_Contrasenas() +
                   QStringLiteral(". Compruebe que pueda escribir en su carpeta personal y vuelva a intentarlo."),
               vb::vbCritical, Titulo());
    return false;
  }
  Conexion_Servidor::Guardar(datos);
  return true;
}

void frmAsistenteConfiguracionRed::Borrar_Path_Red() {
  // Deletes the entry just when it holds a value, so an absent one is left alone.
  if (!vb::GetSetting(Claves_Registro::kInicio, QStringLiteral("PathRed")).isEmpty())
    vb::DeleteSetting(Claves_Registro::kInicio, QStringLiteral("PathRed"));
}

// ---- Finishing and closing.

Conexion_Servidor::Datos frmAsistenteConfiguracionRed::Base_Del_Servidor() {
  // The connection in use comes before the stored one, which serves when the session has none
  // active.
  if (const std::optional<Conexion_Servidor::Datos> activa = Conexion_Servidor::Activa()) return *activa;
  return Conexion_Servidor::Leer();
}

// Answers whether cmdTerminar_Click may go on to mode 0. That takes either a retirement completed
// without error or, when the server cannot be reached, the user's consent to go on with the local
// file.
bool frmAsistenteConfiguracionRed::Dejar_De_Ser_Servidor() {
  if (vb::MsgBox(QStringLiteral("Este equipo deja de ser el servidor: se traerá a este equipo la base de datos del "
                                "servidor, con todo lo hecho en la red, en lugar del archivo que quedó aquí como copia "
                                "de resguardo, y el servidor dejará de compartirla: los demás equipos ya no podrán "
                                "usarla.\r\n\r\n¿Continúa?"),
                 vb::vbOKCancel | vb::vbExclamation | vb::vbDefaultButton2, Titulo()) == vb::vbCancel)
    return false;
  // Kept outside the function below because Copiar_Con_Avance returns just a text, while the
  // decisions that follow also need `traida` and `sin_conexion`.
  Retiro_Servidor::Resultado resultado;
  lblEstadoRetiro->setText(Copiar_Con_Avance(
      lblEstadoRetiro, QStringLiteral("Trayendo la base de datos del servidor a este equipo"),
      [&](const Traspaso_Servidor::Avance_Mover& avance) {
        // Cancelling counts as giving up only while the database has not been brought. If it has,
        // the label stays empty and the messages below tell the outcome.
        resultado = Retiro_Servidor::Traer_Y_Dejar_De_Compartir(
            Base_Del_Servidor(), Funciones::Ruta_Archivo_Base_Trabajo(), Funciones::Ruta_Plantilla_Trabajo(), avance);
        // Given up, the label says so and the wizard stays as it was.
        return Cancelar_Movida && !resultado.traida ? resultado.error : QString();
      }));
  // Text left in the label means the user gave up, and it already gives the reason, so no message
  // box follows.
  if (!lblEstadoRetiro->text().isEmpty()) return false;
  if (resultado.error.isEmpty()) {
    vb::MsgBox(QStringLiteral("La base de datos del servidor está ahora en este equipo, y el servidor ya no la "
                              "comparte."),
               vb::vbInformation, Titulo());
    return true;
  }
  // The server was reached but something failed. The opening sentence is left out when the
  // database did arrive and a later step went wrong; in both cases this computer stays recorded as
  // the server.
  if (!resultado.sin_conexion) {
    vb::MsgBox((resultado.traida ? QString() : QStringLiteral("No se trajo la base de datos del servidor. ")) +
                   resultado.error,
               vb::vbCritical, Titulo());
    return false;
  }
  // A server that cannot be reached must not keep this computer in network use.
  return vb::MsgBox(QStringLiteral("No se pudo traer la base de datos del servidor. ") + resultado.error +
                        QStringLiteral("\r\n\r\n¿Deja de usar en red de todos modos? El programa trabajará con el "
                                       "archivo de este equipo, sin lo hecho en la red."),
                    vb::vbOKCancel | vb::vbExclamation | vb::vbDefaultButton2, Titulo()) == vb::vbOK;
}

// Whatever can fail or be declined comes first and returns with the dialog still open. The mode is
// changed at the end, so a failure on the way leaves the earlier mode in force.
void frmAsistenteConfiguracionRed::cmdTerminar_Click() {
  long modo = 0;
  if (optUsarEnRed->isChecked()) modo = optServidor->isChecked() ? 1 : 2;
  // Needed just when the server itself goes back to working alone; a client has no database to
  // bring home.
  if (modo == 0 && Modo_Red == 1 && !Dejar_De_Ser_Servidor()) return;
  // A computer that is already the server can finish without a new test, so its port may have been
  // edited since. The client needs no such check: "Terminar" requires a successful test there, and
  // editing a field cancels it.
  if (modo == 1 && Datos_Servidor().puerto == 0) {
    vb::MsgBox(kPuertoNoValido, vb::vbExclamation, Titulo());
    return;
  }
  if (modo == 1 && !Guardar_Conexion(Datos_Servidor(), txtContrasenaServidor->text())) return;
  if (modo == 2 && !Guardar_Conexion(Datos_Cliente(), txtContrasena->text())) return;
  // Must come after Dejar_De_Ser_Servidor, which may read the stored connection to find the
  // database it brings back.
  if (modo == 0) Conexion_Servidor::Borrar();
  // The share path of older versions means nothing any more.
  Borrar_Path_Red();
  // The value in memory and the stored setting change together, so the running program and its
  // next start agree on the mode.
  Modo_Red = modo;
  vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Uso_En_Red"), QString::number(modo));
  // From here on, reject() no longer takes the moved database off the server.
  Terminado = true;
  accept();
}

void frmAsistenteConfiguracionRed::cmdCancelar_Click() { reject(); }

// Qt also brings the Escape key and the window's close button here, so each of these ways out
// follows the same rules as "Cancelar".
void frmAsistenteConfiguracionRed::reject() {
  if (Moviendo) {
    // The move under way is given up; the window stays.
    Cancelar_Movida = true;
    return;
  }
  // Nothing recorded this computer as working on the moved database, so the copy is removed from
  // the server instead of being left there unused.
  if (Base_Movida && !Terminado) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = Traspaso_Servidor::Quitar_De_Servidor(*Base_Movida);
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
      vb::MsgBox(QStringLiteral("No se pudo quitar del servidor la base de datos que se pasó con este asistente. ") +
                     error,
                 vb::vbCritical, Titulo());
    // Forgotten even when the removal failed: the user has been told, the dialog closes anyway,
    // and a later reject() does not try again.
    Base_Movida.reset();
  }
  QDialog::reject();
}

// The network-error window and the network set-up wizard, headless, with
// scripted message boxes; the wizard's connection test against a throwaway
// server of the test's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "common/controls/command_button.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"
#include "corvanel/datafolder/frmErrorDeRed.h"
#include "direcciones_tomadas.h"
#include "servidor_prueba.h"
#include "tests/corvanel/base/base_prueba.h"
#include "test_support.h"

namespace {

using platform::DialogKind;
using testing_support::ScriptedDialogs;

// ---- The network-error window.

class VentanaErrorRed : public ::testing::Test {
 protected:
  // Modo_Red is a global that the wizard writes on finishing; back to 0, it does not carry one
  // test's mode into the next.
  void TearDown() override { Modo_Red = 0; }
  // Opens the fixture's own window, the one A_La_Vista measures. The fields are set before
  // Form_Load, which makes up the message from them.
  frmErrorDeRed* Abrir(long cual, const QString& servidor = QStringLiteral("establo")) {
    ventana_.uCualMensaje = cual;
    ventana_.uServer = servidor;
    ventana_.Form_Load();
    ventana_.show();
    return &ventana_;
  }
  // Loads `v` with message `cual` for the machine "establo" (held by
  // "Corvanelo/ordeñe-2/4711") and shows it.
  static void Cargar(frmErrorDeRed& v, long cual) {
    v.uCualMensaje = cual;
    v.uServer = QStringLiteral("establo");
    v.uOcupante = QStringLiteral("Corvanelo/ordeñe-2/4711");
    v.Form_Load();
    v.show();
  }
  // Whether the control lies inside the window as it is now.
  bool A_La_Vista(const QWidget* w) const {
    // Folding the options shortens the window, so a control can lie below its edge while Qt still
    // counts it as visible; the position is therefore checked too. bottom() is the last row inside
    // the control: 99 fits a window 100 high, 100 does not.
    return w->isVisibleTo(&ventana_) && w->geometry().bottom() < ventana_.height();
  }
  frmErrorDeRed ventana_;
};

// Where the server answers but cannot be used, the second row (Configurar,
// the search) is open from the start; with no server, or one that does not
// answer, it opens with the chevron, and the search shows then.
TEST_F(VentanaErrorRed, EachCaseSaysWhatIsWrongAndOpensMoreOptionsWhereTheServerAnswers) {
  // `comienzo` is compared with the start of the message alone, so a case whose text goes on with
  // more advice gives just its first part.
  struct Caso {
    long cual;
    const char* comienzo;
  };
  for (const Caso& c :
       {Caso{frmErrorDeRed::kSinServidor,
             "Este equipo está configurado para trabajar en red, pero no tiene anotado ningún servidor de bases de "
             "datos y no se encontró ninguno en la red.\r\nEscriba con Configurar... la máquina servidora, la base "
             "de datos y su usuario, o pulse Reintentar para buscarlo otra vez."},
        Caso{frmErrorDeRed::kSinRespuesta, "El servidor de bases de datos de la máquina establo no responde.\r\n"},
        Caso{frmErrorDeRed::kAccesoRechazado,
             "El servidor de bases de datos de la máquina establo rechazó el usuario o la contraseña.\r\n"},
        Caso{frmErrorDeRed::kSinBase,
             "El servidor de bases de datos de la máquina establo no tiene la base de datos indicada o no la abre a "
             "este usuario desde este equipo.\r\n"},
        Caso{frmErrorDeRed::kSinCifrado,
             "El servidor de bases de datos de la máquina establo no cifra las conexiones.\r\nPida a quien "
             "administra el servidor que vuelva a ejecutar en él tools/servidor-postgresql.sh, que activa el cifrado; "
             "luego pulse Reintentar. Si el servidor es otra máquina, corríjalo con Configurar..."},
        Caso{frmErrorDeRed::kContrasenaSinCifrar,
             "El servidor de bases de datos de la máquina establo pidió la contraseña sin cifrar, y no se le "
             "envió.\r\nPuede que no sea el servidor (otra máquina podría hacerse pasar por él)"},
        Caso{frmErrorDeRed::kSinVinculo,
             "El servidor de bases de datos de la máquina establo pidió la contraseña sin atarla a la conexión "
             "cifrada, y no se le envió.\r\n"},
        Caso{frmErrorDeRed::kCertificadoNuevo,
             "No se aceptó el certificado del servidor de datos de la máquina establo, así que no se le envió la "
             "contraseña.\r\nPulse Reintentar para ver otra vez la huella de su certificado y compararla con la que "
             "muestra tools/servidor-postgresql.sh en el servidor."}}) {
    SCOPED_TRACE(c.cual);
    frmErrorDeRed v;
    Cargar(v, c.cual);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Corvanelo - Error de red"));
    EXPECT_TRUE(v.lblMensaje->text().startsWith(QString::fromUtf8(c.comienzo))) << v.lblMensaje->text().toStdString();
    const bool abierto = c.cual != frmErrorDeRed::kSinServidor && c.cual != frmErrorDeRed::kSinRespuesta;
    EXPECT_EQ(v.chkMasOpciones->isChecked(), abierto);
    EXPECT_EQ(v.chkMasOpciones->toolTip(), abierto ? QStringLiteral("Menos opciones") : QStringLiteral("Más opciones"));
    for (QWidget* w : {static_cast<QWidget*>(v.cmdReintentar), static_cast<QWidget*>(v.cmdSalir),
                       static_cast<QWidget*>(v.chkMasOpciones), static_cast<QWidget*>(v.lblMensaje)})
      EXPECT_TRUE(w->isVisibleTo(&v) && w->geometry().bottom() < v.height()) << w->objectName().toStdString();
    EXPECT_EQ(v.cmdConfigurar->geometry().bottom() < v.height(), abierto);
    // From here on the second row is open in all the cases, so Configurar and the search are
    // measured where the user would see them.
    if (!abierto) v.chkMasOpciones->click();
    EXPECT_TRUE(v.cmdConfigurar->isVisibleTo(&v) && v.cmdConfigurar->geometry().bottom() < v.height());
    // The whole message fits its label.
    EXPECT_LE(v.lblMensaje->heightForWidth(v.lblMensaje->width()), v.lblMensaje->height());
    // The search, where the server may be on another machine now: it does
    // not answer, or has no such database.
    const bool buscar = c.cual == frmErrorDeRed::kSinRespuesta || c.cual == frmErrorDeRed::kSinBase;
    EXPECT_EQ(v.cmdBuscarEnTodaLaRed->isVisibleTo(&v), buscar);
    if (buscar) {
      EXPECT_TRUE(v.cmdBuscarEnTodaLaRed->geometry().bottom() < v.height());
      // Both buttons share the second row, so the search must neither reach over Configurar nor be
      // cut at the window's edge.
      EXPECT_EQ(v.cmdBuscarEnTodaLaRed->y(), v.cmdConfigurar->y());
      EXPECT_FALSE(v.cmdBuscarEnTodaLaRed->geometry().intersects(v.cmdConfigurar->geometry()));
      EXPECT_EQ(v.cmdBuscarEnTodaLaRed->Caption(), QStringLiteral("&Buscar en otras máquinas en la red..."));
      // Its whole caption shows, inside the window.
      EXPECT_GE(v.cmdBuscarEnTodaLaRed->width(), v.cmdBuscarEnTodaLaRed->sizeHint().width());
      EXPECT_LT(v.cmdBuscarEnTodaLaRed->geometry().right(), v.width());
    }
  }
  // Mensaje_De turns the result of a connection attempt into the case the window shows; the pairs
  // are checked one by one, since a wrong pair would give the user the advice for another fault.
  EXPECT_EQ(frmErrorDeRed::Mensaje_De(Conexion_Servidor::Resultado::Sin_Respuesta), frmErrorDeRed::kSinRespuesta);
  EXPECT_EQ(frmErrorDeRed::Mensaje_De(Conexion_Servidor::Resultado::Acceso_Rechazado),
            frmErrorDeRed::kAccesoRechazado);
  EXPECT_EQ(frmErrorDeRed::Mensaje_De(Conexion_Servidor::Resultado::Sin_Base), frmErrorDeRed::kSinBase);
  EXPECT_EQ(frmErrorDeRed::Mensaje_De(Conexion_Servidor::Resultado::Sin_Cifrado), frmErrorDeRed::kSinCifrado);
  EXPECT_EQ(frmErrorDeRed::Mensaje_De(Conexion_Servidor::Resultado::Certificado_Nuevo),
            frmErrorDeRed::kCertificadoNuevo);
  EXPECT_EQ(frmErrorDeRed::Mensaje_De(Conexion_Servidor::Resultado::Sin_Vinculo), frmErrorDeRed::kSinVinculo);
}

// While the session works on the server: what happened, Reintentar and
// Salir, and, while an operation waits for the server, Cancelar, which
// gives that operation up (Salir would close every window).
TEST_F(VentanaErrorRed, AConnectionFailingUnderTheSessionOffersRetryExitAndCancelForAWait) {
  // `texto` is the whole message here, unlike the beginnings above. `cancelar` is true where an
  // operation is still waiting; once it was lost, as in kOperacionPerdida, there is nothing left
  // to cancel.
  struct Caso {
    long cual;
    const char* texto;
    bool cancelar;
  };
  for (const Caso& c :
       {Caso{frmErrorDeRed::kConexionPerdida,
             "Se perdió la conexión con el servidor de bases de datos de la máquina establo, que no responde.\r\n"
             "Compruebe que esa máquina esté encendida y conectada a la red y pulse Reintentar: el programa sigue "
             "donde estaba. Con Cancelar se deja la operación que esperaba.",
             true},
        Caso{frmErrorDeRed::kOperacionPerdida,
             "Se perdió la conexión con el servidor de bases de datos de la máquina establo en medio de una "
             "operación, que no se guardó.\r\nPulse Reintentar para conectarse de nuevo y seguir: lo escrito en las "
             "ventanas se conserva.",
             false},
        Caso{frmErrorDeRed::kBaseOcupada,
             "La base de datos del servidor de la máquina establo está ocupada por otro equipo "
             "(Corvanelo/ordeñe-2/4711).\r\nEspere a que termine y pulse Reintentar, o Cancelar para dejar la "
             "operación.",
             true}}) {
    SCOPED_TRACE(c.cual);
    frmErrorDeRed v;
    Cargar(v, c.cual);
    EXPECT_EQ(v.lblMensaje->text(), QString::fromUtf8(c.texto));
    EXPECT_LE(v.lblMensaje->heightForWidth(v.lblMensaje->width()), v.lblMensaje->height());
    // The buttons the case offers: two, or three with Cancelar. They must lie inside the window,
    // and the loops below compare each pair once: with three, 0-1, 0-2 and 1-2.
    std::vector<QWidget*> botones{v.cmdReintentar, v.cmdSalir};
    if (c.cancelar) botones.push_back(v.cmdCancelar);
    for (QWidget* w : botones)
      EXPECT_TRUE(w->isVisibleTo(&v) && w->geometry().bottom() < v.height() && w->geometry().right() < v.width())
          << w->objectName().toStdString();
    for (size_t i = 0; i < botones.size(); ++i)
      for (size_t j = i + 1; j < botones.size(); ++j)
        EXPECT_FALSE(botones[i]->geometry().intersects(botones[j]->geometry()));
    EXPECT_EQ(v.cmdCancelar->isVisibleTo(&v), c.cancelar);
    EXPECT_FALSE(v.chkMasOpciones->isVisibleTo(&v));
    EXPECT_FALSE(v.cmdConfigurar->isVisibleTo(&v));
    v.cmdReintentar->setValue(true);
    EXPECT_EQ(v.uBotonPresionado, 2);
    if (c.cancelar) {
      // A second window, because Reintentar has already answered in the first and hidden it.
      // Cancelar answers with a number of its own, 5, so that the caller can tell giving up one
      // operation from leaving the program, which is 1.
      frmErrorDeRed otra;
      Cargar(otra, c.cual);
      otra.cmdCancelar->setValue(true);
      EXPECT_EQ(otra.uBotonPresionado, 5);
    }
  }
  // On the server's own computer the session goes through its socket
  // folder, which is no machine's name.
  for (const char* carpeta : {"/var/run/postgresql", ""}) {
    SCOPED_TRACE(carpeta);
    frmErrorDeRed v;
    // Set by hand instead of through Cargar, which would put "establo" and an occupant: with no
    // occupant the sentence closes without the name in brackets.
    v.uCualMensaje = frmErrorDeRed::kBaseOcupada;
    v.uServer = QString::fromUtf8(carpeta);
    v.Form_Load();
    EXPECT_TRUE(v.lblMensaje->text().startsWith(
        QStringLiteral("La base de datos del servidor de este equipo está ocupada por otro equipo.")))
        << v.lblMensaje->text().toStdString();
  }
  // A server text starting with a slash is a socket folder and reads "este equipo"; a machine's
  // name is trimmed, so " establo " gives "la máquina establo".
  EXPECT_EQ(Conexion_Servidor::La_Maquina(QStringLiteral("/tmp/pg")), QStringLiteral("este equipo"));
  EXPECT_EQ(Conexion_Servidor::La_Maquina(QStringLiteral(" establo ")), QStringLiteral("la máquina establo"));
}

// A server showing another certificate: trying again would meet it again,
// so no Reintentar; at the start the wizard is at hand, in the middle of
// the work only Salir. Given the fingerprint the server showed, each shows
// it whole, the window growing for it.
TEST_F(VentanaErrorRed, AChangedCertificateOffersNoRetry) {
  // 32 bytes as pairs of hexadecimal digits joined by colons: 32 * 2 + 31 = 95 characters, which
  // the cuts below rely on.
  const QString kHuella = QStringLiteral(
      "9F:86:D0:81:88:4C:7D:65:9A:2F:EA:A0:C5:5A:D0:15:A3:BF:4F:1B:2B:0B:82:2C:D1:5D:6C:15:B0:F0:0A:08");
  const QString texto = QStringLiteral(
      "El certificado del servidor de datos de la máquina establo cambió desde que se configuró la conexión. Si el "
      "servidor se reinstaló o cambió su certificado, vuelva a ejecutar el asistente de configuración de red; si no, "
      "avise al administrador: otra máquina podría estar haciéndose pasar por el servidor.\r\n");
  struct Caso {
    long cual;
    const char* final;
    bool configurar;
  };
  for (const Caso& c : {Caso{frmErrorDeRed::kCertificadoCambiado,
                             "El asistente se abre con Configurar...: muestra la huella del certificado nuevo y lo "
                             "toma sólo si usted lo acepta.",
                             true},
                        Caso{frmErrorDeRed::kCertificadoCambiadoEnUso, "El programa se cerrará sin usar esa conexión.",
                             false}}) {
    for (const QString& huella : {QString(), kHuella}) {
      SCOPED_TRACE(std::to_string(c.cual) + (huella.isEmpty() ? "" : " with the fingerprint"));
      frmErrorDeRed v;
      v.uHuella = huella;
      Cargar(v, c.cual);
      if (huella.isEmpty()) {
        EXPECT_EQ(v.lblMensaje->text(), texto + QString::fromUtf8(c.final));
      } else {
        // Eight pairs go on a line: 8 * 2 + 7 = 23 characters. The colon between two lines is
        // dropped, so the pieces start at 0, 24, 48 and 72, and the last one is 95 - 72 = 23 long
        // too.
        EXPECT_TRUE(v.lblMensaje->text().contains(
            QStringLiteral("Huella SHA-256 del certificado que muestra ahora:\r\n") + kHuella.left(23) +
            QStringLiteral("\r\n") + kHuella.mid(24, 23) + QStringLiteral("\r\n") + kHuella.mid(48, 23) +
            QStringLiteral("\r\n") + kHuella.mid(72)))
            << v.lblMensaje->text().toStdString();
        // Each line of it whole on a line of the message, the lines
        // starting one under the other.
        for (const QString& linea : Conexion_Servidor::Huella_En_Lineas(kHuella).split(QStringLiteral("\r\n")))
          EXPECT_LE(v.lblMensaje->fontMetrics().horizontalAdvance(linea), v.lblMensaje->contentsRect().width());
        // Centred lines of different widths would start at different places, and the pairs could
        // not be compared column by column.
        EXPECT_TRUE(v.lblMensaje->alignment() & Qt::AlignLeft);
      }
      EXPECT_LE(v.lblMensaje->heightForWidth(v.lblMensaje->width()), v.lblMensaje->height());
      EXPECT_FALSE(v.cmdReintentar->isVisibleTo(&v));
      EXPECT_FALSE(v.cmdBuscarEnTodaLaRed->isVisibleTo(&v));
      EXPECT_TRUE(v.cmdSalir->isVisibleTo(&v) && v.cmdSalir->geometry().bottom() < v.height());
      // The message grows with the fingerprint, and Salir has to move down with it rather than lie
      // over it.
      EXPECT_GE(v.cmdSalir->y(), v.lblMensaje->geometry().bottom());
      // One comparison for both cases: visible and inside the window where the wizard is offered,
      // and failing one of these where it is not.
      EXPECT_EQ(v.cmdConfigurar->isVisibleTo(&v) && v.cmdConfigurar->geometry().bottom() < v.height(), c.configurar);
      v.cmdSalir->setValue(true);
      EXPECT_EQ(v.uBotonPresionado, 1);
    }
  }
  EXPECT_EQ(frmErrorDeRed::Mensaje_De(Conexion_Servidor::Resultado::Certificado_Cambiado),
            frmErrorDeRed::kCertificadoCambiado);
}

// uBotonPresionado is how the window answers whoever opened it. Across these tests 0 stands for no
// answer yet, 1 for Salir or the window closed, 2 for Reintentar, 3 for working on local data, 4
// for the search and 5 for Cancelar.
TEST_F(VentanaErrorRed, FewerOptionsAndBackRestoreTheHeightAndTheAnswersAreAsDesigned) {
  frmErrorDeRed* v = Abrir(frmErrorDeRed::kSinBase);
  // kSinBase starts with the options open, so this is the tall height; folding and unfolding must
  // bring back exactly this figure, or the window would drift with the clicks.
  const int alto = v->height();
  v->chkMasOpciones->click();
  EXPECT_FALSE(A_La_Vista(v->cmdConfigurar));
  EXPECT_EQ(v->chkMasOpciones->toolTip(), QStringLiteral("Más opciones"));
  v->chkMasOpciones->click();
  EXPECT_EQ(v->height(), alto);
  EXPECT_EQ(v->uBotonPresionado, 0);
  v->cmdReintentar->setValue(true);
  EXPECT_EQ(v->uBotonPresionado, 2);
  EXPECT_FALSE(v->isVisible());
  frmErrorDeRed buscar;
  buscar.uCualMensaje = frmErrorDeRed::kSinRespuesta;
  buscar.Form_Load();
  buscar.show();
  buscar.cmdBuscarEnTodaLaRed->setValue(true);
  EXPECT_EQ(buscar.uBotonPresionado, 4);
  EXPECT_FALSE(buscar.isVisible());
  frmErrorDeRed otra;
  otra.uCualMensaje = frmErrorDeRed::kSinBase;
  otra.Form_Load();
  otra.show();
  // Closing the window without a button must not leave 0, which would tell the caller that nothing
  // was chosen; it answers as Salir.
  otra.close();
  EXPECT_EQ(otra.uBotonPresionado, 1);
}

// Answers the wizard opened from the window: `accion` on it.
void Al_Abrir_Asistente(std::function<void(frmAsistenteConfiguracionRed*)> accion) {
  // Called before the press of Configurar, which does not return until the wizard closes: the zero
  // timer waits for an event loop, and the first one to run is the one under the open wizard.
  // `accion` is copied into the lambda, because this function has returned by then.
  QTimer::singleShot(0, [accion] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Looks the wizard up by type among the top-level windows; one that is still alive but
      // already closed is passed over.
      if (auto* a = qobject_cast<frmAsistenteConfiguracionRed*>(w); a && a->isVisible()) accion(a);
    }
  });
}

TEST_F(VentanaErrorRed, ConfiguringToWorkAloneAnswersLocalDataAndCancelKeepsTheWindow) {
  // Starts as a client, so that the 0 checked at the end is a change the wizard made and not the
  // value it had.
  Modo_Red = 2;
  frmErrorDeRed* v = Abrir(frmErrorDeRed::kSinRespuesta);
  Al_Abrir_Asistente([](frmAsistenteConfiguracionRed* a) { a->cmdCancelar->setValue(true); });
  v->cmdConfigurar->setValue(true);
  EXPECT_EQ(v->uBotonPresionado, 0);
  EXPECT_TRUE(v->isVisible());

  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("El programa funcrionará con la base de datos local"), vb::vbOK);
  Al_Abrir_Asistente([](frmAsistenteConfiguracionRed* a) {
    a->optNoUsarEnRed->setChecked(true);
    a->cmdTerminar->setValue(true);
  });
  v->cmdConfigurar->setValue(true);
  EXPECT_EQ(Modo_Red, 0);
  // Finishing with local data settles the error with its own answer, 3, and the wizard has set
  // Modo_Red by then.
  EXPECT_EQ(v->uBotonPresionado, 3);
}

// ---- The set-up wizard.

class Asistente : public prueba_bases::BaseTrabajo {
 public:
  // One server serves the whole suite, with the role and the database the tests log in to. When it
  // cannot start, the object is kept so that the tests that need it can skip with its Error(), and
  // huella_ stays empty.
  static void SetUpTestSuite() {
    if (testing_support::En_Servidor()) return;  // skipped in SetUp
    servidor_ = std::make_unique<testing_support::ServidorPrueba>();
    if (servidor_->Listo())
      servidor_->Sql(QStringLiteral("CREATE ROLE ana LOGIN PASSWORD 'clave de ana';"
                                    "CREATE DATABASE corvanelo OWNER ana;"));
    if (servidor_->Listo()) huella_ = servidor_->Huella(servidor_->Certificado());
  }
  static void TearDownTestSuite() { servidor_.reset(); }

 protected:
  // The base is set up before the skip because googletest runs TearDown after a skipped SetUp too,
  // and that one calls BaseTrabajo::TearDown. The sections are emptied so that the wizard does not
  // start from values an earlier test stored.
  void SetUp() override {
    BaseTrabajo::SetUp();
    if (testing_support::En_Servidor()) GTEST_SKIP() << "prepara su propio servidor: corre en la pasada del archivo";
    vb::DeleteSetting(QStringLiteral("Inicio"));
    vb::DeleteSetting(QStringLiteral("General"));
    vb::DeleteSetting(QStringLiteral("Red"));
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    // The user accepted the server's certificate when the wizard showed it.
    Conexion_Servidor::Guardar_Certificado(huella_);
    // libpq reads passwords from the file PGPASSFILE names, so the tests write and read this one,
    // in the test's folder, and leave the user's own alone.
    pgpass_ = carpeta_.path() + QStringLiteral("/pgpass");
    qputenv("PGPASSFILE", QFile::encodeName(pgpass_));
    // No database server of this computer (its sockets' folder empty): a
    // server the machine runs for itself is none of the test's.
    qputenv("PGHOST", QFile::encodeName(carpeta_.path()));
  }
  // Runs after a skipped SetUp as well, when there is no wizard to destroy. The hook is cleared
  // because the lambda a test puts in it refers to that test's local variables, which are gone by
  // now.
  void TearDown() override {
    qunsetenv("PGPASSFILE");
    qunsetenv("PGHOST");
    frmAsistenteConfiguracionRed::Gancho_Mover_Base = nullptr;
    asistente_.reset();
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    Modo_Red = 0;
    BaseTrabajo::TearDown();
  }
  // Modo_Red is set first, since the wizard takes its starting step from it. A second call builds
  // the new wizard and then destroys the former, so pointers from earlier calls are dead: a test
  // that calls it again must take the new pointer, as in `a = Abrir(0)`.
  frmAsistenteConfiguracionRed* Abrir(long modo) {
    Modo_Red = modo;
    asistente_ = std::make_unique<frmAsistenteConfiguracionRed>();
    asistente_->show();
    return asistente_.get();
  }
  // From step 0 to the client step, past the warning.
  void Al_Cliente(frmAsistenteConfiguracionRed* a) {
    a->cmdSiguiente->setValue(true);
    a->optUsarEnRed->setChecked(true);
    a->cmdSiguiente->setValue(true);
    // The warning comes up inside setChecked, not on Siguiente, so its answer must be waiting by
    // then.
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("Ya hay una base de datos habilitada localmente"), vb::vbOK);
    a->optCliente->setChecked(true);
    a->cmdSiguiente->setValue(true);
  }
  // A server recorded earlier: "establo", user "beto".
  static void Guardar_Establo() {
    // The port and the database keep the defaults of Datos; the wizard then shows "corvanelo" as
    // the database.
    Conexion_Servidor::Datos guardados;
    guardados.servidor = QStringLiteral("establo");
    guardados.usuario = QStringLiteral("beto");
    Conexion_Servidor::Guardar(guardados);
  }
  // The "machine:port" form that the wizard's server box accepts; the address is written as a
  // number so that no name has to be looked up.
  QString Servidor_Y_Puerto() const { return QStringLiteral("127.0.0.1:%1").arg(servidor_->Puerto()); }

  // Shared by the suite's tests: what one changes on the server the next would find. It is null
  // when En_Servidor() is true, and then SetUp skips before a test can use it.
  static inline std::unique_ptr<testing_support::ServidorPrueba> servidor_;
  static inline QString huella_;  // of the server's certificate
  std::unique_ptr<frmAsistenteConfiguracionRed> asistente_;
  QString pgpass_;
};

// In mode 2 the wizard passes over the opening step, so Atrás has nowhere to go and two presses of
// Siguiente reach the client step, where the recorded server is filled in. The client is already
// chosen, being the mode in use, so the warning about the local database does not come up and none
// is scripted.
TEST_F(Asistente, ClientModeOpensAtStepOneWithoutWarningAndGoesOnToTheClientStep) {
  Guardar_Establo();
  frmAsistenteConfiguracionRed* a = Abrir(2);
  EXPECT_EQ(a->windowTitle(), QStringLiteral("Asistente de configuración de red"));
  EXPECT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kRedSiNo);
  EXPECT_TRUE(a->optUsarEnRed->isChecked());
  EXPECT_FALSE(a->cmdAtras->isEnabled());
  a->cmdSiguiente->setValue(true);
  EXPECT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kClienteServidor);
  EXPECT_TRUE(a->optCliente->isChecked());
  EXPECT_FALSE(a->cmdTerminar->isEnabled());
  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kCliente);
  EXPECT_EQ(a->lblClientePaso5->text(),
            QStringLiteral("Escriba la máquina que tiene el servidor de bases de datos, el nombre de la base y su "
                           "usuario y contraseña, y pruebe la conexión."));
  EXPECT_EQ(a->txtServidor->text(), QStringLiteral("establo"));
  EXPECT_EQ(a->txtBase->text(), QStringLiteral("corvanelo"));
  EXPECT_EQ(a->txtUsuario->text(), QStringLiteral("beto"));
  EXPECT_EQ(a->txtContrasena->echoMode(), QLineEdit::Password);
  EXPECT_EQ(a->lblEstadoConexion->text(), QStringLiteral("Sin comprobar"));
  // Terminar waits for a good connection test even with the recorded values filled in, so nobody
  // finishes as a client of a server that was not tried.
  EXPECT_FALSE(a->cmdTerminar->isEnabled());
  EXPECT_FALSE(a->cmdSiguiente->isEnabled());
  a->cmdAtras->setValue(true);
  EXPECT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kClienteServidor);
}

// On the server's computer the wizard offers the port its database server
// listens on (the set-up script's --puerto) until one is stored.
TEST_F(Asistente, TheServerStepOffersThePortOfThisComputersServer) {
  if (!servidor_->Listo()) GTEST_SKIP() << servidor_->Error().toStdString();
  frmAsistenteConfiguracionRed* a = Abrir(0);
  EXPECT_EQ(a->txtPuertoServidor->text(), QStringLiteral("5432"));  // none runs here
  // libpq takes a PGHOST that starts with a slash as a socket folder; naming the test server's
  // folder makes it the database server of this computer for the wizard built next.
  qputenv("PGHOST", QFile::encodeName(servidor_->Socket()));
  a = Abrir(0);
  const QString puerto = QString::number(servidor_->Puerto());
  EXPECT_EQ(a->txtPuertoServidor->text(), puerto);
  EXPECT_TRUE(a->txtComando->text().contains(QStringLiteral(" --puerto ") + puerto)) << a->txtComando->text().toStdString();
  Conexion_Servidor::Datos guardados;
  guardados.servidor = QStringLiteral("localhost");
  guardados.usuario = QStringLiteral("ana");
  guardados.puerto = 5440;
  Conexion_Servidor::Guardar(guardados);
  // PGHOST still names the running server, so 5440 shows that a stored port wins over the one
  // found.
  a = Abrir(1);
  EXPECT_EQ(a->txtPuertoServidor->text(), QStringLiteral("5440"));
}

// On every step, each access key the user sees belongs to one control.
TEST_F(Asistente, NoTwoControlsOfAStepShareAnAccessKey) {
  frmAsistenteConfiguracionRed* a = Abrir(1);
  for (int paso = 0; paso < a->sstPasos->count(); ++paso) {
    // The page is switched directly, without Siguiente, so that the pages of both the server's and
    // the client's way are reached in one pass and no warning or check steps in.
    a->sstPasos->setCurrentIndex(paso);
    QMap<QChar, QString> teclas;
    // findChildren also returns the buttons of the hidden pages; isVisibleTo keeps those of the
    // current page and the ones the steps share, such as Atrás and Siguiente.
    for (QAbstractButton* b : a->findChildren<QAbstractButton*>()) {
      if (!b->isVisibleTo(a)) continue;
      const auto* c = qobject_cast<Corvanelo::CommandButton*>(b);
      const QString texto = c ? c->Caption() : b->text();
      // The key is the character after the ampersand: "&Pasar la base" gives position 0 and the
      // key p. Lower case makes &P and &p the same key, as Alt does. A caption without an access
      // key gives -1 and is passed over.
      const qsizetype y = texto.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
      if (y < 0) continue;
      const QChar tecla = texto.at(y + 1).toLower();
      EXPECT_FALSE(teclas.contains(tecla)) << "paso " << paso << ": Alt+" << QString(tecla).toStdString() << " en \""
                                           << teclas.value(tecla).toStdString() << "\" y en \"" << texto.toStdString()
                                           << '"';
      teclas.insert(tecla, texto);
    }
  }
}

// The cases run in one wizard, from empty boxes to a login that works, and finishing then stores
// what was tested last: the machine, port and user in the settings, the password in the file
// PGPASSFILE names and not in the settings.
TEST_F(Asistente, TheClientStepTestsTheConnectionAndStoresItWithThePasswordInTheUsersFile) {
  if (!servidor_->Listo()) GTEST_SKIP() << servidor_->Error().toStdString();
  frmAsistenteConfiguracionRed* a = Abrir(0);
  Al_Cliente(a);
  ASSERT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kCliente);
  struct Caso {
    const char* que;
    QString servidor, base, usuario, clave;
    const char* estado;
    bool terminar;
  };
  const QString sp = Servidor_Y_Puerto();
  const QString clave = QStringLiteral("clave de ana");
  // Each time the server answers while no certificate is recorded, its
  // certificate is shown, with its fingerprint as the set-up script prints
  // it, and taken for that test alone once the user says it is the same; it
  // is recorded only once the user is let in (the wrong password, the
  // misspelt database do not), and not asked about from then on.
  vb::DeleteSetting(QStringLiteral("Certificados_Red"));
  // Three questions for six cases: "empty" and "bad port" are turned down for what was typed and
  // "no answer" finds no server, which leaves "refused", "no database" and "connected".
  // Remaining() below fails if one of the three was not asked.
  ScriptedDialogs primera;
  for (int vez = 0; vez < 3; ++vez)
    primera.Expect(DialogKind::MessageBox, QStringLiteral("La huella SHA-256 de su certificado es:\r\n\r\n") +
                                                    Conexion_Servidor::Huella_En_Lineas(huella_),
                   vb::vbYes);
  // "connected" has to be last: it records the certificate, after which nothing is asked, and
  // leaves the boxes with the values that the rest of the test goes on with.
  for (const Caso& c : {
           Caso{"empty", QString(), QStringLiteral("corvanelo"), QStringLiteral("ana"), clave,
                "Escriba el servidor, la base de datos y el usuario.", false},
           Caso{"bad port", QStringLiteral("127.0.0.1:99999"), QStringLiteral("corvanelo"), QStringLiteral("ana"),
                clave, "El puerto escrito tras \":\" no es válido", false},
           Caso{"no answer", QStringLiteral("127.0.0.1:%1").arg(testing_support::Puerto_Cerrado()),
                QStringLiteral("corvanelo"), QStringLiteral("ana"), clave,
                "El servidor de bases de datos de la máquina 127.0.0.1 no responde.", false},
           Caso{"refused", sp, QStringLiteral("corvanelo"), QStringLiteral("ana"), QStringLiteral("mala"),
                "El servidor de bases de datos de la máquina 127.0.0.1 rechazó el usuario o la contraseña.", false},
           Caso{"no database", sp, QStringLiteral("vacas"), QStringLiteral("ana"), clave,
                "El servidor de bases de datos de la máquina 127.0.0.1 no tiene la base de datos indicada o no la "
                "abre a este usuario desde este equipo.",
                false},
           Caso{"connected", sp, QStringLiteral("corvanelo"), QStringLiteral("ana"), clave,
                "Conectado: el servidor responde y acepta el usuario.", true},
       }) {
    SCOPED_TRACE(c.que);
    a->txtServidor->setText(c.servidor);
    a->txtBase->setText(c.base);
    a->txtUsuario->setText(c.usuario);
    a->txtContrasena->setText(c.clave);
    a->cmdProbarConexion->setValue(true);
    EXPECT_TRUE(a->lblEstadoConexion->text().startsWith(QString::fromUtf8(c.estado)))
        << a->lblEstadoConexion->text().toStdString();
    EXPECT_EQ(a->cmdTerminar->isEnabled(), c.terminar);
    // Still empty after "refused" and "no database", though the user said yes to the certificate
    // in both; it is stored with the first successful login.
    EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(Conexion_Servidor::Datos{}), c.terminar ? huella_ : QString());
    // The whole message fits under the button, and its advice names no
    // button the wizard lacks.
    EXPECT_LE(a->lblEstadoConexion->heightForWidth(a->lblEstadoConexion->width()), a->lblEstadoConexion->height());
    EXPECT_FALSE(a->lblEstadoConexion->text().contains(QStringLiteral("Reintentar")));
    EXPECT_FALSE(a->lblEstadoConexion->text().contains(QStringLiteral("Configurar...")));
  }
  EXPECT_EQ(primera.Remaining(), 0);
  // An edit after the test asks for another.
  a->txtUsuario->setText(QStringLiteral("an"));
  // QLineEdit sends textEdited for typing but not for setText, so the tests emit it by hand where
  // the wizard must notice an edit.
  emit a->txtUsuario->textEdited(QStringLiteral("an"));
  EXPECT_FALSE(a->cmdTerminar->isEnabled());
  a->txtUsuario->setText(QStringLiteral("ana"));
  // No question is left in the script for this test: the certificate was recorded by the
  // "connected" case.
  a->cmdProbarConexion->setValue(true);
  ASSERT_TRUE(a->cmdTerminar->isEnabled());
  a->cmdTerminar->setValue(true);

  EXPECT_EQ(Modo_Red, 2);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Uso_En_Red")), QStringLiteral("2"));
  const Conexion_Servidor::Datos datos = Conexion_Servidor::Leer();
  EXPECT_EQ(datos.servidor, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(datos.puerto, servidor_->Puerto());
  EXPECT_EQ(datos.usuario, QStringLiteral("ana"));
  QFile archivo(pgpass_);
  ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
  // One line in libpq's form, host:port:database:user:password, ended by a line feed.
  EXPECT_EQ(QString::fromUtf8(archivo.readAll()),
            QStringLiteral("127.0.0.1:%1:corvanelo:ana:clave de ana\n").arg(servidor_->Puerto()));
  // QFile reports what the current user may do beside the owner's own bits; with those masked off,
  // exactly owner read and write must remain (0600). On Unix libpq ignores a password file that
  // group or others can reach.
  EXPECT_EQ(archivo.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
  // Nothing of the password in the settings.
  for (const QString& seccion : {QStringLiteral("Red"), QStringLiteral("General"), QStringLiteral("Inicio")})
    for (const auto& [clave, valor] : vb::GetAllSettings(seccion))
      EXPECT_FALSE(valor.contains(QStringLiteral("clave de ana"))) << clave.toStdString();
  // The check recorded the certificate the user accepted, which the
  // connections from now on compare.
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), huella_);
  // From now on the password file answers.
  EXPECT_EQ(Conexion_Servidor::Probar(datos).resultado, Conexion_Servidor::Resultado::Conectada);
}

// The client step has the "Puerto:" field the server step has, beside the
// server's machine, showing the port recorded: the port written there is
// the one tested and stored; one written after "machine:" is taken as
// before; what is no port is said so.
TEST_F(Asistente, TheClientStepHasThePortFieldOfTheServerStep) {
  if (!servidor_->Listo()) GTEST_SKIP() << servidor_->Error().toStdString();
  // A port other than the default, 5432, so that finding it in the box proves that it was read
  // from the settings.
  Conexion_Servidor::Datos guardados;
  guardados.servidor = QStringLiteral("establo");
  guardados.puerto = 5433;
  guardados.usuario = QStringLiteral("beto");
  Conexion_Servidor::Guardar(guardados);
  frmAsistenteConfiguracionRed* a = Abrir(2);
  a->cmdSiguiente->setValue(true);
  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kCliente);
  EXPECT_EQ(a->txtServidor->text(), QStringLiteral("establo"));
  EXPECT_EQ(a->txtPuerto->text(), QStringLiteral("5433"));
  const QLabel* rotulo = a->findChild<QLabel*>(QStringLiteral("lblPuerto"));
  ASSERT_NE(rotulo, nullptr);
  EXPECT_EQ(rotulo->text(), QStringLiteral("Puerto:"));
  // Placed as in the server step: beside the machine, on its line.
  const QLineEdit* servidor_paso = a->txtUsuarioServidor;
  EXPECT_EQ(a->txtPuerto->geometry().x(), a->txtPuertoServidor->geometry().x());
  EXPECT_EQ(a->txtPuerto->width(), a->txtPuertoServidor->width());
  EXPECT_EQ(a->txtServidor->width(), servidor_paso->width());
  EXPECT_EQ(a->txtPuerto->y(), a->txtServidor->y());
  EXPECT_GT(a->txtPuerto->x(), a->txtServidor->geometry().right());
  a->txtBase->setText(QStringLiteral("corvanelo"));
  a->txtUsuario->setText(QStringLiteral("ana"));
  a->txtContrasena->setText(QStringLiteral("clave de ana"));
  struct Caso {
    const char* que;
    QString servidor, puerto;
    const char* estado;
  };
  const QString puerto = QString::number(servidor_->Puerto());
  // The port written after the machine wins over the field: "after the machine" connects with an
  // "x" in it. "another port" shows that without such an ending the field decides, since the
  // closed port written there is the one that fails to answer.
  for (const Caso& c : {
           Caso{"no port", QStringLiteral("127.0.0.1"), QStringLiteral("x"),
                "El puerto no es válido: debe ser un número de 1 a 65535."},
           Caso{"out of range", QStringLiteral("127.0.0.1"), QStringLiteral("70000"),
                "El puerto no es válido: debe ser un número de 1 a 65535."},
           Caso{"another port", QStringLiteral("127.0.0.1"),
                QString::number(testing_support::Puerto_Cerrado()),
                "El servidor de bases de datos de la máquina 127.0.0.1 no responde."},
           Caso{"after the machine", Servidor_Y_Puerto(), QStringLiteral("x"),
                "Conectado: el servidor responde y acepta el usuario."},
           Caso{"in its field", QStringLiteral("127.0.0.1"), puerto,
                "Conectado: el servidor responde y acepta el usuario."},
       }) {
    SCOPED_TRACE(c.que);
    a->txtServidor->setText(c.servidor);
    a->txtPuerto->setText(c.puerto);
    emit a->txtPuerto->textEdited(c.puerto);
    // A good test in "after the machine" has enabled Terminar, so in the next case this check
    // proves that editing the port takes it away again.
    EXPECT_FALSE(a->cmdTerminar->isEnabled());
    a->cmdProbarConexion->setValue(true);
    EXPECT_TRUE(a->lblEstadoConexion->text().startsWith(QString::fromUtf8(c.estado)))
        << a->lblEstadoConexion->text().toStdString();
  }
  ASSERT_TRUE(a->cmdTerminar->isEnabled());
  a->cmdTerminar->setValue(true);
  const Conexion_Servidor::Datos datos = Conexion_Servidor::Leer();
  EXPECT_EQ(datos.servidor, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(datos.puerto, servidor_->Puerto());
}

// Goes down the server's way without a running server: the command for the administrator follows
// the user and the port as they are typed, and the last step can be reached but not finished until
// the database is moved.
TEST_F(Asistente, TheServerStepSaysWhatTheAdministratorRunsAndChecksTheServer) {
  vb::SaveSetting(QStringLiteral("Inicio"), QStringLiteral("PathRed"), QStringLiteral("//establo/Da_corva/"));
  frmAsistenteConfiguracionRed* a = Abrir(0);
  a->cmdSiguiente->setValue(true);
  a->optUsarEnRed->setChecked(true);
  a->cmdSiguiente->setValue(true);
  EXPECT_TRUE(a->optServidor->isChecked());
  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kServidor);
  EXPECT_TRUE(a->lblServidorPaso3->text().startsWith(
      QStringLiteral("La base de datos de trabajo se guardará en un servidor de bases de datos en este equipo")));
  EXPECT_EQ(a->txtUsuarioServidor->text(), platform::UserName());
  // The set-up script by its full name where the program finds it (beside
  // itself, or in the source tree of a build folder inside it), else by its
  // place in the source tree.
  const QString comando = a->txtComando->text();
  // With the default port the command is sudo, the script and the user, so taking off both ends
  // leaves the script. With another port "--puerto" would be part of the middle, which is why this
  // comes before the port is edited.
  const QString prefijo = QStringLiteral("sudo "), sufijo = u' ' + platform::UserName();
  ASSERT_TRUE(comando.startsWith(prefijo) && comando.endsWith(sufijo)) << comando.toStdString();
  const QString script = comando.mid(prefijo.size(), comando.size() - prefijo.size() - sufijo.size());
  // An absolute path may be a copy beside the program, so the contents are compared with the
  // source tree's and not the paths.
  if (QFileInfo(script).isAbsolute()) {
    QFile hallado(script), fuente(QStringLiteral(CORVANEL_SOURCE_DIR "/tools/servidor-postgresql.sh"));
    ASSERT_TRUE(hallado.open(QIODevice::ReadOnly) && fuente.open(QIODevice::ReadOnly)) << script.toStdString();
    EXPECT_EQ(hallado.readAll(), fuente.readAll()) << script.toStdString();
  } else {
    EXPECT_EQ(script, QStringLiteral("tools/servidor-postgresql.sh"));
  }
  a->txtUsuarioServidor->setText(QStringLiteral("ana"));
  emit a->txtUsuarioServidor->textEdited(QStringLiteral("ana"));
  EXPECT_TRUE(a->txtComando->text().endsWith(QStringLiteral("servidor-postgresql.sh ana")));
  EXPECT_TRUE(a->txtComando->isReadOnly());
  // A server on another port than the default: the command names it, as
  // the script takes it; what is no port is not named, and the check says
  // why it cannot be made.
  EXPECT_EQ(a->txtPuertoServidor->text(), QStringLiteral("5432"));
  // 5433 is named before the user; 70000 and "x" are no ports and 5432 is the default, so those
  // three give the short command. 70000 is above 65535, the highest port.
  for (const auto& [puerto, comando] : {std::pair{"5433", "servidor-postgresql.sh --puerto 5433 ana"},
                                        std::pair{"70000", "servidor-postgresql.sh ana"},
                                        std::pair{"x", "servidor-postgresql.sh ana"},
                                        std::pair{"5432", "servidor-postgresql.sh ana"}}) {
    a->txtPuertoServidor->setText(QString::fromLatin1(puerto));
    emit a->txtPuertoServidor->textEdited(a->txtPuertoServidor->text());
    EXPECT_TRUE(a->txtComando->text().endsWith(QString::fromLatin1(comando))) << a->txtComando->text().toStdString();
  }
  a->txtPuertoServidor->setText(QStringLiteral("x"));
  a->cmdComprobarServidor->setValue(true);
  EXPECT_EQ(a->lblEstadoServidor->text(), QStringLiteral("El puerto no es válido: debe ser un número de 1 a 65535."));
  a->txtPuertoServidor->setText(QStringLiteral("5432"));
  a->lblEstadoServidor->setText(QStringLiteral("Sin comprobar"));
  EXPECT_EQ(a->lblEstadoServidor->text(), QStringLiteral("Sin comprobar"));
  EXPECT_TRUE(a->cmdSiguiente->isEnabled());
  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kFinServidor);
  EXPECT_TRUE(a->cmdMoverBase->isEnabled());
  EXPECT_TRUE(a->lblMsgPaso4->text().startsWith(QStringLiteral("Pase ahora la base de datos de este equipo al servidor")));
  // Not before the database is on the server: this computer would work on
  // an empty one.
  EXPECT_FALSE(a->cmdTerminar->isEnabled());
}

// A computer that is the server already finishes at the last step again.
TEST_F(Asistente, TheServerAlreadySetUpFinishesAtTheLastStep) {
  // Mode 1 opens at the yes-or-no step too, so three presses of Siguiente pass it, the choice of
  // server and the server step. Terminar is enabled at once: in this mode the database is on the
  // server already, while from mode 0 it has to be moved first.
  frmAsistenteConfiguracionRed* a = Abrir(1);
  a->cmdSiguiente->setValue(true);
  a->cmdSiguiente->setValue(true);
  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kFinServidor);
  EXPECT_TRUE(a->cmdTerminar->isEnabled());
  a->cmdTerminar->setValue(true);
  EXPECT_EQ(Modo_Red, 1);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Uso_En_Red")), QStringLiteral("1"));
}

TEST_F(Asistente, TheServerOfThisComputerIsCheckedAndTheDatabaseMovedAfterAConnectionTest) {
  if (!servidor_->Listo()) GTEST_SKIP() << servidor_->Error().toStdString();
  QList<Conexion_Servidor::Datos> llamadas;
  QStringList claves;
  // The hook stands in for the move and writes down what it was given; the empty text it returns
  // means no error, and the wizard then says that the database is on the server. It refers to
  // local variables, so it must not be called after this test: TearDown clears it.
  frmAsistenteConfiguracionRed::Gancho_Mover_Base = [&](const Conexion_Servidor::Datos& d, const QString& clave) {
    llamadas << d;
    claves << clave;
    return QString();
  };
  // The server of this computer on the port recorded.
  vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Puerto"), QString::number(servidor_->Puerto()));
  frmAsistenteConfiguracionRed* a = Abrir(0);
  a->cmdSiguiente->setValue(true);
  a->optUsarEnRed->setChecked(true);
  a->cmdSiguiente->setValue(true);
  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kServidor);
  EXPECT_EQ(a->txtPuertoServidor->text(), QString::number(servidor_->Puerto()));
  a->txtUsuarioServidor->setText(QString());
  a->cmdComprobarServidor->setValue(true);
  EXPECT_EQ(a->lblEstadoServidor->text(), QStringLiteral("Escriba el servidor, la base de datos y el usuario."));
  a->txtUsuarioServidor->setText(QStringLiteral("ana"));
  a->txtContrasenaServidor->setText(QStringLiteral("mala"));
  // No certificate question is scripted, here or below, because SetUp recorded the server's.
  a->cmdComprobarServidor->setValue(true);
  EXPECT_TRUE(a->lblEstadoServidor->text().startsWith(
      QStringLiteral("El servidor de bases de datos de la máquina localhost rechazó el usuario o la contraseña.")))
      << a->lblEstadoServidor->text().toStdString();
  a->txtContrasenaServidor->setText(QStringLiteral("clave de ana"));
  a->cmdComprobarServidor->setValue(true);
  EXPECT_EQ(a->lblEstadoServidor->text(), QStringLiteral("Conectado: el servidor responde y acepta el usuario."));

  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), frmAsistenteConfiguracionRed::kFinServidor);
  EXPECT_TRUE(a->cmdMoverBase->isEnabled());
  EXPECT_EQ(a->cmdMoverBase->Caption(), QStringLiteral("&Pasar la base de datos al servidor"));
  // A refused connection moves nothing.
  a->txtContrasenaServidor->setText(QStringLiteral("mala"));
  // The move makes its own connection test with what the server step holds now, not with the
  // earlier good check: after the password is spoilt, the hook is not called and Terminar stays
  // disabled.
  a->cmdMoverBase->setValue(true);
  EXPECT_TRUE(llamadas.isEmpty());
  EXPECT_TRUE(a->lblEstadoMover->text().contains(QStringLiteral("rechazó el usuario o la contraseña")));
  EXPECT_FALSE(a->cmdTerminar->isEnabled());
  a->txtContrasenaServidor->setText(QStringLiteral("clave de ana"));
  a->cmdMoverBase->setValue(true);
  ASSERT_EQ(llamadas.size(), 1);
  // The wizard names this computer's server "localhost", and passes the password beside the data
  // and not in it: Datos is what Guardar puts in the settings.
  EXPECT_EQ(llamadas[0].servidor, QStringLiteral("localhost"));
  EXPECT_EQ(llamadas[0].puerto, servidor_->Puerto());
  EXPECT_EQ(llamadas[0].usuario, QStringLiteral("ana"));
  EXPECT_EQ(claves, QStringList{QStringLiteral("clave de ana")});
  EXPECT_EQ(a->lblEstadoMover->text(),
            QStringLiteral("La base de datos está en el servidor. El archivo de este equipo quedó como copia de "
                           "resguardo."));
  // Moved once: not again.
  EXPECT_FALSE(a->cmdMoverBase->isEnabled());
  // Now this computer may finish as the server.
  vb::SaveSetting(QStringLiteral("Inicio"), QStringLiteral("PathRed"), QStringLiteral("//establo/Da_corva/"));
  ASSERT_TRUE(a->cmdTerminar->isEnabled());
  a->cmdTerminar->setValue(true);
  EXPECT_EQ(Modo_Red, 1);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Uso_En_Red")), QStringLiteral("1"));
  EXPECT_EQ(Conexion_Servidor::Leer().servidor, QStringLiteral("localhost"));
  EXPECT_EQ(Conexion_Servidor::Leer().usuario, QStringLiteral("ana"));
  EXPECT_TRUE(QFileInfo::exists(pgpass_));
  // The share path of older versions goes.
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Inicio"), QStringLiteral("PathRed")), QString());
}

TEST_F(Asistente, ChoosingClientWarnsAndCancelClosesWithNothingStored) {
  frmAsistenteConfiguracionRed* a = Abrir(1);
  a->cmdSiguiente->setValue(true);
  ScriptedDialogs d;
  // The answer to the warning decides: Cancel puts the choice back on the server and closes the
  // wizard as rejected. All of that happens within setChecked, so the checks need no wait.
  d.Expect(DialogKind::MessageBox, QStringLiteral("Ya hay una base de datos habilitada localmente"), vb::vbCancel);
  a->optCliente->setChecked(true);
  EXPECT_TRUE(a->optServidor->isChecked());
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->result(), QDialog::Rejected);
  EXPECT_EQ(Modo_Red, 1);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Uso_En_Red")), QString());
}

// Finishing alone forgets the server and its password (the user's password
// file keeps those of other servers), and remembers the user and the port
// for a later set-up.
TEST_F(Asistente, FinishingAloneForgetsTheServerAndItsPasswordButNotTheUserAndPort) {
  Conexion_Servidor::Datos guardados;
  guardados.servidor = QStringLiteral("establo");
  guardados.usuario = QStringLiteral("beto");
  guardados.puerto = 5433;
  Conexion_Servidor::Guardar(guardados);
  // A copy that differs in the machine alone, so the password file has two lines with the same
  // port, database and user; the checks below show that the line to drop is picked by the machine
  // too.
  Conexion_Servidor::Datos otro = guardados;
  otro.servidor = QStringLiteral("galpon");
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(guardados, QStringLiteral("clave de establo")));
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(otro, QStringLiteral("clave de galpon")));
  frmAsistenteConfiguracionRed* a = Abrir(2);
  a->optNoUsarEnRed->setChecked(true);
  // Working alone needs no connection test, so Terminar is enabled as soon as that is chosen.
  EXPECT_TRUE(a->cmdTerminar->isEnabled());
  a->cmdTerminar->setValue(true);
  EXPECT_EQ(Modo_Red, 0);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Uso_En_Red")), QStringLiteral("0"));
  const Conexion_Servidor::Datos leidos = Conexion_Servidor::Leer();
  EXPECT_TRUE(leidos.servidor.isEmpty());
  EXPECT_EQ(leidos.usuario, QStringLiteral("beto"));
  EXPECT_EQ(leidos.puerto, 5433);
  QFile claves(Conexion_Servidor::Archivo_Contrasenas());
  ASSERT_TRUE(claves.open(QIODevice::ReadOnly));
  const QString contenido = QString::fromUtf8(claves.readAll());
  EXPECT_FALSE(contenido.contains(QStringLiteral("clave de establo"))) << contenido.toStdString();
  EXPECT_TRUE(contenido.contains(QStringLiteral("galpon:5433:corvanelo:beto:clave de galpon"))) << contenido.toStdString();
  // A new wizard in mode 0 shows what was kept: both steps offer the same user, and the port is
  // 5433 although no server is recorded.
  a = Abrir(0);
  EXPECT_EQ(a->txtUsuarioServidor->text(), QStringLiteral("beto"));
  EXPECT_EQ(a->txtPuertoServidor->text(), QStringLiteral("5433"));
  EXPECT_EQ(a->txtUsuario->text(), QStringLiteral("beto"));
}

// Pictures of the wizard's steps and of the error window's cases, into the
// folder CORVANEL_CAPTURAS names (run under an X server to look at them).
TEST_F(Asistente, DISABLED_PicturesOfTheStepsAndTheErrorWindow) {
  const auto capturar = ventana_red::Capturar;
  frmAsistenteConfiguracionRed* a = Abrir(0);
  a->move(100, 100);
  capturar(a, QStringLiteral("asistente-0-advertencia"));
  a->cmdSiguiente->setValue(true);
  a->optUsarEnRed->setChecked(true);
  capturar(a, QStringLiteral("asistente-1-red"));
  a->cmdSiguiente->setValue(true);
  capturar(a, QStringLiteral("asistente-2-cliente-servidor"));
  a->cmdSiguiente->setValue(true);
  a->cmdComprobarServidor->setValue(true);
  capturar(a, QStringLiteral("asistente-3-servidor"));
  a->cmdSiguiente->setValue(true);
  capturar(a, QStringLiteral("asistente-4-fin-servidor"));
  // Two steps back from the last, to the choice between server and client, to go down the other
  // way in the same wizard.
  a->cmdAtras->setValue(true);
  a->cmdAtras->setValue(true);
  {
    ScriptedDialogs d;
    // Answer takes just the reply, where Expect also names the kind and the text awaited: a run
    // for pictures does not check the warning.
    d.Answer(vb::vbOK);
    a->optCliente->setChecked(true);
  }
  a->cmdSiguiente->setValue(true);
  if (servidor_->Listo()) {
    a->txtServidor->setText(Servidor_Y_Puerto());
    a->txtUsuario->setText(QStringLiteral("ana"));
    a->txtContrasena->setText(QStringLiteral("mala"));
    a->cmdProbarConexion->setValue(true);
    capturar(a, QStringLiteral("asistente-5-cliente-rechazado"));
    a->txtContrasena->setText(QStringLiteral("clave de ana"));
    a->cmdProbarConexion->setValue(true);
  }
  capturar(a, QStringLiteral("asistente-5-cliente-conectado"));
  a->hide();
  // A new window for each case, hidden after its picture, so that no case inherits the layout of
  // another or shows behind it.
  for (long cual : {frmErrorDeRed::kSinServidor, frmErrorDeRed::kSinRespuesta, frmErrorDeRed::kAccesoRechazado,
                    frmErrorDeRed::kSinBase, frmErrorDeRed::kConexionPerdida, frmErrorDeRed::kOperacionPerdida,
                    frmErrorDeRed::kBaseOcupada}) {
    frmErrorDeRed v;
    v.uCualMensaje = cual;
    v.uServer = QStringLiteral("establo");
    v.uOcupante = QStringLiteral("Corvanelo/ordene-2/4711");
    v.Form_Load();
    v.show();
    capturar(&v, QStringLiteral("error-de-red-%1").arg(cual));
    v.hide();
  }
}

}  // namespace

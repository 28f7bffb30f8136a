// The event entry window: its settings, the typification lists, the date
// box, the animal and its history, modification mode with the showing of
// stored events, and its settings window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <optional>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/ventana_espera_red.h"
#include "common/dao/network_wait.h"
#include "common/dao/server.h"
#include "common/platform/settings_store.h"
#include "common/util/globales.h"
#include "common/util/listas.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/configuracion_carga_eventos.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/frmConf_Carga_Eventos.h"
#include "corvanel/herd/frmMensaje_Rechazo.h"
#include "corvanel/registry/frmTablas.h"
#include "corvanel/model/codigos_evento.h"
#include "focus_checks.h"
#include "link_relay.h"
#include "mensajes_en_ventana.h"
#include "rebano_prueba.h"
#include "teclas_sistema.h"

using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

using prueba_rebano::Ev;
using prueba_rebano::Hace;

// While it lives, the cull notice is cancelled as soon as it shows, as by
// a press of its Cancelar.
class Cancelar_Aviso : public QObject {
 public:
  Cancelar_Aviso() { qApp->installEventFilter(this); }
  ~Cancelar_Aviso() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* objeto, QEvent* e) override {
    if (auto* aviso = qobject_cast<frmMensaje_Rechazo*>(objeto); aviso && e->type() == QEvent::Show)
      QMetaObject::invokeMethod(aviso, [aviso] { aviso->cmdCancelar_Click(); }, Qt::QueuedConnection);
    return false;
  }
};

// The working database on the test server reached through a relay whose
// link a test loses, the program's wait window and a handler that tries a
// server that does not answer again: all put back as it goes.
class Base_Por_Un_Enlace {
 public:
  Base_Por_Un_Enlace() : directo_(prueba_bases::Base_Servidor_Actual->Servidor()), enlace_(directo_.port) {
    EXPECT_NE(enlace_.port(), 0);
    // As over a network (over TCP the test server asks for its password).
    dao::ServerAddress lejos = enlace_.Address(directo_);
    lejos.password = qEnvironmentVariable("CORVANEL_TEST_PGPASSWORD");
    Base_Datos.Close();
    Base_Datos = dao::DefaultWorkspace().OpenServerDatabase(lejos);
    dao::SetSilentLinkMs(1000);
    frmEspera_Red::Instalar();
  }
  ~Base_Por_Un_Enlace() {
    dao::SetWaitWindowMaker(std::move(ventana_));
    dao::SetConnectionTroubleHandler(std::move(problema_));
    dao::SetSilentLinkMs(15000);
  }
  Base_Por_Un_Enlace(const Base_Por_Un_Enlace&) = delete;
  Base_Por_Un_Enlace& operator=(const Base_Por_Un_Enlace&) = delete;

  // A way the link loses what it carries, and how it comes back (a
  // restarted server answers again).
  struct Perdida {
    const char* que;
    std::function<void()> perder, volver;
  };
  std::vector<Perdida> Perdidas() {
    return {{"server restart (links cut, no answer for a while)",
             [this] {
               enlace_.Cut();
               enlace_.Freeze(true);
             },
             [this] { enlace_.Freeze(false); }},
            {"link that swallows what passes, the server silent a while",
             [this] {
               enlace_.BlackHoleExisting();
               enlace_.Freeze(true);
             },
             [this] { enlace_.Freeze(false); }}};
  }

 private:
  dao::ServerAddress directo_;
  testing_support::LinkRelay enlace_;
  dao::WaitWindowMaker ventana_ = dao::SetWaitWindowMaker({});
  dao::ConnectionTroubleHandler problema_ = dao::SetConnectionTroubleHandler(
      [](const dao::ConnectionTrouble& t) { return t.kind == dao::ConnectionTrouble::NotAnswering; });
};

class CargaEventos : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    vb::DeleteSetting(carga_eventos::kSeccion_Config);
    CL_Rutinas::Cargar_Palabras_Tambo();
    Cargar_Catalogos();
    RP_Corriente.clear();
  }
  void TearDown() override {
    ventana.reset();
    Tambo_Stock_Semen = false;
    vb::DeleteSetting(carga_eventos::kSeccion_Config);
    RP_Corriente.clear();
    Rebano::TearDown();
  }
  void Abrir() {
    Abrir_Organizacion();
    Cargar();
    ventana = std::make_unique<frmCarga_Eventos>();
  }
  // The farm draws semen from tank 3, which holds bull 777 ("PEPE", 5
  // straws) and bull 888 (none left).
  static void Termo_Con_Stock() {
    Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 3, 'T')"));
    Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = 3"));
    Ejecutar(QStringLiteral("INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Cantidad_Stock, Apodo) "
                            "VALUES (1, 1, 3, 777, 5, 'PEPE'), (1, 1, 3, 888, 0, NULL)"));
    Tambo_Stock_Semen = true;
  }
  void Elegir_Evento(int codigo) {
    for (int p = 0; p < ventana->lstEvento->count(); ++p)
      if (ventana->lstEvento->item(p)->data(Qt::UserRole).toInt() == codigo) ventana->lstEvento->setCurrentRow(p);
    ASSERT_EQ(ventana->Codigo_Evento(), codigo);
  }
  static QList<int> Codigos(const QComboBox* lista) {
    QList<int> c;
    for (int i = 0; i < lista->count(); ++i) c << lista->itemData(i).toInt();
    std::sort(c.begin(), c.end());
    return c;
  }
  // Enters modification mode on the animal and shows the stored event.
  void Mostrar(const QString& rp, qint32 n) {
    ventana->RP->setText(rp);
    ventana->chkModificar->setChecked(true);
    ventana->Grilla_Historia->setRow(ventana->Buscar_Fila_Evento(n));
  }

  // Runs `accion` on the next modal window once it shows.
  static void Al_Mostrarse(const std::function<void(QWidget&)>& accion) {
    QTimer::singleShot(50, [accion] {
      if (QWidget* w = QApplication::activeModalWidget()) accion(*w);
    });
  }

  // The window shown and active.
  void Mostrar_Activa() {
    ventana->show();
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
  }
  // The focus in `campo`, the checks of the field it left run.
  void Enfocar(QWidget* campo) {
    ASSERT_TRUE(campo);
    campo->setFocus();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return campo->hasFocus(); }));
    ASSERT_TRUE(testing_support::WaitForFocusChecks(*ventana));
  }
  static qint64 Eventos_Guardados() {
    return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toLongLong();
  }

  // The ways of starting a save: Aceptar pressed with the mouse, or its
  // access key Alt+A, from the field that has the focus; Enter or Space on
  // Aceptar itself.
  enum class Forma { Raton, AltA, Enter, Espacio };
  static std::string Nombre(Forma f) {
    switch (f) {
      case Forma::Raton: return "mouse";
      case Forma::AltA: return "Alt+A";
      case Forma::Enter: return "Enter";
      case Forma::Espacio: return "Space";
    }
    return {};
  }
  // Starts the save the way `f`; it is refused with `mensaje`, shown as a
  // real window. Once the window is active again and the checks of the
  // field left have run, the focus is in `foco`, and nothing was written.
  void Guardar_Rechazado(Forma f, const QString& mensaje, const char* foco) {
    const qint64 guardados = Eventos_Guardados();
    // The entry control the window recorded after its last activation (its
    // timer's), as when the user began in RP.
    ventana->Control_Foco = ventana->RP;
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, mensaje, vb::vbOK);
    {
      testing_support::MessageWindows mensajes;
      switch (f) {
        case Forma::Raton: QTest::mouseClick(ventana->cmdAceptar, Qt::LeftButton); break;
        case Forma::AltA: QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier); break;
        case Forma::Enter: QTest::keyClick(ventana->cmdAceptar, Qt::Key_Return); break;
        case Forma::Espacio: QTest::keyClick(ventana->cmdAceptar, Qt::Key_Space); break;
      }
      ASSERT_EQ(mensajes.Shown().size(), 1);
    }
    ASSERT_TRUE(testing_support::WaitUntil([&] { return ventana->isActiveWindow(); }));
    ASSERT_TRUE(testing_support::WaitForFocusChecks(*ventana));
    EXPECT_EQ(dialogos.Seen().size(), 1u);
    const QWidget* w = QApplication::focusWidget();
    EXPECT_EQ((w ? w->objectName() : QString()).toStdString(), foco);
    EXPECT_EQ(Eventos_Guardados(), guardados);
  }

  // A key as the user types it, typed as the window system gives keys: to
  // the window with the keyboard, whichever it is at that moment; false
  // when no window has it.
  struct Tecla {
    Qt::Key tecla;
    Qt::KeyboardModifiers con = Qt::NoModifier;
    Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) : tecla(k), con(m) {}  // NOLINT: a key is a Tecla
  };
  static bool Teclear(const Tecla& t) { return testing_support::TypeKey(t.tecla, t.con); }
  // The keys of a text of digits.
  static QList<Tecla> Digitos(const QString& texto) {
    QList<Tecla> teclas;
    for (const QChar c : texto) teclas << Tecla(static_cast<Qt::Key>(Qt::Key_0 + c.digitValue()));
    return teclas;
  }
  static frmEspera_Red* Ventana_Espera() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<frmEspera_Red*>(w); v && v->isVisible()) return v;
    return nullptr;
  }
  // What Teclear_Durante_La_Espera typed: how many keys before the wait
  // window showed and how many with it; whether every key was typed during
  // the wait.
  struct Tecleo {
    int antes = 0, con_la_ventana = 0;
    bool todas = false;
  };
  // Types `primera`, whose handling waits on the network, and while it
  // waits the keys of `resto`, 150 ms apart (from the moment the wait
  // window shows, with `tras_la_ventana`), as a user goes on typing; once
  // the last is typed, `volver` (the link back). Returns once the handling
  // of the first key is over.
  static Tecleo Teclear_Durante_La_Espera(Tecla primera, QList<Tecla> resto, const std::function<void()>& volver,
                                          bool tras_la_ventana = false) {
    Tecleo tecleo;
    // The first key's handling is under way while its key is being typed.
    bool esperando = false;
    QTimer siguientes;  // the test's own: no parent
    QObject::connect(&siguientes, &QTimer::timeout, [&] {
      if (!esperando || resto.isEmpty() || (tras_la_ventana && !Ventana_Espera())) return;
      // The wait window just shown takes the keyboard a moment later; until
      // then the window below takes nothing (Qt drops what a modal window
      // holds from it): the key comes at the next turn.
      if (frmEspera_Red* v = Ventana_Espera(); v && QGuiApplication::focusWindow() != v->windowHandle()) return;
      (Ventana_Espera() ? tecleo.con_la_ventana : tecleo.antes) += 1;
      EXPECT_TRUE(Teclear(resto.takeFirst()));
      if (resto.isEmpty()) volver();
    });
    QTimer inicio;  // the test's own: no parent
    inicio.setSingleShot(true);
    QObject::connect(&inicio, &QTimer::timeout, [&] {
      siguientes.start(150);
      esperando = true;
      EXPECT_TRUE(Teclear(primera));
      esperando = false;
    });
    inicio.start(0);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !inicio.isActive() && !esperando; }, 60000));
    siguientes.stop();
    tecleo.todas = resto.isEmpty();
    return tecleo;
  }

  std::unique_ptr<frmCarga_Eventos> ventana;
};

// ---- The animal.

// The RP box takes five characters typed; the current animal stored with a
// longer RP (an import's) is put in it whole, itself and not the animal of
// its first five.
TEST_F(CargaEventos, TheCurrentAnimalWhoseStoredRPIsLongerThanTheBoxTakesIsPutInItWhole) {
  Animal_De(QStringLiteral("12345"), 900);
  Animal_De(QStringLiteral("123456"), 900);
  RP_Corriente = QStringLiteral("123456");
  Abrir();
  EXPECT_EQ(ventana->RP->text(), "123456");
  EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), "123456");
}

// On a server reached through a link that loses what it carried (cut and
// silent a while, as when the server restarts, or swallowing what passes):
// the first key
// typed in the RP box starts a wait to find the animal; the keys the user
// goes on typing at 150 ms a key, through the window system (into the
// event entry before the wait window shows, into the wait window after),
// reach the RP box in order once the wait is over, so the animal loaded is
// the one typed whole (8108), never the one of its first digit (8).
TEST_F(CargaEventos, KeysTypedDuringAWaitThroughTheLinkEndInTheRPBoxWhole) {
  if (!prueba_bases::Base_Servidor_Actual) GTEST_SKIP() << "la espera de la red es cosa del servidor";
  Animal_De(QStringLiteral("8"), 900);
  Animal_De(QStringLiteral("8108"), 900);
  Ev servicio{QStringLiteral("8108"), Hace(40), 2};
  servicio.toro = 123;
  Agregar(servicio);
  Base_Por_Un_Enlace enlace;
  if (HasFatalFailure()) return;
  for (const Base_Por_Un_Enlace::Perdida& c : enlace.Perdidas()) {
    SCOPED_TRACE(c.que);
    Abrir();
    Mostrar_Activa();
    Enfocar(ventana->RP);
    ASSERT_TRUE(ventana->RP->text().isEmpty());
    QStringList textos;
    QObject::connect(ventana->RP, &QLineEdit::textChanged, [&](const QString& t) { textos << t; });
    c.perder();
    const Tecleo tecleo = Teclear_Durante_La_Espera(Qt::Key_8, {Qt::Key_1, Qt::Key_0, Qt::Key_8}, c.volver);
    // Every key was typed during the wait, the last ones into its window.
    EXPECT_TRUE(tecleo.todas);
    EXPECT_GE(tecleo.con_la_ventana, 1);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return ventana->RP->text() == QStringLiteral("8108"); }, 10000))
        << ventana->RP->text().toStdString();
    EXPECT_EQ(textos, (QStringList{"8", "81", "810", "8108"}));
    EXPECT_EQ(RP_Corriente, QStringLiteral("8108"));
    EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), QStringLiteral("8108"));
    EXPECT_EQ(ventana->Grilla_Historia->Rows(), 2);
    EXPECT_NE(ventana->Barra_Estado->currentMessage(), QStringLiteral("No registra eventos"));
    std::printf("%s: %d teclas antes de la ventana de espera, %d con ella\n", c.que, tecleo.antes,
                tecleo.con_la_ventana);
    ventana.reset();
    RP_Corriente.clear();
  }
}

// On a server whose link is lost (a restart, a black hole) while the first
// key typed in the RP box waits for the animal's search, what the user goes
// on typing is delivered once the wait is over, in order, each key where
// the focus is as it is delivered, as if typed then: the RP box keeps its
// caret (what is typed after the wait adds to it, never replaces it), a
// held Enter or Tab moves on to the date box before the next keys, and
// Enter or the access key of Aceptar typed before the wait window shows
// acts after the wait, not in its middle and not never.
TEST_F(CargaEventos, KeysTypedDuringAWaitGoWhereTheFocusIsOnceItIsOver) {
  if (!prueba_bases::Base_Servidor_Actual) GTEST_SKIP() << "la espera de la red es cosa del servidor";
  // The animal of a first key is read from the server (its history).
  for (const char* rp : {"1", "8", "8108"}) Animal_De(QString::fromLatin1(rp), 900);
  const QString dia = Hace(2).toString(QStringLiteral("ddMMyy"));
  const QString fecha = Hace(2).toString(QStringLiteral("dd/MM/yy"));
  const Tecla alt_a(Qt::Key_A, Qt::AltModifier);
  const struct Caso {
    const char* que;
    Tecla primera;
    QList<Tecla> durante, despues;  // typed during the wait, and once it is over
    bool con_fecha;                 // the date typed before
    const char* rp;                 // the RP box at the end
    const char* guardado;           // the RP of the Celo stored, none: nothing stored
  } casos[] = {
      {"18 (the 8 into the wait window), 15 after the wait", Qt::Key_1, {Qt::Key_8}, {Qt::Key_1, Qt::Key_5}, false, "1815", ""},
      // (The picker's button and the RP's keep box come between the RP box
      // and the date box.)
      {"8108, Enter, Tab, Tab, the date, Alt+A", Qt::Key_8,
       Digitos(QStringLiteral("108")) << Qt::Key_Return << Qt::Key_Tab << Qt::Key_Tab << Digitos(dia) << alt_a, {},
       false, "", "8108"},
      {"8108, Tab, Tab, Tab, the date, Alt+A", Qt::Key_8,
       Digitos(QStringLiteral("108")) << Qt::Key_Tab << Qt::Key_Tab << Qt::Key_Tab << Digitos(dia) << alt_a, {}, false,
       "", "8108"},
      {"8, Enter before the wait window, Tab, Tab, the date, Alt+A", Qt::Key_8,
       QList<Tecla>{Qt::Key_Return, Qt::Key_Tab, Qt::Key_Tab} << Digitos(dia) << alt_a, {}, false, "", "8"},
      {"8, Alt+A before the wait window", Qt::Key_8, {alt_a}, {}, true, "", "8"},
  };
  Base_Por_Un_Enlace enlace;
  if (HasFatalFailure()) return;
  for (const Base_Por_Un_Enlace::Perdida& perdida : enlace.Perdidas()) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(perdida.que) + ": " + c.que);
      Ejecutar(QStringLiteral("DELETE FROM Eventos"));
      Abrir();
      Mostrar_Activa();
      Elegir_Evento(Codigo_Evento::Celo);
      if (c.con_fecha) ventana->txtFecha_Evento->SetText(fecha);
      Enfocar(ventana->RP);
      if (HasFatalFailure()) return;
      // The entry control the window recorded (its timer's), as when the
      // user has been in RP a while.
      ventana->Control_Foco = ventana->RP;
      ScriptedDialogs ninguno;
      perdida.perder();
      const bool tras_la_ventana = !c.despues.isEmpty();
      const Tecleo tecleo = Teclear_Durante_La_Espera(c.primera, c.durante, perdida.volver, tras_la_ventana);
      EXPECT_TRUE(tecleo.todas);
      if (c.durante.size() > 1 || tras_la_ventana) {
        EXPECT_GE(tecleo.con_la_ventana, 1);
      } else {
        EXPECT_GE(tecleo.antes, 1);
      }
      if (!c.despues.isEmpty()) {
        // Every key typed meanwhile is in, the window active again.
        const QString tecleado = QStringLiteral("18");
        ASSERT_TRUE(testing_support::WaitUntil(
            [&] { return ventana->RP->text() == tecleado && ventana->isActiveWindow() && ventana->RP->hasFocus(); },
            10000))
            << ventana->RP->text().toStdString();
        EXPECT_FALSE(ventana->RP->hasSelectedText()) << ventana->RP->selectedText().toStdString();
        EXPECT_EQ(ventana->RP->cursorPosition(), 2);
        for (const Tecla& t : c.despues) EXPECT_TRUE(Teclear(t));
        EXPECT_EQ(ventana->RP->text().toStdString(), c.rp);
      }
      const QString guardado = QString::fromLatin1(c.guardado);
      if (!guardado.isEmpty()) {
        EXPECT_TRUE(testing_support::WaitUntil([] { return Eventos_Guardados() > 0; }, 10000));
        EXPECT_EQ(Base_Datos
                      .Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Cod_Evento = 3 AND RP = ? AND "
                                             "Fecha_Evento = ?"),
                              {guardado, prueba_rebano::Valor(Hace(2))})
                      .toInt(),
                  1);
      }
      // Nothing more comes.
      EXPECT_TRUE(testing_support::WaitForFocusChecks(*ventana));
      EXPECT_EQ(Eventos_Guardados(), guardado.isEmpty() ? 0 : 1);
      EXPECT_EQ(ninguno.Seen().size(), 0u);
      ventana.reset();
      RP_Corriente.clear();
    }
  }
}

// ---- Settings.

// Every event type's name shows whole in the list ("Indicación especial"
// is the widest): where the list has no room, it takes smaller letters.
TEST_F(CargaEventos, EveryEventTypeShowsWholeInTheList) {
  Abrir();
  ventana->show();
  ASSERT_EQ(ventana->lstEvento->count(), 13);
  for (const controls::ClippedText& t : controls::FindClippedTexts(*ventana))
    EXPECT_NE(t.source, ventana->lstEvento) << controls::DescribeClippedTexts({t}).toStdString();
}

TEST_F(CargaEventos, WithoutStoredSettingsEverythingIsOnAndKeepModeIsTwo) {
  Abrir();
  EXPECT_TRUE(ventana->Historia_SiNo);
  EXPECT_TRUE(ventana->Permitir_Modificar_Eventos_SiNo);
  EXPECT_TRUE(ventana->Editar_Tablas_SiNo);
  EXPECT_TRUE(ventana->PermitirMantenerDatos);
  EXPECT_TRUE(ventana->Avisar_Stock_Toro);
  EXPECT_TRUE(ventana->Mostrar_Mensaje_Rechazo);
  EXPECT_EQ(ventana->Modo_Mantener_Datos, 2);
  Ejecutar(QStringLiteral("UPDATE Tambos SET Cargar_Comentario_SiNo = 1, Cargar_Responsable_SiNo = 1"));
  CL_Rutinas::Abrir_Tambos();
  ventana->Leer_Configuracion_Carga();
  frmConf_Carga_Eventos conf(*ventana);
  for (QCheckBox* c : {conf.Historia, conf.Permitir_Modificar_Eventos, conf.Editar_Tablas, conf.chkMantenerDatos,
                       conf.Cargar_Comentario, conf.Cargar_Responsable, conf.Avisar_Toro, conf.Predeterminar_SiNo})
    EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
  EXPECT_TRUE(conf.Mantener_Datos_Todos->isChecked());
}

TEST_F(CargaEventos, StoredValuesReadByTheirOwnRule) {
  struct Caso {
    const char* clave;
    const char* valor;
    bool esperado;
  };
  const Caso casos[] = {
      {"Permitir_Mantener_Datos", "2", false}, {"Avisar_Stock_Toro", "2", false},
      {"Mensaje_Rechazo_SiNo", "2", false},    {"Historia_SiNo", "2", true},
      {"Permitir_Modificar_Eventos_SiNo", "2", true}, {"Editar_Tablas_SiNo", "2", true},
      {"Historia_SiNo", "0", false},           {"Permitir_Mantener_Datos", "abc", true},
      {"Historia_SiNo", "x", true},
  };
  for (const Caso& c : casos) {
    vb::DeleteSetting(carga_eventos::kSeccion_Config);
    vb::SaveSetting(carga_eventos::kSeccion_Config, QString::fromLatin1(c.clave), QString::fromLatin1(c.valor));
    const carga_eventos::Configuracion k = carga_eventos::Leer_Configuracion();
    const QString clave = QString::fromLatin1(c.clave);
    bool leido = clave == "Permitir_Mantener_Datos" ? k.PermitirMantenerDatos
                 : clave == "Avisar_Stock_Toro"     ? k.Avisar_Stock_Toro
                 : clave == "Mensaje_Rechazo_SiNo"  ? k.Mostrar_Mensaje_Rechazo
                 : clave == "Historia_SiNo"         ? k.Historia_SiNo
                 : clave == "Editar_Tablas_SiNo"    ? k.Editar_Tablas_SiNo
                                                    : k.Permitir_Modificar_Eventos_SiNo;
    EXPECT_EQ(leido, c.esperado) << c.clave << "=" << c.valor;
  }
  vb::SaveSetting(carga_eventos::kSeccion_Config, QStringLiteral("Modo_Mantener_Datos"), QStringLiteral("z"));
  EXPECT_EQ(carga_eventos::Leer_Configuracion().Modo_Mantener_Datos, 2);
}

TEST_F(CargaEventos, TheSettingsWindowWritesOnlyWithPredeterminar) {
  Abrir();
  {
    frmConf_Carga_Eventos conf(*ventana);
    conf.Predeterminar_SiNo->setChecked(false);
    conf.Historia->setChecked(false);
    conf.Cargar_Comentario->setChecked(true);
    conf.cmdAceptar_Click();
    EXPECT_TRUE(conf.Aceptado);
    EXPECT_FALSE(conf.uHuboCambiosTablaTambos);
  }
  EXPECT_FALSE(ventana->Historia_SiNo);
  EXPECT_TRUE(ventana->Permitir_Modificar_Eventos_SiNo);  // left as it was with the history off
  EXPECT_TRUE(ventana->Cargar_Comentario_SiNo);
  EXPECT_TRUE(vb::GetAllSettings(carga_eventos::kSeccion_Config).isEmpty());
  {
    frmConf_Carga_Eventos conf(*ventana);
    conf.chkMantenerDatos->setChecked(false);
    conf.cmdAceptar_Click();
    EXPECT_TRUE(conf.uHuboCambiosTablaTambos);
  }
  EXPECT_EQ(vb::GetSetting(carga_eventos::kSeccion_Config, QStringLiteral("Historia_SiNo")), "0");
  EXPECT_EQ(vb::GetSetting(carga_eventos::kSeccion_Config, QStringLiteral("Permitir_Mantener_Datos")), "0");
  EXPECT_EQ(vb::GetSetting(carga_eventos::kSeccion_Config, QStringLiteral("Permitir_Modificar_Eventos_SiNo"), "-"), "-");
  EXPECT_EQ(vb::GetSetting(carga_eventos::kSeccion_Config, QStringLiteral("Modo_Mantener_Datos"), "-"), "-");
  dao::Recordset t = conjuntos::Abrir(QStringLiteral("SELECT Cargar_Comentario_SiNo FROM Tambos"));
  EXPECT_TRUE(t.BoolValue(0));
}

TEST_F(CargaEventos, AFarmRowThatKeepsFailingIsReportedOnceAndNotAccepted) {
  Abrir();
  Funciones::Espera_Reintento_Ms = 0;
  // A conflicting row written by the trigger stands for one another user
  // added meanwhile.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("falla"),
                                       QStringLiteral("BEFORE UPDATE ON Tambos"), {},
                                       testing_support::Rechazo::Duplicado);
  {
    frmConf_Carga_Eventos conf(*ventana);
    conf.Cargar_Comentario->setChecked(!ventana->Cargar_Comentario_SiNo);
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El Registro ya fue dado de alta por otro usuario"), vb::vbOK);
    conf.cmdAceptar_Click();
    EXPECT_FALSE(conf.Aceptado);
    EXPECT_FALSE(conf.uHuboCambiosTablaTambos);
    EXPECT_EQ(conf.result(), QDialog::Rejected);
  }
  testing_support::Quitar_Rechazo(Base_Datos, QStringLiteral("falla"), QStringLiteral("Tambos"));
  Funciones::Espera_Reintento_Ms = 20;
  EXPECT_FALSE(Rs_Tambos.BoolValue(Rs_Tambos.FieldIndex(QStringLiteral("Cargar_Comentario_SiNo"))));
}

// ---- Event types and typification lists.

TEST_F(CargaEventos, TwinFemalesOfferOnlyTwinStatesAndDropAStateChosenBefore) {
  Abrir();
  Elegir_Evento(0);
  QComboBox* sexo = ventana->cmbTabla[0];
  QComboBox* estado = ventana->cmbTabla[2];
  ASSERT_TRUE(Funciones::Seleccionar_Item_Por_ItemData(estado, 2));
  ASSERT_EQ(estado->currentData().toInt(), 2);
  ASSERT_TRUE(Funciones::Seleccionar_Item_Por_ItemData(sexo, 2));
  EXPECT_EQ(Codigos(estado), (QList<int>{-1, 0, 3, 4, 5}));
  EXPECT_EQ(estado->currentIndex(), -1);
  EXPECT_EQ(estado->itemText(estado->count() - 1), " ");
  // Two females alive: both calf boxes; one dead of two: only the first.
  Funciones::Seleccionar_Item_Por_ItemData(estado, 3);
  EXPECT_TRUE(ventana->RP_Cria[0]->isEnabled());
  EXPECT_TRUE(ventana->RP_Cria[1]->isEnabled());
  Funciones::Seleccionar_Item_Por_ItemData(estado, 5);
  EXPECT_TRUE(ventana->RP_Cria[0]->isEnabled());
  EXPECT_FALSE(ventana->RP_Cria[1]->isEnabled());
  // A single female: states 0, 1 and 2.
  Funciones::Seleccionar_Item_Por_ItemData(sexo, 5);
  EXPECT_EQ(Codigos(estado), (QList<int>{-1, 0, 1, 2}));
}

TEST_F(CargaEventos, TheBlankEntryMeansNoCodeAndDependentListsFollow) {
  Abrir();
  Elegir_Evento(12);
  EXPECT_FALSE(ventana->cmbTabla[1]->isEnabled());
  EXPECT_FALSE(ventana->lblTabla2[1]->isHidden());
  ventana->cmbTabla[0]->setCurrentIndex(0);
  EXPECT_TRUE(ventana->cmbTabla[1]->isEnabled());
  ventana->cmbTabla[0]->setCurrentIndex(ventana->cmbTabla[0]->count() - 1);
  EXPECT_EQ(ventana->cmbTabla[0]->currentIndex(), -1);
  EXPECT_FALSE(ventana->cmbTabla[1]->isEnabled());
  EXPECT_TRUE(ventana->cmbTabla[2]->isHidden());
}

TEST_F(CargaEventos, ModeTwoPutsAKeptListBackForItsEventType) {
  Abrir();
  Elegir_Evento(12);
  ventana->chkM_Tabla[0]->setChecked(true);
  ventana->chkM_MouseUp(ventana->chkM_Tabla[0]);
  ventana->cmbTabla[0]->setCurrentIndex(1);
  const int codigo = ventana->cmbTabla[0]->currentData().toInt();
  Elegir_Evento(3);
  EXPECT_FALSE(ventana->chkM_Tabla[0]->isChecked());
  Elegir_Evento(12);
  EXPECT_TRUE(ventana->chkM_Tabla[0]->isChecked());
  EXPECT_EQ(ventana->cmbTabla[0]->currentData().toInt(), codigo);
}

// ---- The date box.

TEST_F(CargaEventos, TheDateBoxCompletesRefusesAndWarnsOnce) {
  Abrir();
  ventana->show();
  ventana->txtFecha_Evento->setFocus();
  ventana->txtFecha_Evento->setCursorPosition(0);
  QTest::keyClick(ventana->txtFecha_Evento, Qt::Key_5);
  EXPECT_EQ(ventana->txtFecha_Evento->Text(), "05/__/__");
  ventana->txtFecha_Evento->Clear();
  ventana->txtFecha_Evento->setCursorPosition(0);
  QTest::keyClicks(ventana->txtFecha_Evento, QStringLiteral("34"));
  EXPECT_EQ(ventana->txtFecha_Evento->Text(), "3_/__/__");
  ventana->txtFecha_Evento->SetText(QStringLiteral("12/__/__"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No ingresó una fecha válida"), vb::vbOK);
    ventana->txtFecha_Evento_LostFocus();
  }
  EXPECT_EQ(ventana->txtFecha_Evento->Text(), "12/00/00");
  ventana->txtFecha_Evento_LostFocus();
  EXPECT_EQ(ventana->txtFecha_Evento->Text(), "__/__/__");
}

// ---- The animal and its history.

TEST_F(CargaEventos, ASoldAnimalIsRefusedUnlessModifying) {
  Animal_De(QStringLiteral("V1"), 900);
  Agregar(Ev{QStringLiteral("V1"), Hace(30), 2});
  Agregar(Ev{QStringLiteral("V1"), Hace(10), 9});
  Abrir();
  ventana->RP->setText(QStringLiteral("V1"));
  EXPECT_EQ(ventana->Barra_Estado->currentMessage(), "Vendida");
  EXPECT_FALSE(ventana->Barra_Estado->isHidden());
  EXPECT_FALSE(ventana->chkModificar->isHidden());
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Ese animal ha sido descartado"), vb::vbOK);
    ventana->RP_LostFocus();
  }
  EXPECT_EQ(ventana->Tag_RP, "1");
  ventana->chkModificar->setChecked(true);
  {
    ScriptedDialogs ninguno;
    ventana->RP_LostFocus();
  }
  EXPECT_EQ(ventana->Tag_RP, "");
  EXPECT_EQ(ventana->Grilla_Historia->BackColor(), 0xE0FCFFu);
  EXPECT_GE(ventana->Grilla_Historia->Rows(), 3);
}

// Events another computer wrote after the window opened the farm's events:
// the history shows them, so an animal whose only event that is has events
// (no "No registra eventos", modification offered) and one whose events
// that computer deleted has none; picked for a change, an event that
// computer wrote or changed is shown as stored.
TEST_F(CargaEventos, AnotherComputersEventsAreShownAndPickedForAChangeAsStored) {
  Animal_De(QStringLiteral("M1"), 1200);
  Animal_De(QStringLiteral("M2"), 1200);
  Animal_De(QStringLiteral("M3"), 1200);
  Ev servicio{QStringLiteral("M2"), Hace(50), 2};
  servicio.toro = 111;
  const qint32 cambiado = Agregar(servicio);
  Agregar(Ev{QStringLiteral("M3"), Hace(50), 3});
  Abrir();
  ventana->RP->setText(QStringLiteral("M1"));
  ASSERT_EQ(ventana->Barra_Estado->currentMessage(), "No registra eventos");

  qint64 nuevo = 0;
  {
    dao::Database otra = Conexion();
    otra.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                                "HBA_Toro) VALUES (1, 1, 1, 'M1', ?, 2, 321)"),
                 {prueba_rebano::Valor(Hace(20))});
    nuevo = otra.LastInsertId();
    otra.Execute(QStringLiteral("UPDATE Eventos SET HBA_Toro = 654 WHERE N_Evento = ?"), {cambiado});
    otra.Execute(QStringLiteral("DELETE FROM Eventos WHERE RP = 'M3'"));
    otra.Close();
  }
  testing_support::Esperar_Cambios_De_Otro();
  ASSERT_FALSE(CL_Rutinas::Eventos_Al_Dia());

  const struct {
    const char* rp;
    int filas;
    const char* estado;
  } casos[] = {{"M3", 1, "No registra eventos"}, {"M1", 2, ""}, {"M2", 2, ""}};
  for (const auto& c : casos) {
    ventana->RP->setText(QString::fromLatin1(c.rp));
    EXPECT_EQ(ventana->Grilla_Historia->Rows(), c.filas) << c.rp;
    EXPECT_EQ(ventana->Barra_Estado->currentMessage(), QString::fromLatin1(c.estado)) << c.rp;
    EXPECT_EQ(ventana->chkModificar->isHidden(), c.filas == 1) << c.rp;
  }
  Mostrar(QStringLiteral("M1"), static_cast<qint32>(nuevo));
  EXPECT_FALSE(ventana->Contenedor_Principal->isHidden());
  EXPECT_EQ(ventana->HBA_Toro->text(), QStringLiteral("321"));
  ventana->chkModificar->setChecked(false);
  Mostrar(QStringLiteral("M2"), cambiado);
  EXPECT_FALSE(ventana->Contenedor_Principal->isHidden());
  EXPECT_EQ(ventana->HBA_Toro->text(), QStringLiteral("654"));
}

TEST_F(CargaEventos, AnApostropheInTheRpFindsNothing) {
  Animal_De(QStringLiteral("A1"), 900);
  Abrir();
  ventana->RP->setText(QStringLiteral("A'1"));
  EXPECT_FALSE(ventana->cmdMas_Datos->isEnabled());
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No ingresó un RP válido"), vb::vbOK);
  ventana->RP_LostFocus();
}

// ---- Stored events.

TEST_F(CargaEventos, AStoredCalvingAndServiceShowUnknownMarks) {
  Animal_De(QStringLiteral("M1"), 1200);
  Ev parto{QStringLiteral("M1"), Hace(100), 0};
  parto.c1 = 2;
  parto.c3 = 3;
  const qint32 n_parto = Agregar(parto);
  Ev cinco = parto;
  cinco.fecha = Hace(400);
  cinco.c1 = 5;
  const qint32 n_cinco = Agregar(cinco);
  Ev servicio{QStringLiteral("M1"), Hace(50), 2};
  servicio.toro = -1;
  const qint32 n_servicio = Agregar(servicio);
  Ev cero = servicio;
  cero.fecha = Hace(40);
  cero.toro = 0;
  cero.inseminador = 0;
  const qint32 n_cero = Agregar(cero);
  Abrir();
  Mostrar(QStringLiteral("M1"), n_parto);
  EXPECT_EQ(ventana->RP_Cria[0]->text(), "??");
  EXPECT_EQ(ventana->RP_Cria[1]->text(), "??");
  EXPECT_TRUE(ventana->RP_Cria[0]->isEnabled());
  EXPECT_TRUE(ventana->RP_Cria[1]->isEnabled());
  EXPECT_FALSE(ventana->Contenedor_Principal->isHidden());
  EXPECT_FALSE(ventana->cmdAceptar->isEnabled());
  ventana->Grilla_Historia->setRow(ventana->Buscar_Fila_Evento(n_cinco));
  EXPECT_EQ(ventana->RP_Cria[0]->text(), "??");
  EXPECT_FALSE(ventana->RP_Cria[1]->isEnabled());
  ventana->Grilla_Historia->setRow(ventana->Buscar_Fila_Evento(n_servicio));
  EXPECT_EQ(ventana->HBA_Toro->text(), "??");
  EXPECT_EQ(ventana->Ultimo_Toro, "??");
  {
    // The farm has no inseminator: a stored 0 is none of its list.
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No se encontró el Inseminador"), vb::vbOK);
    ventana->Grilla_Historia->setRow(ventana->Buscar_Fila_Evento(n_cero));
  }
  EXPECT_EQ(ventana->HBA_Toro->text(), "??");
  EXPECT_EQ(ventana->cmbSeleccionInseminador->currentIndex(), -1);
  // Leaving modification mode gives the keep settings back.
  ventana->chkModificar->setChecked(false);
  EXPECT_EQ(ventana->chkModificar->text(), "Modifica&r");
  EXPECT_FALSE(ventana->lstEvento->isHidden());
  EXPECT_EQ(ventana->lstEvento->currentRow(), -1);
}

TEST_F(CargaEventos, AnEventThatCannotBeShownIsReportedAndModificationStays) {
  Animal_De(QStringLiteral("M1"), 1200);
  const qint32 n = Agregar(Ev{QStringLiteral("M1"), Hace(50), 2});
  Agregar(Ev{QStringLiteral("M1"), Hace(40), 3});
  Abrir();
  ventana->RP->setText(QStringLiteral("M1"));
  ventana->chkModificar->setChecked(true);
  const int fila = ventana->Buscar_Fila_Evento(n);
  Ejecutar(QStringLiteral("DELETE FROM Eventos WHERE N_Evento = ?"), {n});
  CL_Rutinas::Abrir_Eventos(false, false);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("3167"), vb::vbOK);
    ventana->Grilla_Historia->setRow(fila);
  }
  EXPECT_TRUE(ventana->Modificando_Evento);
  EXPECT_TRUE(ventana->Contenedor_Principal->isHidden());
  EXPECT_EQ(ventana->Fila_Resaltada, 0);
  EXPECT_EQ(testing_support::ErrorOf([&] { ventana->Buscar_Fila_Evento(999999); }), 377);
  EXPECT_EQ(testing_support::ErrorOf([&] { ventana->Seleccionar_Tipo_Evento(4242); }), 378);
}

TEST_F(CargaEventos, ThePresentationFromTheEventListReportsAMissingRow) {
  Animal_De(QStringLiteral("M1"), 1200);
  Agregar(Ev{QStringLiteral("M1"), Hace(50), 2});
  Abrir();
  ventana->Desde_frmEventos = true;
  ventana->Presentar_Evento = true;
  ventana->RP_Desde_Eventos = QStringLiteral("M1");
  ventana->N_Evento_Desde_Eventos = 999999;
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("377"), vb::vbOK);
  ventana->Form_Activate();
  EXPECT_TRUE(ventana->Modificando_Evento);
  EXPECT_FALSE(ventana->RP->isEnabled());
}

// ---- Persons.

// Both persons' lists end with the blank entry, number 0: chosen in the
// responsible list it clears the choice (nobody), in the inseminator list it
// stays chosen.
TEST_F(CargaEventos, ThePersonsBlankEntryIsNumberZeroAndStaysChosenAsInseminator) {
  Ejecutar(QStringLiteral("INSERT INTO Inseminadores (N_Entidad, N_Productor, N_Tambo, N_Inseminador, "
                          "Nombre_Inseminador) VALUES (1, 1, 1, 1, 'Zoe'), (1, 1, 1, 2, 'Ana')"));
  Ejecutar(QStringLiteral("INSERT INTO Responsables (N_Entidad, N_Productor, N_Tambo, N_Responsable, "
                          "Nombre_Responsable) VALUES (1, 1, 1, 1, 'Juan'), (1, 1, 1, 2, 'Bea')"));
  Abrir();
  for (QComboBox* lista : {ventana->cmbSeleccionInseminador, ventana->cmbSeleccionResponsable}) {
    SCOPED_TRACE(lista->objectName().toStdString());
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->itemText(2), " ");
    EXPECT_EQ(lista->itemData(2).toInt(), 0);
    lista->setCurrentIndex(0);
    lista->setCurrentIndex(2);
    EXPECT_EQ(lista->currentIndex(), lista == ventana->cmbSeleccionInseminador ? 2 : -1);
  }
  EXPECT_EQ(ventana->cmbSeleccionInseminador->itemText(0), "Ana");
}

// A new service saved with the blank entry chosen in both persons' lists
// stores the inseminator 0 and nobody (-1) as responsible. A stored service
// whose date alone is changed keeps the persons it stored (0, Null, a
// person's number); a person the user chooses is stored; a stored person
// the list does not hold was reported and is stored as nobody (-1).
TEST_F(CargaEventos, ThePersonsOfASavedEventAreWhatTheUserChoseOrWhatWasStored) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET Cargar_Responsable_SiNo = 1"));
  Ejecutar(QStringLiteral("INSERT INTO Inseminadores (N_Entidad, N_Productor, N_Tambo, N_Inseminador, "
                          "Nombre_Inseminador) VALUES (1, 1, 1, 1, 'Zoe'), (1, 1, 1, 2, 'Ana')"));
  Ejecutar(QStringLiteral("INSERT INTO Responsables (N_Entidad, N_Productor, N_Tambo, N_Responsable, "
                          "Nombre_Responsable) VALUES (1, 1, 1, 1, 'Juan'), (1, 1, 1, 2, 'Bea')"));
  Animal_De(QStringLiteral("A1"), 1000);
  const auto personas = [](qint32 n) {
    const auto texto = [](const QVariant& v) { return vb::IsNull(v) ? QStringLiteral("Null") : v.toString(); };
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT N_Responsable, N_Inseminador FROM Eventos WHERE N_Evento = ?"), {n});
    return rs.Eof() ? std::string() : (texto(rs.Value(0)) + u'/' + texto(rs.Value(1))).toStdString();
  };
  // A new service, the blank entry chosen in both lists.
  Abrir();
  Elegir_Evento(Codigo_Evento::Servicio);
  ventana->RP->setText(QStringLiteral("A1"));
  ventana->txtFecha_Evento->SetText(Hace(30).toString(QStringLiteral("dd/MM/yy")));
  ventana->HBA_Toro->setText(QStringLiteral("??"));
  for (QComboBox* lista : {ventana->cmbSeleccionResponsable, ventana->cmbSeleccionInseminador})
    lista->setCurrentIndex(lista->count() - 1);
  {
    ScriptedDialogs ninguno;
    ventana->cmdAceptar_Click();
  }
  ASSERT_EQ(Eventos_Guardados(), 1);
  EXPECT_EQ(personas(Base_Datos.Scalar(QStringLiteral("SELECT N_Evento FROM Eventos")).toInt()), "-1/0");
  ventana.reset();

  const struct Caso {
    QVariant responsable, inseminador;  // stored
    int elegido;                         // the inseminator the user chooses (-1: none)
    QStringList mensajes;
    QString guardado;
  } casos[] = {
      {0, 0, -1, {}, QStringLiteral("0/0")},
      {vb::Null(), vb::Null(), -1, {}, QStringLiteral("Null/Null")},
      {-1, -1, -1, {}, QStringLiteral("-1/-1")},
      {2, 1, -1, {}, QStringLiteral("2/1")},
      {0, 0, 2, {}, QStringLiteral("0/2")},
      {7, 0, -1, {QStringLiteral("No se encontró el Responsable")}, QStringLiteral("-1/0")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.guardado.toStdString() << " " << c.elegido);
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Ev servicio{QStringLiteral("A1"), Hace(50), Codigo_Evento::Servicio};
    servicio.toro = -1;
    const qint32 n = Agregar(servicio);
    Ejecutar(QStringLiteral("UPDATE Eventos SET N_Responsable = ?, N_Inseminador = ? WHERE N_Evento = ?"),
             {c.responsable, c.inseminador, n});
    Abrir();
    {
      ScriptedDialogs dialogos;
      for (const QString& m : c.mensajes) dialogos.Expect(DialogKind::MessageBox, m, vb::vbOK);
      Mostrar(QStringLiteral("A1"), n);
    }
    ventana->txtFecha_Evento->SetText(Hace(45).toString(QStringLiteral("dd/MM/yy")));
    if (c.elegido >= 0)
      ventana->cmbSeleccionInseminador->setCurrentIndex(ventana->cmbSeleccionInseminador->findData(c.elegido));
    {
      ScriptedDialogs ninguno;
      ventana->cmdAceptar_Click();
    }
    EXPECT_EQ(CL_Rutinas::Campo_Fecha(
                  Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Evento FROM Eventos WHERE N_Evento = ?"), {n}))
                  .toQDate(),
              Hace(45));
    EXPECT_EQ(personas(n), c.guardado.toStdString());
    ventana.reset();
  }
}

// A stored person's number that the list does not hold is reported as the
// event is shown, 0 among them when the farm has nobody registered (no
// blank entry stands for it then); with somebody registered a 0 is the
// blank entry, nobody. Null (-2 here) is nobody, as -1.
TEST_F(CargaEventos, AStoredPersonNotInTheListIsReportedAsTheEventShows) {
  Animal_De(QStringLiteral("A1"), 1000);
  const struct Caso {
    bool registrados;  // the farm has persons of both kinds (numbers 1 and 2)
    int responsable;
    int inseminador;
    QStringList mensajes;
  } casos[] = {
      {false, -2, -2, {}},
      {false, 0, 0, {QStringLiteral("No se encontró el Responsable"), QStringLiteral("No se encontró el Inseminador")}},
      {false, 0, -1, {QStringLiteral("No se encontró el Responsable")}},
      {false, -1, 0, {QStringLiteral("No se encontró el Inseminador")}},
      {false, -1, -1, {}},
      {true, 0, 0, {}},
      {true, 7, 2, {QStringLiteral("No se encontró el Responsable")}},
      {true, 1, 9, {QStringLiteral("No se encontró el Inseminador")}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.registrados << " " << c.responsable << " " << c.inseminador);
    Ejecutar(QStringLiteral("DELETE FROM Responsables"));
    Ejecutar(QStringLiteral("DELETE FROM Inseminadores"));
    if (c.registrados) {
      Ejecutar(QStringLiteral("INSERT INTO Responsables (N_Entidad, N_Productor, N_Tambo, N_Responsable, "
                              "Nombre_Responsable) VALUES (1, 1, 1, 1, 'Juan'), (1, 1, 1, 2, 'Ana')"));
      Ejecutar(QStringLiteral("INSERT INTO Inseminadores (N_Entidad, N_Productor, N_Tambo, N_Inseminador, "
                              "Nombre_Inseminador) VALUES (1, 1, 1, 1, 'Zoe'), (1, 1, 1, 2, 'Eva')"));
    }
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    const qint32 n = Agregar(Ev{QStringLiteral("A1"), Hace(30), Codigo_Evento::Servicio});
    Ejecutar(QStringLiteral("UPDATE Eventos SET N_Responsable = ?, N_Inseminador = ? WHERE N_Evento = ?"),
             {c.responsable == -2 ? vb::Null() : QVariant(c.responsable),
              c.inseminador == -2 ? vb::Null() : QVariant(c.inseminador), n});
    Abrir();
    {
      ScriptedDialogs dialogos;
      for (const QString& m : c.mensajes) dialogos.Expect(DialogKind::MessageBox, m, vb::vbOK);
      Mostrar(QStringLiteral("A1"), n);
      for (const platform::DialogRequest& r : dialogos.Seen()) EXPECT_EQ(r.flags, vb::vbCritical);
    }
    // The person found is chosen, and a 0 the inseminator's blank entry;
    // nobody otherwise.
    const auto Elegido = [](const QComboBox* lista) {
      return lista->currentIndex() < 0 ? -1 : lista->currentData().toInt();
    };
    const auto Esperado = [&c](int numero, bool blanco) {
      return c.registrados && (numero == 1 || numero == 2 || (blanco && numero == 0)) ? numero : -1;
    };
    EXPECT_EQ(Elegido(ventana->cmbSeleccionResponsable), Esperado(c.responsable, false));
    EXPECT_EQ(Elegido(ventana->cmbSeleccionInseminador), Esperado(c.inseminador, true));
    ventana.reset();
  }
}

// ---- Bull.

TEST_F(CargaEventos, ARegisterBullBelowOneIsRefusedAndUnknownMarksPass) {
  Abrir();
  Elegir_Evento(2);
  ASSERT_FALSE(ventana->HBA_Toro->isHidden());
  ventana->HBA_Toro->setText(QStringLiteral("0"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El HBA ingresado no es válido"), vb::vbOK);
    ventana->HBA_Toro_LostFocus();
  }
  EXPECT_EQ(ventana->Tag_HBA_Toro, "1");
  ventana->HBA_Toro->setText(QStringLiteral("??"));
  {
    ScriptedDialogs ninguno;
    ventana->HBA_Toro_LostFocus();
  }
  EXPECT_EQ(ventana->Tag_HBA_Toro, "");
  ventana->HBA_Toro->setText(QStringLiteral("1234"));
  ventana->HBA_Toro_LostFocus();
  EXPECT_EQ(ventana->Ultimo_Toro, "1234");
}

TEST_F(CargaEventos, AStockBullNicknameAndTheOnePressSave) {
  Termo_Con_Stock();
  Animal_De(QStringLiteral("A1"), 1000);
  Abrir();
  Elegir_Evento(2);
  ASSERT_EQ(ventana->cmbHba_Toro, ventana->cmbcomboHba_Toro1);
  EXPECT_EQ(ventana->cmbHba_Toro->count(), 2);
  ventana->HBA_Toro->setText(QStringLiteral("PEPE"));
  {
    ScriptedDialogs ninguno;
    ventana->HBA_Toro_LostFocus();
  }
  EXPECT_EQ(ventana->HBA_Toro->text(), "777");
  EXPECT_EQ(ventana->lblApodo->text(), "(PEPE)");
  ventana->HBA_Toro->setText(QStringLiteral("888"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Se ha agotado Stock del toro '888'"), vb::vbNo);
    ventana->HBA_Toro_LostFocus();
  }
  // A bull without stock, accepted after a press of Aceptar: the check saves,
  // the click of that press does not save again.
  ventana->RP->setText(QStringLiteral("A1"));
  ventana->txtFecha_Evento->SetText(QStringLiteral("01/05/24"));
  ventana->HBA_Toro->setText(QStringLiteral("999"));
  ventana->Presionado_Aceptar = true;
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No hay Stock del toro '999'"), vb::vbYes);
    ventana->HBA_Toro_LostFocus();
  }
  EXPECT_TRUE(ventana->Guardado_Por_Toro);
  EXPECT_EQ(ventana->Ultimo_Toro, "999");
  emit ventana->cmdAceptar->Click();
  EXPECT_FALSE(ventana->Guardado_Por_Toro);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE HBA_Toro = 999")).toInt(), 1);
}

TEST_F(CargaEventos, NaturalServiceKeepsTheBullNumberInStep) {
  Tambo_Servicio_Natural = true;
  struct Restaurar {
    ~Restaurar() { Tambo_Servicio_Natural = false; }
  } restaurar;
  Abrir();
  Elegir_Evento(2);
  QComboBox* lista = ventana->cmbHba_Toro;
  ASSERT_EQ(lista, ventana->cmbcomboHba_Toro2);
  EXPECT_EQ(lista->itemText(0), "[sin datos]");
  lista->setCurrentIndex(0);
  EXPECT_EQ(ventana->HBA_Toro->text(), "0");
  EXPECT_TRUE(ventana->cmbSeleccionInseminador->isHidden());
}

TEST_F(CargaEventos, AcceptingSavesTheEventAndClearsForTheNext) {
  Animal_De(QStringLiteral("A1"), 1000);
  Abrir();
  ventana->RP->setText(QStringLiteral("A1"));
  Elegir_Evento(3);
  ventana->txtFecha_Evento->SetText(QStringLiteral("01/05/24"));
  ASSERT_TRUE(ventana->cmdAceptar->isEnabled());
  {
    ScriptedDialogs ninguno;
    emit ventana->cmdAceptar->Click();
  }
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Cod_Evento = 3 AND RP = 'A1'")).toInt(), 1);
  EXPECT_TRUE(ventana->uActualizarEventos);
  EXPECT_FALSE(ventana->cmdAceptar->isEnabled());
  EXPECT_EQ(ventana->RP_Cria[0]->text(), "");
  EXPECT_TRUE(ventana->Animales_Modificados.contains(QStringLiteral("A1")));
}

// A save refused for the date or for a typification the event type
// requires puts the focus where its message points, however the save was
// started: Aceptar pressed with the mouse from the date box, its access key
// Alt+A there, or Enter or Space on Aceptar itself. The date box's checks
// run as it is left, before the save (the access key ran the save first and
// skipped them). The message is a real window, as on a desktop: the focus
// is there once the window is active again (its activation gives the focus
// back to the control it recorded after another window, not after a
// message box), and nothing is written.
TEST_F(CargaEventos, ARefusedSavePutsTheFocusWhereItsMessagePoints) {
  Animal_De(QStringLiteral("A1"), 1000);
  Abrir();
  Mostrar_Activa();
  using namespace Codigo_Evento;
  const struct Caso {
    qint16 evento;
    int elegida;  // the list with an item chosen, -1: none
    int codigo;   // the code chosen there; -1: its first item that is not blank
    bool antes;  // dated before the animal's birth
    const char* mensaje;
    const char* foco;
  } casos[] = {
      {Celo, -1, 0, true, "La fecha del evento no puede ser anterior a la fecha de nacimiento", "txtFecha_Evento"},
      {Tacto, -1, 0, false, "Debe seleccionar el resultado del tacto", "cmbTabla(0)"},
      {Tacto, 0, 0, false, "Debe especificar alguna información del resultado del tacto", "cmbTabla(0)"},
      {Analisis, -1, 0, false, "Debe especificar un análisis", "cmbTabla(0)"},
      {Analisis, 0, -1, false, "Debe especificar el resultado del análisis", "cmbTabla(1)"},
      {Indicacion_Especial, -1, 0, false, "Debe especificar alguna indicación", "cmbTabla(0)"},
      // The cull notice (a window of the program) cancelled, then the message.
      {Rechazo, -1, 0, false, "Se canceló el ingreso del evento", "lstEvento"},
  };
  for (const Forma f : {Forma::Raton, Forma::AltA, Forma::Enter, Forma::Espacio}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(Nombre(f) + ": " + c.mensaje);
      ventana->RP->setText(QStringLiteral("A1"));
      Elegir_Evento(c.evento);
      for (QComboBox* lista : ventana->cmbTabla) lista->setCurrentIndex(-1);
      if (c.elegida >= 0) {
        QComboBox* lista = ventana->cmbTabla[static_cast<size_t>(c.elegida)];
        int item = c.codigo >= 0 ? lista->findData(c.codigo) : -1;
        for (int i = 0; c.codigo < 0 && i < lista->count() && item < 0; ++i)
          if (!lista->itemText(i).trimmed().isEmpty()) item = i;
        // (The code tables of the test hold no analysis: one is put in the list.)
        if (item < 0) {
          lista->addItem(QStringLiteral("Brucelosis"), 1);
          item = lista->count() - 1;
        }
        lista->setCurrentIndex(item);
      }
      // The day before the animal's birth, or ten days ago.
      const QString fecha = Hace(c.antes ? 1001 : 10).toString(QStringLiteral("dd/MM/yy"));
      ventana->txtFecha_Evento->SetText(fecha);
      ventana->Ultima_Fecha.clear();
      Enfocar(ventana->txtFecha_Evento);
      ASSERT_TRUE(ventana->cmdAceptar->isEnabled());
      if (f == Forma::Enter || f == Forma::Espacio) {
        // Reached from the date box, whose checks run as it is left.
        Enfocar(ventana->cmdAceptar);
      }
      std::optional<Cancelar_Aviso> cancelar;
      if (c.evento == Rechazo) cancelar.emplace();
      ASSERT_NO_FATAL_FAILURE(Guardar_Rechazado(f, QString::fromUtf8(c.mensaje), c.foco));
      // The date box was left before the save ran: its checks took the date.
      EXPECT_EQ(ventana->Ultima_Fecha.toStdString(), fecha.toStdString());
    }
  }
}

// A field's own check that refuses as Aceptar takes the focus ends the save
// too, by the mouse or by the access key, and the focus goes back where its
// message says: a date later than today (which the checks of the save do
// not look at), an animal not on the farm, a bull number below one.
TEST_F(CargaEventos, AFieldsRefusalAsAceptarIsPressedEndsTheSave) {
  Animal_De(QStringLiteral("A1"), 1000);
  Abrir();
  Mostrar_Activa();
  const struct Caso {
    const char* rp;
    qint16 evento;
    int dias;  // the date, days before today (below 0: after today)
    const char* toro;
    const char* campo;  // the field left
    const char* mensaje;
  } casos[] = {
      {"A1", Codigo_Evento::Parto, -14, "", "txtFecha_Evento", "La fecha del evento no puede ser mayor a la fecha actual"},
      {"A1", Codigo_Evento::Celo, -1, "", "txtFecha_Evento", "La fecha del evento no puede ser mayor a la fecha actual"},
      {"B9", Codigo_Evento::Celo, 10, "", "RP", "Ese animal no existe en este tambo"},
      {"A1", Codigo_Evento::Servicio, 10, "0", "HBA_Toro", "El HBA ingresado no es válido"},
  };
  for (const Forma f : {Forma::Raton, Forma::AltA}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(Nombre(f) + ": " + c.mensaje);
      ventana->RP->setText(QString::fromLatin1(c.rp));
      Elegir_Evento(c.evento);
      for (QComboBox* lista : ventana->cmbTabla) lista->setCurrentIndex(-1);
      ventana->txtFecha_Evento->SetText(Hace(c.dias).toString(QStringLiteral("dd/MM/yy")));
      if (c.evento == Codigo_Evento::Servicio) ventana->HBA_Toro->setText(QString::fromLatin1(c.toro));
      Enfocar(ventana->Control(QString::fromLatin1(c.campo)));
      ASSERT_TRUE(ventana->cmdAceptar->isEnabled());
      ASSERT_NO_FATAL_FAILURE(Guardar_Rechazado(f, QString::fromUtf8(c.mensaje), c.campo));
      ventana->RP->setText(QStringLiteral("A1"));
    }
  }
}

// A box whose entry is refused is left with its whole text selected, so
// that what the user types next replaces it, however its check ran: the box
// left by Tab or by Enter, or Aceptar pressed with the mouse or by its
// access key Alt+A (the box's own check, or the save's). The message is a
// real window, as on a desktop: the box's got-focus work does not run when
// the window is made active again. Keys are typed as the window system
// delivers them.
TEST_F(CargaEventos, ARefusedBoxIsLeftSelectedSoThatTypingReplacesIt) {
  Animal_De(QStringLiteral("A1"), 1000);
  Abrir();
  Mostrar_Activa();
  const QString fuera = QStringLiteral("31/02/24");  // no date
  const struct Caso {
    const char* rp;
    qint16 evento;
    QString fecha;
    const char* campo;
    const char* mensaje;
    bool dejando;    // refused as the box is left by Tab or Enter
    bool guardando;  // refused as Aceptar is pressed
    const char* tecleado;  // the box once "1" is typed
  } casos[] = {
      {"B9", Codigo_Evento::Celo, Hace(10).toString(QStringLiteral("dd/MM/yy")), "RP",
       "Ese animal no existe en este tambo", true, true, "1"},
      {"A1", Codigo_Evento::Parto, Hace(-3).toString(QStringLiteral("dd/MM/yy")), "txtFecha_Evento",
       "La fecha del evento no puede ser mayor a la fecha actual", true, true, "1_/__/__"},
      {"A1", Codigo_Evento::Celo, fuera, "txtFecha_Evento", "No ingresó una fecha válida", true, false, "1_/__/__"},
      {"A1", Codigo_Evento::Celo, Hace(1001).toString(QStringLiteral("dd/MM/yy")), "txtFecha_Evento",
       "La fecha del evento no puede ser anterior a la fecha de nacimiento", false, true, "1_/__/__"},
  };
  using testing_support::Leaving;
  for (const Leaving s : {Leaving::Tab, Leaving::Enter, Leaving::MouseOnAccept, Leaving::AltA}) {
    const bool dejando = s == Leaving::Tab || s == Leaving::Enter;
    for (const Caso& c : casos) {
      if (dejando ? !c.dejando : !c.guardando) continue;
      SCOPED_TRACE(testing_support::Name(s) + ": " + c.mensaje);
      // From a start that nothing refuses.
      ventana->RP->setText(QStringLiteral("A1"));
      ventana->txtFecha_Evento->SetText(Hace(10).toString(QStringLiteral("dd/MM/yy")));
      ventana->txtFecha_Evento->SetMark(QString());
      Enfocar(ventana->lstEvento);
      Elegir_Evento(c.evento);
      for (QComboBox* lista : ventana->cmbTabla) lista->setCurrentIndex(-1);
      ventana->RP->setText(QString::fromLatin1(c.rp));
      ventana->txtFecha_Evento->SetText(c.fecha);
      auto* caja = qobject_cast<QLineEdit*>(ventana->Control(QString::fromLatin1(c.campo)));
      ASSERT_TRUE(caja);
      Enfocar(caja);
      ScriptedDialogs dialogos;
      dialogos.Expect(DialogKind::MessageBox, QString::fromUtf8(c.mensaje), vb::vbOK);
      ASSERT_TRUE(testing_support::LeaveRefused(s, ventana->cmdAceptar));
      ASSERT_TRUE(testing_support::WaitUntil([&] { return ventana->isActiveWindow(); }));
      ASSERT_TRUE(testing_support::WaitForFocusChecks(*ventana));
      ASSERT_EQ(QApplication::focusWidget(), caja);
      EXPECT_EQ(caja->selectionStart(), 0);
      EXPECT_EQ(caja->selectionLength(), caja->displayText().size()) << caja->displayText().toStdString();
      ASSERT_TRUE(testing_support::TypeText(QStringLiteral("1")));
      EXPECT_EQ(caja->displayText().toStdString(), c.tecleado);
    }
  }
  EXPECT_EQ(Eventos_Guardados(), 0);
}

// Alt with a letter no control of the window takes (Alt+S, reaching for
// "Salir", which has no access key; Alt+Q) types nothing into the RP box.
TEST_F(CargaEventos, AnAltLetterNoControlTakesTypesNothingIntoTheRPBox) {
  Abrir();
  Mostrar_Activa();
  Enfocar(ventana->RP);
  for (const Qt::Key letra : {Qt::Key_S, Qt::Key_Q}) {
    ASSERT_TRUE(testing_support::TypeKey(letra, Qt::AltModifier));
    EXPECT_EQ(ventana->RP->text(), QString()) << letra;
  }
  ASSERT_TRUE(testing_support::TypeText(QStringLiteral("81")));
  EXPECT_EQ(ventana->RP->text(), QStringLiteral("81"));
  EXPECT_TRUE(ventana->RP->hasFocus());
}

TEST_F(CargaEventos, DeletingTheShownEventEndsModification) {
  Animal_De(QStringLiteral("A1"), 1000);
  const qint32 n = Agregar(Ev{QStringLiteral("A1"), Hace(30), 3});
  Abrir();
  Mostrar(QStringLiteral("A1"), n);
  ASSERT_TRUE(ventana->Modificando_Evento);
  {
    ScriptedDialogs ninguno;
    emit ventana->cmdEliminar->Click();
  }
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE N_Evento = ?"), {n}).toInt(), 0);
  EXPECT_FALSE(ventana->Modificando_Evento);
  EXPECT_TRUE(ventana->uActualizarEventos);
}

TEST_F(CargaEventos, CalfBoxesRefuseEqualRPsButNotPendingMarks) {
  Animal_De(QStringLiteral("M1"), 1000);
  Abrir();
  ventana->RP->setText(QStringLiteral("M1"));
  Elegir_Evento(0);
  const struct {
    const char* uno;
    const char* dos;
    bool rechazo;
  } casos[] = {{"??", "??", false}, {"?", "?", false}, {"B7", "B7", true}};
  for (const auto& c : casos) {
    ventana->Tag_RP_Cria = {QString(), QString()};
    ventana->RP_Cria[0]->setText(QString::fromLatin1(c.uno));
    ventana->RP_Cria[1]->setText(QString::fromLatin1(c.dos));
    ScriptedDialogs dialogos;
    if (c.rechazo) dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No puede ingresar dos Rp iguales"), vb::vbOK);
    ventana->RP_Cria_LostFocus(1);
    EXPECT_EQ(ventana->Tag_RP_Cria[1] == QLatin1String("-1"), c.rechazo) << c.uno;
  }
  // An RP typed in lower case is taken in capitals.
  ventana->Tag_RP_Cria = {QString(), QString()};
  ventana->RP_Cria[0]->setText(QStringLiteral("c5"));
  ventana->RP_Cria[1]->clear();
  ScriptedDialogs ninguno;
  ventana->RP_Cria_LostFocus(0);
  EXPECT_EQ(ventana->RP_Cria[0]->text(), "C5");
  EXPECT_EQ(ventana->Tag_RP_Cria[0], "C5");
}

// Editing a calving, its own calf's RP typed in another case is the calf
// itself (as the save takes it), not an existing animal.
TEST_F(CargaEventos, TheEditedCalvingsOwnCalfIsNotAnExistingAnimalInAnyCase) {
  Animal_De(QStringLiteral("M1"), 1000);
  Animal_De(QStringLiteral("C5"), 30);
  Ev parto{QStringLiteral("M1"), Hace(30), 0};
  parto.lactancia = true;
  parto.partos = 1;
  parto.cria = QStringLiteral("C5");
  const qint32 n = Agregar(parto);
  Abrir();
  Mostrar(QStringLiteral("M1"), n);
  ASSERT_TRUE(ventana->Modificando_Evento);
  ventana->Tag_RP_Cria = {QString(), QString()};
  ventana->RP_Cria[0]->setText(QStringLiteral("c5"));
  ventana->RP_Cria[1]->clear();
  ScriptedDialogs ninguno;
  ventana->RP_Cria_LostFocus(0);
  EXPECT_EQ(ventana->Tag_RP_Cria[0], "C5");
}

// ---- Keys, the code-table buttons and the unload.

// The window's keys, seen before the box they are typed in.
TEST_F(CargaEventos, KeysRecallClearAndLeaveModification) {
  Animal_De(QStringLiteral("A1"), 1000);
  const qint32 n = Agregar(Ev{QStringLiteral("A1"), Hace(30), 3});
  Abrir();
  ventana->Ultimo_RP = QStringLiteral("A1");
  ventana->Ultima_Fecha = QStringLiteral("01/05/24");

  QTest::keyClick(ventana->RP, Qt::Key_F4);
  EXPECT_EQ(ventana->RP->text(), QStringLiteral("A1"));
  QTest::keyClick(ventana->txtFecha_Evento, Qt::Key_F4);
  EXPECT_EQ(ventana->txtFecha_Evento->Text(), QStringLiteral("01/05/24"));
  QTest::keyClick(ventana->txtFecha_Evento, Qt::Key_F3);
  EXPECT_EQ(ventana->txtFecha_Evento->Text(), QStringLiteral("__/__/__"));

  // Escape and Alt+C or Alt+D each leave modification mode.
  struct Caso {
    Qt::Key tecla;
    Qt::KeyboardModifiers mods;
  };
  for (const Caso& c : {Caso{Qt::Key_Escape, Qt::NoModifier}, Caso{Qt::Key_C, Qt::AltModifier},
                        Caso{Qt::Key_D, Qt::AltModifier}}) {
    Mostrar(QStringLiteral("A1"), n);
    ASSERT_TRUE(ventana->Modificando_Evento);
    QTest::keyClick(ventana->lstEvento, c.tecla, c.mods);
    EXPECT_FALSE(ventana->Modificando_Evento) << c.tecla;
    EXPECT_FALSE(ventana->chkModificar->isChecked());
  }
}

// The RP box's got-focus work (it selects what it holds) runs when the user
// moves to it, not when its window is made active again (the wait window,
// a message or another window closed): the caret stays where the user left
// it, so what the user goes on typing (the keys typed during a wait, given
// back once it is over) adds to what the box holds instead of replacing it.
TEST_F(CargaEventos, ABoxKeepsItsCaretWhenItsWindowIsMadeActiveAgain) {
  Animal_De(QStringLiteral("8"), 900);
  Animal_De(QStringLiteral("81"), 900);
  Abrir();
  Mostrar_Activa();
  QWidget otra;
  otra.resize(40, 40);
  const auto activar_otra_y_volver = [&] {
    otra.show();
    otra.activateWindow();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return otra.isActiveWindow(); }));
    otra.hide();
    ventana->activateWindow();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return ventana->isActiveWindow(); }));
  };
  Enfocar(ventana->RP);
  if (HasFatalFailure()) return;
  QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_8);
  ASSERT_EQ(ventana->RP->cursorPosition(), 1);
  activar_otra_y_volver();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(ventana->RP->hasFocus());
  EXPECT_FALSE(ventana->RP->hasSelectedText()) << ventana->RP->selectedText().toStdString();
  QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_1);
  EXPECT_EQ(ventana->RP->text(), QStringLiteral("81"));
  // Moved to by the user, the RP box still selects what it holds.
  Enfocar(ventana->txtFecha_Evento);
  if (HasFatalFailure()) return;
  Enfocar(ventana->RP);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ventana->RP->selectedText(), QStringLiteral("81"));
}

// Enter moves on from the RP and the date, as Tab would.
TEST_F(CargaEventos, EnterMovesTheFocusOn) {
  Animal_De(QStringLiteral("A1"), 1000);
  Abrir();
  ventana->show();
  ventana->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
  QTest::qWait(100);  // the focus settles after the activation
  for (QWidget* caja : {static_cast<QWidget*>(ventana->RP), static_cast<QWidget*>(ventana->txtFecha_Evento)}) {
    caja->setFocus(Qt::TabFocusReason);
    const auto enfocada = [caja] {
      QWidget* f = QApplication::focusWidget();
      return f && (f == caja || caja->isAncestorOf(f));
    };
    ASSERT_TRUE(testing_support::WaitUntil(enfocada)) << caja->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !enfocada(); })) << caja->objectName().toStdString();
  }
}

// The comments button opens the code tables on the event's comments, keeps
// them for the next use and gives the focus back to the comments list.
TEST_F(CargaEventos, TheCommentsButtonOpensTheEventsCommentTable) {
  Animal_De(QStringLiteral("A1"), 1000);
  Abrir();
  ventana->RP->setText(QStringLiteral("A1"));
  Elegir_Evento(3);
  QString rotulo;
  Al_Mostrarse([&rotulo](QWidget& w) {
    auto* t = qobject_cast<frmTablas*>(&w);
    ASSERT_NE(t, nullptr);
    rotulo = t->Label_Tabla->text();
    t->cmdCerrar_Click();
  });
  ventana->cmdEditarTablaComentarios_Click();
  EXPECT_EQ(rotulo, QStringLiteral("Tabla: Comentarios, Evento: Celo"));
  ASSERT_NE(ventana->tablas, nullptr);
  frmTablas* primera = ventana->tablas.get();
  Al_Mostrarse([](QWidget& w) { qobject_cast<frmTablas*>(&w)->cmdCerrar_Click(); });
  ventana->cmdEditarTablaComentarios_Click();
  EXPECT_EQ(ventana->tablas.get(), primera);
  if (ventana->cmbTablaComentarios->isEnabled()) { EXPECT_EQ(ventana->Control_Foco, ventana->cmbTablaComentarios); }
}

// Closing the window opened from the menu rebuilds what its saves left
// stale and releases the code tables.
TEST_F(CargaEventos, TheUnloadReloadsWhatWasWrittenAndReleasesTheTables) {
  Animal_De(QStringLiteral("A1"), 1000);
  Abrir();
  ventana->tablas = std::make_unique<frmTablas>(true, ventana.get());
  Animal_De(QStringLiteral("A2"), 900);  // written behind the cache's back
  ventana->uActualizarAnimales = true;
  ventana->uActualizarEventos = true;
  ventana->close();
  EXPECT_FALSE(ventana->uActualizarAnimales);
  EXPECT_FALSE(ventana->uActualizarEventos);
  EXPECT_EQ(ventana->tablas, nullptr);
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {QStringLiteral("A2")});
  EXPECT_FALSE(Rs_Animales.NoMatch());
}

TEST(MensajeRechazo, OnlyAnAcceptedTickedNoticeTurnsItselfOff) {
  const struct {
    bool tildado;
    bool aceptar;
    const char* valor;
  } casos[] = {{true, false, ""}, {false, true, ""}, {true, true, "0"}};
  for (const auto& c : casos) {
    vb::DeleteSetting(carga_eventos::kSeccion_Config);
    frmMensaje_Rechazo aviso;
    aviso.No_Mostrar->setChecked(c.tildado);
    if (c.aceptar) emit aviso.cmdAceptar->Click();
    else emit aviso.cmdCancelar->Click();
    EXPECT_EQ(aviso.Aceptado, c.aceptar);
    EXPECT_EQ(vb::GetSetting(carga_eventos::kSeccion_Config, QStringLiteral("Mensaje_Rechazo_SiNo")),
              QString::fromLatin1(c.valor));
  }
  vb::DeleteSetting(carga_eventos::kSeccion_Config);
}

TEST_F(CargaEventos, DISABLED_Show) {
  Animal_De(QStringLiteral("M1"), 1200);
  Agregar(Ev{QStringLiteral("M1"), Hace(50), 2});
  Agregar(Ev{QStringLiteral("M1"), Hace(40), 3});
  Ejecutar(QStringLiteral("UPDATE Tambos SET Cargar_Comentario_SiNo = 1, Cargar_Responsable_SiNo = 1"));
  Abrir();
  ventana->show();
  ventana->RP->setText(QStringLiteral("M1"));
  Elegir_Evento(5);
  QTest::qWait(5000);
  ventana->chkModificar->setChecked(true);
  ventana->Grilla_Historia->setRow(2);
  QTest::qWait(60000);
}

// Under an X server with a window manager (run by hand, the keys typed by
// xdotool as a user types them): the event entry on the test server through
// a relay; each time a first key goes into the empty RP box the link swallows
// what passes (and no new connection answers) for 4 s, then comes back.
// Prints "lista" once ready, what the RP and date boxes hold as each wait
// ends and as the run ends, and the Celos stored; pictures of the screen go
// where CORVANEL_CAPTURAS says, 1.5 s into each wait and at the end.
TEST_F(CargaEventos, DISABLED_KeysTypedDuringAWaitUnderAnXServer) {
  if (!prueba_bases::Base_Servidor_Actual) GTEST_SKIP() << "la espera de la red es cosa del servidor";
  for (const char* rp : {"1", "8", "1815", "8108"}) Animal_De(QString::fromLatin1(rp), 900);
  Base_Por_Un_Enlace enlace;
  if (HasFatalFailure()) return;
  const Base_Por_Un_Enlace::Perdida perdida = enlace.Perdidas().back();
  Abrir();
  Mostrar_Activa();
  Elegir_Evento(Codigo_Evento::Celo);
  Enfocar(ventana->RP);
  const auto capturar = [](const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("CORVANEL_CAPTURAS");
    if (!carpeta.isEmpty())
      QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), carpeta + u'/' + nombre});
  };
  const auto decir = [this](const char* cuando) {
    std::printf("%s: RP \"%s\"%s, fecha \"%s\", foco %s\n", cuando, qPrintable(ventana->RP->text()),
                ventana->RP->hasSelectedText() ? " (todo seleccionado)" : "", qPrintable(ventana->txtFecha_Evento->Text()),
                QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "ninguno");
    std::fflush(stdout);
  };
  int esperas = 0;
  bool perdido = false;
  QObject::connect(ventana->RP, &QLineEdit::textChanged, [&](const QString& t) {
    if (perdido || t.size() != 1) return;
    perdido = true;
    ++esperas;
    perdida.perder();
    QTimer::singleShot(1500, [&, n = esperas] { capturar(QStringLiteral("espera-%1.png").arg(n)); });
    QTimer::singleShot(4000, [&] {
      perdida.volver();
      QTimer::singleShot(2500, [&] {
        decir("tras la espera");
        perdido = false;
      });
    });
  });
  std::printf("lista\n");
  std::fflush(stdout);
  QTest::qWait(qEnvironmentVariableIntValue("CORVANEL_SEGUNDOS") * 1000);
  decir("al final");
  capturar(QStringLiteral("final.png"));
  for (const char* rp : {"1815", "8108", "8", "15", "81081"})
    std::printf("Celos de %s: %d\n", rp,
                Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Cod_Evento = 3 AND RP = ?"),
                                  {QString::fromLatin1(rp)})
                    .toInt());
  ventana.reset();
}

TEST(MensajeRechazo, DISABLED_Show) {
  frmMensaje_Rechazo aviso;
  aviso.show();
  QTest::qWait(60000);
}

}  // namespace

namespace {

// A service whose bull nickname is in no tank, then a click on Aceptar: one
// message, the bull's; the click that left the box does not save as well.
TEST_F(CargaEventos, AnUnknownNicknameAndAcceptGiveOneMessage) {
  Termo_Con_Stock();
  Animal_De(QStringLiteral("A1"), 1000);
  Abrir();
  ventana->show();
  ventana->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
  Elegir_Evento(2);
  ventana->RP->setText(QStringLiteral("A1"));
  ventana->txtFecha_Evento->SetText(QStringLiteral("01/05/10"));  // before the birth
  QWidget* toro = ventana->cmbHba_Toro && ventana->cmbHba_Toro->isVisible()
                      ? static_cast<QWidget*>(ventana->cmbHba_Toro)
                      : static_cast<QWidget*>(ventana->HBA_Toro);
  toro->setFocus();
  QCoreApplication::processEvents();
  if (toro == ventana->cmbHba_Toro) ventana->cmbHba_Toro->setEditText(QStringLiteral("NADIE"));
  ventana->HBA_Toro->setText(QStringLiteral("NADIE"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No se encontró ningún toro en stock con el apodo 'NADIE'"),
                    vb::vbOK);
    QTest::mouseClick(ventana->cmdAceptar, Qt::LeftButton);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !dialogos.Seen().empty(); }));
    EXPECT_EQ(dialogos.Seen().size(), 1u);
  }
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt(), 0);
}

// Modifying an event another user changed since the window showed it: the
// message, nothing written, and the window shows the event as stored now,
// in the form and in the animal's history.
TEST_F(CargaEventos, AnEventAnotherUserChangedIsShownAgainAsStored) {
  Animal_De(QStringLiteral("M1"), 1200);
  const qint32 n = Agregar(Ev{QStringLiteral("M1"), Hace(50), 2});
  Agregar(Ev{QStringLiteral("M1"), Hace(45), 2});
  Abrir();
  Mostrar(QStringLiteral("M1"), n);
  ASSERT_EQ(ventana->HBA_Toro->text(), QStringLiteral("??"));
  ventana->HBA_Toro->setText(QStringLiteral("123"));
  // Moved after the other service: its row of the history moves too.
  const QString fecha = Hace(40).toString(QStringLiteral("dd/MM/yy"));
  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  otro.Execute(QStringLiteral("UPDATE Eventos SET HBA_Toro = 456, Fecha_Evento = ? WHERE N_Evento = ?"),
               {prueba_rebano::Valor(Hace(40)), n});
  otro.Close();
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox,
                    QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                    vb::vbOK);
    ventana->cmdAceptar_Click();
  }
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT HBA_Toro FROM Eventos WHERE N_Evento = ?"), {n}).toInt(), 456);
  EXPECT_TRUE(ventana->Modificando_Evento);
  EXPECT_EQ(ventana->HBA_Toro->text(), QStringLiteral("456"));
  EXPECT_EQ(ventana->txtFecha_Evento->Text(), fecha);
  const int fila = ventana->Buscar_Fila_Evento(n);
  EXPECT_EQ(ventana->Grilla_Historia->TextMatrix(fila, 0), fecha);
  EXPECT_EQ(ventana->Grilla_Historia->TextMatrix(fila - 1, 0), Hace(45).toString(QStringLiteral("dd/MM/yy")));
  EXPECT_EQ(ventana->Fila_Resaltada, fila);
}

}  // namespace

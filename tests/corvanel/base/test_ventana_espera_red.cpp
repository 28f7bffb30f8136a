// The window of the waits on the network: it shows once a wait has lasted a
// moment, says what is awaited, keeps moving, and its Cancelar (its close
// box, Escape) gives the wait up; meanwhile the window thread keeps running
// its events.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/controls/command_button.h"
#include "common/dao/network_wait.h"
#include "common/controls/ventana_espera_red.h"
#include "teclas_sistema.h"
#include "test_support.h"

namespace {

// The program's wait window for one test.
struct Ventana_Instalada {
  dao::WaitWindowMaker anterior = dao::SetWaitWindowMaker({});
  Ventana_Instalada() { frmEspera_Red::Instalar(); }
  ~Ventana_Instalada() { dao::SetWaitWindowMaker(std::move(anterior)); }
};

// A pipe: a wait on its reading end lasts until something is written.
struct Tubo {
  int fd[2] = {-1, -1};
  Tubo() { EXPECT_EQ(::pipe(fd), 0); }
  ~Tubo() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  void Escribir() { EXPECT_EQ(::write(fd[1], "x", 1), 1); }
};

// Once the wait window shows: what it says, then `accion` on it.
class Al_Mostrarse {
 public:
  explicit Al_Mostrarse(std::function<void(frmEspera_Red&)> accion) : accion_(std::move(accion)) {
    QObject::connect(&reloj_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* v = qobject_cast<frmEspera_Red*>(w);
        if (!v || !v->isVisible() || hecho_) continue;
        hecho_ = true;
        texto_ = v->lblEspera->text();
        modal_ = v->isModal();
        barra_ = v->pgbEspera->maximum() == 0 && v->pgbEspera->isVisible();
        accion_(*v);
      }
    });
    reloj_.start(10);
  }
  QString texto_;
  bool modal_ = false, barra_ = false, hecho_ = false;

 private:
  std::function<void(frmEspera_Red&)> accion_;
  QTimer reloj_;
};

TEST(VentanaEsperaRed, CancelCloseBoxAndEscapeEachGiveTheWaitUpOnce) {
  struct Caso {
    const char* como;
    std::function<void(frmEspera_Red&)> accion;
  };
  for (const Caso& c : {Caso{"Cancelar", [](frmEspera_Red& v) { v.cmdCancelar->setValue(true); }},
                        Caso{"cierre", [](frmEspera_Red& v) { v.close(); }},
                        Caso{"Escape", [](frmEspera_Red& v) {
                               QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                               QApplication::sendEvent(&v, &tecla);
                             }}}) {
    SCOPED_TRACE(c.como);
    int canceladas = 0;
    frmEspera_Red v(QStringLiteral("Esperando la respuesta del servidor de datos de establo..."), [&] { ++canceladas; });
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(v.lblEspera->text(), QStringLiteral("Esperando la respuesta del servidor de datos de establo..."));
    EXPECT_EQ(v.cmdCancelar->Caption(), QStringLiteral("&Cancelar"));
    // The whole text shows.
    EXPECT_LE(v.lblEspera->heightForWidth(v.lblEspera->width()), v.lblEspera->height());
    c.accion(v);
    c.accion(v);
    EXPECT_EQ(canceladas, 1);
    EXPECT_TRUE(v.isVisible());  // it goes with the wait
    EXPECT_EQ(v.lblEspera->text(), QStringLiteral("Cancelando..."));
    EXPECT_FALSE(v.cmdCancelar->isEnabled());
    v.SetCaption(QStringLiteral("Conectando..."));
    EXPECT_EQ(v.lblEspera->text(), QStringLiteral("Cancelando..."));
  }
}

// What a step cut short raises.
struct Cortado {};

// A step that blocks runs aside; the window shows with what is awaited and
// a moving bar; its Cancelar cuts the step short, and the window thread
// ran its events throughout.
TEST(VentanaEsperaRed, ABlockingStepRunsAsideAndCancelCutsItShort) {
  Ventana_Instalada instalada;
  Tubo tubo;
  testing_support::WindowThreadWatch vigia;
  Al_Mostrarse al([](frmEspera_Red& v) { v.cmdCancelar->setValue(true); });
  std::thread::id hilo;
  dao::NetworkWait espera(QStringLiteral("Esperando a la prueba..."));
  const dao::NetworkWait::Outcome resultado = espera.Run(
      [&] {
        hilo = std::this_thread::get_id();
        pollfd p{tubo.fd[0], POLLIN, 0};
        ::poll(&p, 1, -1);
        throw Cortado{};
      },
      [&] { tubo.Escribir(); });
  EXPECT_EQ(resultado, dao::NetworkWait::Cancelled);
  EXPECT_TRUE(espera.WasCancelled());
  EXPECT_NE(hilo, std::this_thread::get_id());
  EXPECT_EQ(al.texto_, QStringLiteral("Esperando a la prueba..."));
  EXPECT_TRUE(al.modal_);
  EXPECT_TRUE(al.barra_);
  EXPECT_LT(vigia.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  // Every later wait of the operation ends at once.
  EXPECT_EQ(espera.Poll(tubo.fd[0], false, -1), dao::NetworkWait::Cancelled);
}

// A step past the point where it can be given up (a copy whose COMMIT was
// sent) goes on to its end when the user cancels: the wait says it ended
// whole, not that it was cancelled.
TEST(VentanaEsperaRed, AStepThatEndsWholeAfterCancelIsReportedDone) {
  Ventana_Instalada instalada;
  Tubo tubo;
  Al_Mostrarse al([](frmEspera_Red& v) { v.cmdCancelar->setValue(true); });
  bool terminado = false;
  dao::NetworkWait espera(QStringLiteral("Esperando a la prueba..."));
  const dao::NetworkWait::Outcome resultado = espera.Run(
      [&] {
        pollfd p{tubo.fd[0], POLLIN, 0};
        ::poll(&p, 1, -1);
        terminado = true;
      },
      [&] { tubo.Escribir(); });
  EXPECT_TRUE(espera.WasCancelled());
  EXPECT_TRUE(terminado);
  EXPECT_EQ(resultado, dao::NetworkWait::Ready);
}

// A step that ends just as the wait window comes up, its end run among the
// program's events that bringing the window up runs (before any loop of
// the wait is there to be told): the wait ends then, not when the user
// gives it up.
TEST(VentanaEsperaRed, AStepEndingAsTheWindowComesUpEndsTheWait) {
  static std::atomic<bool> terminado = false;  // the step's thread is over
  terminado = false;
  std::atomic<bool> seguir = false;
  bool cancelada = false;
  QObject vigente;  // the test's: what it started goes with it
  const dao::WaitWindowMaker anterior = dao::SetWaitWindowMaker([&](const QString&, std::function<void()> cancelar) {
    seguir = true;
    // Once its thread is over, the step's end waits among the events.
    while (!terminado) std::this_thread::yield();
    QCoreApplication::processEvents();
    QTimer::singleShot(10000, &vigente, [&cancelada, cancelar] {
      cancelada = true;
      cancelar();
    });
    struct Ventana final : dao::WaitWindow {
      void SetCaption(const QString&) override {}
    };
    return std::make_unique<Ventana>();
  });
  dao::NetworkWait espera(QStringLiteral("Esperando a la prueba..."));
  const dao::NetworkWait::Outcome resultado = espera.Run([&] {
    // Marks the thread's end, after the step's end is sent to the window thread.
    thread_local const struct Fin {
      ~Fin() { terminado = true; }
    } fin;
    (void)fin;
    while (!seguir) std::this_thread::yield();
  });
  dao::SetWaitWindowMaker(anterior);
  EXPECT_EQ(resultado, dao::NetworkWait::Ready);
  EXPECT_FALSE(cancelada);
}

// A wait made within a wait of the same operation (by what the outer wait's
// loop served) leaves the outer one's Cancelar as it found it: pressed after
// the inner wait ended, it still cuts the outer step short.
TEST(VentanaEsperaRed, AWaitWithinAWaitLeavesTheCancelOfTheOuterOneWorking) {
  Ventana_Instalada instalada;
  Tubo tubo, dentro;
  bool cortado = false, interior = false;
  QTimer anidada, cancelar;
  anidada.setSingleShot(true);
  cancelar.setSingleShot(true);
  QObject::connect(&anidada, &QTimer::timeout, [&] {
    dao::NetworkWait espera(QStringLiteral("Conectando..."));
    interior = espera.Poll(dentro.fd[0], false, 50) == dao::NetworkWait::TimedOut;
    cancelar.start(400);
  });
  QObject::connect(&cancelar, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<frmEspera_Red*>(w); v && v->isVisible()) v->cmdCancelar->setValue(true);
  });
  anidada.start(400);
  QElapsedTimer reloj;
  reloj.start();
  dao::NetworkWait espera(QStringLiteral("Esperando a la prueba..."));
  const dao::NetworkWait::Outcome resultado = espera.Run(
      [&] {
        pollfd p{tubo.fd[0], POLLIN, 0};
        if (::poll(&p, 1, 5000) > 0) throw Cortado{};
      },
      [&] {
        cortado = true;
        tubo.Escribir();
      });
  EXPECT_TRUE(interior);
  EXPECT_EQ(resultado, dao::NetworkWait::Cancelled);
  EXPECT_TRUE(cortado);
  EXPECT_LT(reloj.elapsed(), 4000);
}

// What the user types while a wait runs is delivered once the wait is
// over, in order, each key where the focus is as it is delivered, as if
// typed then; nothing of it acts in the middle of the wait (no access key,
// no default button) and nothing is lost. The keys are typed as the window
// system gives them, to the window with the keyboard: into the dialog
// before the wait window comes up, into the wait window once it has the
// keyboard. A Tab moves on to the next box before the keys after it; the
// default button's Enter and the access key Alt+G click "Guardar" then, and
// Escape typed before the wait window clicks the cancel button "Salir"
// then. The same for work the user did not start, whose first key brings
// the wait window up.
// (Escape into the wait window cancels the wait: the test above.)
TEST(VentanaEsperaRed, KeysTypedDuringAWaitAreDeliveredInOrderWhereTheFocusIsOnceItIsOver) {
  const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers con = Qt::NoModifier) {
    ASSERT_TRUE(testing_support::TypeKey(k, con));
  };
  const struct Caso {
    const char* que;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> antes, con_la_ventana;
    const char *a, *b;
    QStringList guardados;  // a|b as each click of "Guardar" found them
    int salidas;            // clicks of "Salir"
  } casos[] = {
      {"Tab, Enter, Alt+G",
       {{Qt::Key_1, {}}, {Qt::Key_Tab, {}}, {Qt::Key_2, {}}, {Qt::Key_Return, {}}},
       {{Qt::Key_0, {}}, {Qt::Key_G, Qt::AltModifier}},
       "1",
       "20",
       {"1|2", "1|20"},
       0},
      {"Escape before the wait window", {{Qt::Key_1, {}}, {Qt::Key_Escape, {}}}, {}, "1", "", {}, 1},
  };
  for (const bool sin_pedir : {false, true}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.que) + (sin_pedir ? ", work the user did not start" : ""));
      Ventana_Instalada instalada;
      QWidget dialogo;
      auto* a = new QLineEdit(&dialogo);
      auto* b = new QLineEdit(&dialogo);
      auto* guardar = new Corvanelo::CommandButton(&dialogo);
      guardar->setCaption(QStringLiteral("&Guardar"));
      guardar->setDefault(true);
      auto* salir = new Corvanelo::CommandButton(&dialogo);
      salir->setCaption(QStringLiteral("Salir"));
      salir->setCancel(true);
      a->setGeometry(10, 10, 100, 24);
      b->setGeometry(10, 40, 100, 24);
      guardar->setGeometry(10, 70, 100, 24);
      salir->setGeometry(120, 70, 100, 24);
      QStringList guardados;
      int salidas = 0;
      QObject::connect(guardar, &Corvanelo::CommandButton::Click,
                       [&] { guardados << a->text() + u'|' + b->text(); });
      QObject::connect(salir, &Corvanelo::CommandButton::Click, [&] { ++salidas; });
      dialogo.show();
      dialogo.activateWindow();
      a->setFocus();
      ASSERT_TRUE(testing_support::WaitUntil([&] { return QApplication::focusWidget() == a; }, 5000));
      Tubo tubo;
      QTimer antes;
      antes.setSingleShot(true);
      QObject::connect(&antes, &QTimer::timeout, [&] {
        for (const auto& [k, con] : c.antes) tecla(k, con);
      });
      antes.start(100);
      Al_Mostrarse al([&](frmEspera_Red& v) {
        // Typed once it has the keyboard (until then the window below takes
        // nothing: Qt drops what a modal window holds from it).
        EXPECT_TRUE(
            testing_support::WaitUntil([&] { return QGuiApplication::focusWindow() == v.windowHandle(); }));
        for (const auto& [k, con] : c.con_la_ventana) tecla(k, con);
        QTimer::singleShot(100, [&] { tubo.Escribir(); });
      });
      std::optional<dao::UnaskedWork> no_pedido;
      if (sin_pedir) no_pedido.emplace();
      {
        dao::NetworkWait espera(QStringLiteral("Esperando a la prueba..."));
        EXPECT_EQ(espera.Poll(tubo.fd[0], false, -1), dao::NetworkWait::Ready);
        EXPECT_TRUE(al.hecho_);
        // Nothing acted in the middle of the wait.
        EXPECT_EQ(a->text(), QString());
        EXPECT_EQ(b->text(), QString());
        EXPECT_EQ(guardados, QStringList());
        EXPECT_EQ(salidas, 0);
      }
      no_pedido.reset();
      EXPECT_TRUE(testing_support::WaitUntil(
          [&] { return guardados.size() == c.guardados.size() && salidas == c.salidas && a->text() == c.a; },
          5000));
      EXPECT_EQ(a->text().toStdString(), c.a);
      EXPECT_EQ(b->text().toStdString(), c.b);
      EXPECT_EQ(guardados, c.guardados);
      EXPECT_EQ(salidas, c.salidas);
    }
  }
}

// A picture of the whole screen, `nombre` in the folder CORVANEL_CAPTURAS
// names (none without it).
void Capturar(const QString& nombre) {
  const QString carpeta = qEnvironmentVariable("CORVANEL_CAPTURAS");
  if (carpeta.isEmpty()) return;
  QProcess::execute(QStringLiteral("import"),
                    {QStringLiteral("-window"), QStringLiteral("root"), carpeta + u'/' + nombre});
}

// Under an X server (run by hand, the keys typed by xdotool): a box whose
// first key starts a wait of 3.5 s, as the event entry's RP box reads the
// animal; what is typed meanwhile is printed once the wait is over, and a
// picture of the screen during the wait is written where CORVANEL_CAPTURAS
// says.
TEST(VentanaEsperaRed, DISABLED_KeysTypedUnderAnXServerDuringAWait) {
  Ventana_Instalada instalada;
  QWidget ventana;
  ventana.setWindowTitle(QStringLiteral("Cargar Eventos"));
  ventana.resize(320, 120);
  auto* rp = new QLineEdit(&ventana);
  rp->setObjectName(QStringLiteral("txtRP"));
  rp->setGeometry(20, 40, 200, 30);
  ventana.show();
  ventana.activateWindow();
  rp->setFocus();
  bool esperando = false, hecho = false;
  QObject::connect(rp, &QLineEdit::textChanged, [&](const QString& texto) {
    std::printf("la caja dice \"%s\"%s\n", texto.toUtf8().constData(), esperando ? " durante la espera" : "");
    std::fflush(stdout);
    if (esperando || hecho) return;
    hecho = true;
    esperando = true;
    Tubo tubo;
    QTimer::singleShot(3500, [&] { tubo.Escribir(); });
    QTimer::singleShot(1500, [] { Capturar(QStringLiteral("espera-teclas.png")); });
    dao::NetworkWait espera(QStringLiteral("Esperando la respuesta del servidor de datos de establo..."));
    espera.Poll(tubo.fd[0], false, -1);
    esperando = false;
  });
  std::printf("lista\n");
  std::fflush(stdout);
  QTimer::singleShot(20000, [&] { ventana.close(); });
  testing_support::WaitUntil([&] { return !ventana.isVisible(); }, 20000);
  std::printf("al final la caja dice \"%s\"\n", rp->text().toUtf8().constData());
}

// Under an X server with a window manager (run by hand): a window that
// brings itself to the front at each step of its bar, as the backup window
// does, while a wait runs under it; the wait window stays over it, its
// Cancelar within the mouse's reach (said, and clicked through xdotool by
// whoever runs it), and a picture is written where CORVANEL_CAPTURAS says.
TEST(VentanaEsperaRed, DISABLED_TheWaitWindowStaysOverAWindowBroughtToTheFrontUnderAnXServer) {
  Ventana_Instalada instalada;
  QDialog copia;
  copia.setWindowTitle(QStringLiteral("Copia de seguridad Corvanelo"));
  copia.resize(420, 300);
  auto* barra = new QProgressBar(&copia);
  barra->setGeometry(20, 240, 380, 24);
  copia.show();
  copia.activateWindow();
  QTimer paso;
  QObject::connect(&paso, &QTimer::timeout, [&] {
    barra->setValue((barra->value() + 1) % 100);
    copia.raise();
  });
  paso.start(100);
  Tubo tubo;
  QTimer::singleShot(2500, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<frmEspera_Red*>(w); v && v->isVisible()) {
        const QPoint centro = v->cmdCancelar->mapToGlobal(v->cmdCancelar->rect().center());
        QWidget* ahi = QApplication::widgetAt(centro);
        std::printf("Cancelar en %d,%d: %s\n", centro.x(), centro.y(),
                    ahi == v->cmdCancelar ? "al alcance del ratón" : "tapado");
        std::fflush(stdout);
      }
    Capturar(QStringLiteral("espera-sobre-copia.png"));
  });
  QTimer::singleShot(20000, [&] { tubo.Escribir(); });
  dao::NetworkWait espera(QStringLiteral("Realizando la copia de seguridad..."));
  const dao::NetworkWait::Outcome resultado = espera.Poll(tubo.fd[0], false, -1);
  std::printf("%s\n", resultado == dao::NetworkWait::Cancelled ? "cancelada" : "terminada sin cancelar");
}

// A socket's wait: ready when its data come (the window shows meanwhile,
// with the caption of a wait within the operation while that lives), given
// up by Cancelar; without the wait window (other programs) it simply
// blocks, with the step run right there.
TEST(VentanaEsperaRed, ASocketWaitEndsWhenReadyOrCancelledAndBlocksWithoutTheWindow) {
  {
    Ventana_Instalada instalada;
    Tubo tubo;
    testing_support::WindowThreadWatch vigia;
    Al_Mostrarse al([&](frmEspera_Red&) { tubo.Escribir(); });
    dao::NetworkWait espera(QStringLiteral("Esperando la operación..."));
    {
      dao::NetworkWait dentro(QStringLiteral("Conectando..."));
      EXPECT_EQ(dentro.Poll(tubo.fd[0], false, -1), dao::NetworkWait::Ready);
    }
    EXPECT_EQ(al.texto_, QStringLiteral("Conectando..."));
    QPointer<frmEspera_Red> ventana;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<frmEspera_Red*>(w); v && v->isVisible()) ventana = v;
    ASSERT_TRUE(ventana);
    EXPECT_EQ(ventana->lblEspera->text(), QStringLiteral("Esperando la operación..."));
    EXPECT_LT(vigia.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
    // Nothing more comes: a wait with a limit ends at it.
    char leido;
    EXPECT_EQ(::read(tubo.fd[0], &leido, 1), 1);
    EXPECT_EQ(espera.Poll(tubo.fd[0], false, 50), dao::NetworkWait::TimedOut);
  }
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<frmEspera_Red*>(w)) << "left open";
  {
    Ventana_Instalada instalada;
    Tubo tubo;
    Al_Mostrarse al([](frmEspera_Red& v) { v.cmdCancelar->setValue(true); });
    dao::NetworkWait espera(QStringLiteral("Esperando..."));
    EXPECT_EQ(espera.Poll(tubo.fd[0], false, -1), dao::NetworkWait::Cancelled);
  }
  Tubo tubo;
  tubo.Escribir();
  dao::NetworkWait espera(QStringLiteral("Esperando..."));
  EXPECT_FALSE(dao::NetworkWait::KeepsWindowsAnswering());
  EXPECT_EQ(espera.Poll(tubo.fd[0], false, -1), dao::NetworkWait::Ready);
  std::thread::id hilo;
  EXPECT_EQ(espera.Run([&] { hilo = std::this_thread::get_id(); }), dao::NetworkWait::Ready);
  EXPECT_EQ(hilo, std::this_thread::get_id());
}

// The watch of the window thread's pauses leaves out what the machine held
// the process back, as its control in the same run saw it, as far as the
// window thread was held by the machine too, and keeps the program's own
// wait whole. The machine is played by a "disk" it keeps busy for kPausa,
// as a disk busy with others' writes holds every write: the control's
// rounds wait for it, and so does the window thread (as a write of the
// program waits on the disk, which the kernel tells as the thread's state:
// played here too). A synchronous wait of the program on the window thread
// across the machine's hold (on a pipe nobody writes to) counts whole.
TEST(VentanaEsperaRed, TheWatchOfTheWindowThreadLeavesOutWhatTheMachineHeld) {
  if (::access("/proc/self/schedstat", R_OK) != 0) GTEST_SKIP() << "the kernel does not count a thread's times";
  using Reloj = std::chrono::steady_clock;
  constexpr qint64 kPausa = 400;
  std::mutex disco;
  std::condition_variable libre;
  Reloj::time_point ocupado_hasta{};
  std::atomic<bool> en_disco = false;
  // A write waits until the disk is free.
  const auto ronda = [&] {
    std::unique_lock escribir(disco);
    while (Reloj::now() < ocupado_hasta) libre.wait_until(escribir, ocupado_hasta);
  };
  const auto retenido = [&] { return en_disco.load(); };
  // The machine keeps the disk busy for kPausa from now.
  const auto retener = [&] {
    std::lock_guard ocupar(disco);
    ocupado_hasta = Reloj::now() + std::chrono::milliseconds(kPausa);
  };
  // A write of the window thread.
  const auto escribir = [&] {
    en_disco = true;
    ronda();
    en_disco = false;
  };
  {
    testing_support::WindowThreadWatch vigia(ronda, retenido);
    retener();
    escribir();
    EXPECT_GE(vigia.LongestMachineHoldMs(), kPausa - 50);
    EXPECT_LT(vigia.LongestWaitMs(), 100);
    EXPECT_LT(vigia.LongestGapMs(), 100);
  }
  {
    testing_support::WindowThreadWatch vigia(ronda, retenido);
    Tubo tubo;
    retener();
    pollfd p{tubo.fd[0], POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 2 * kPausa), 0);
    EXPECT_GE(vigia.LongestWaitMs(), 2 * kPausa - 10);
    EXPECT_LT(vigia.LongestMachineHoldMs(), 10);
  }
}

// A write of the window thread and its flush to the disk are the program's,
// however long the disk takes them: the watch leaves none of that wait out
// as the machine's hold, though its control's own small flushes wait behind
// this one (a commit or a compaction on the window thread freezes the
// windows so). CORVANEL_PRUEBA_ESCRITURA_MB sets the size written (64 MiB
// unless given; 1024 for a write as large as a compaction of a big farm).
TEST(VentanaEsperaRed, TheWatchCountsTheWindowThreadsOwnWriteAndFlush) {
  const QString cuentas = QStringLiteral("/proc/thread-self/schedstat");
  if (::access("/proc/thread-self/io", R_OK) != 0 || ::access(cuentas.toLocal8Bit().constData(), R_OK) != 0)
    GTEST_SKIP() << "the kernel does not count a thread's writes and times";
  const int dado = qEnvironmentVariableIntValue("CORVANEL_PRUEBA_ESCRITURA_MB");
  const int megas = dado > 0 && dado <= 4096 ? dado : 64;
  // The time the thread waited for a processor so far (ns): the watch
  // leaves that out too.
  const auto sin_procesador = [&] {
    QFile f(cuentas);
    if (!f.open(QIODevice::ReadOnly)) return qint64(0);
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].trimmed().toLongLong() : qint64(0);
  };
  testing_support::TempFolder carpeta;
  const QByteArray ruta = carpeta.file(QStringLiteral("grande")).toLocal8Bit();
  const int archivo = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(archivo, 0);
  const std::vector<char> bloque(1 << 20, 'x');
  qint64 bloqueado = 0, esperado = 0;
  {
    testing_support::WindowThreadWatch vigia;
    const qint64 esperaba = sin_procesador();
    QElapsedTimer reloj;
    reloj.start();
    bool escrito = true;
    for (int i = 0; i < megas && escrito; ++i)
      escrito = ::write(archivo, bloque.data(), bloque.size()) == static_cast<ssize_t>(bloque.size());
    escrito = escrito && ::fdatasync(archivo) == 0;
    bloqueado = reloj.elapsed();
    esperado = (sin_procesador() - esperaba) / 1'000'000;
    ::close(archivo);
    ::unlink(ruta.constData());
    ASSERT_TRUE(escrito) << "the disk took no " << megas << " MiB";
    std::printf("%d MiB written and flushed on the window thread: blocked %lld ms (%lld ms waiting for a "
                "processor); the watch: pause %lld ms, wait %lld ms, machine's hold %lld ms\n",
                megas, static_cast<long long>(bloqueado), static_cast<long long>(esperado),
                static_cast<long long>(vigia.LongestGapMs()), static_cast<long long>(vigia.LongestWaitMs()),
                static_cast<long long>(vigia.LongestMachineHoldMs()));
    EXPECT_EQ(vigia.LongestMachineHoldMs(), 0);
    EXPECT_GE(vigia.LongestGapMs(), bloqueado - esperado - 10);
  }
}

// The watch of the window thread's pauses tells a wait from work: the
// thread held by a wait (here on a pipe nobody writes to) counts as a wait
// of the windows; the same time of the thread's own work counts as a pause
// but as no wait, however slow the build or busy the machine.
TEST(VentanaEsperaRed, TheWatchOfTheWindowThreadTellsAWaitFromWork) {
  if (::access("/proc/self/schedstat", R_OK) != 0) GTEST_SKIP() << "the kernel does not count a thread's times";
  constexpr qint64 kPausa = 300;
  {
    testing_support::WindowThreadWatch vigia;
    Tubo tubo;
    pollfd p{tubo.fd[0], POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, kPausa), 0);
    // Less what a busy machine held the control back meanwhile.
    EXPECT_GE(vigia.LongestWaitMs() + vigia.LongestMachineHoldMs(), kPausa - 10);
    EXPECT_GE(vigia.LongestGapMs(), vigia.LongestWaitMs());
  }
  {
    testing_support::WindowThreadWatch vigia;
    // Work of the thread: kPausa of its own processor time.
    const auto trabajado = [] {
      timespec t{};
      ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
    };
    const qint64 desde = trabajado();
    volatile unsigned vueltas = 0;
    while (trabajado() - desde < kPausa) vueltas = vueltas + 1;
    EXPECT_GE(vigia.LongestGapMs(), kPausa - 10);
    EXPECT_LT(vigia.LongestWaitMs(), 100);
  }
}

}  // namespace

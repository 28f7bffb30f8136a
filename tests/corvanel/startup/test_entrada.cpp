// The program's entry: switches, the single running copy, the country, the
// start-up picture and the main window placed and shown, and the retry of
// a main window that fails to show.

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <thread>

#include "common/dao/database.h"
#include "common/platform/open_windows.h"
#include "common/platform/settings_store.h"
#include "common/platform/single_instance.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/util/fechas_texto.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/startup/entrada.h"
#include "corvanel/startup/frmInicial.h"
#include "entorno_inicio.h"
#include "test_support.h"

namespace {

using prueba_inicio::Contenido_Configuracion;
using prueba_inicio::EntornoInicio;

// The tests seed these settings sections before a start and read them back after it, so both names
// must match the ones the start-up code uses.
const QString kInicio = QStringLiteral("Inicio");
const QString kPosiciones = QStringLiteral("Posiciones Pantallas");

// A running copy of the program, as another process would be: its
// single-instance server answers from a thread of its own.
class CopiaEnMarcha {
 public:
  // The thread starts first because the blocking call below needs its event loop running, and
  // would otherwise wait forever. The server gets no parent, since Qt refuses to move an object
  // that has one to another thread.
  explicit CopiaEnMarcha(const QString& nombre) {
    hilo_.start();
    servidor_ = new platform::SingleInstance(nombre);
    servidor_->moveToThread(&hilo_);
    // Listen runs in hilo_, the server's own thread. The call blocks until it is done, so
    // escuchando_ is written before the constructor returns and can be a plain bool.
    QMetaObject::invokeMethod(
        servidor_, [this] { escuchando_ = servidor_->Listen([this] { ++activaciones_; }); },
        Qt::BlockingQueuedConnection);
  }
  // The server is deleted in the thread it lives in, while that thread's loop still runs. After
  // quit() the blocking call would have nobody to serve it. wait() must come last, because a
  // QThread may not be destroyed while it is running.
  ~CopiaEnMarcha() {
    QMetaObject::invokeMethod(servidor_, [s = servidor_] { delete s; }, Qt::BlockingQueuedConnection);
    hilo_.quit();
    hilo_.wait();
  }
  bool Escuchando() const { return escuchando_; }
  int Activaciones() const { return activaciones_; }

 private:
  QThread hilo_;
  platform::SingleInstance* servidor_ = nullptr;
  bool escuchando_ = false;
  // Atomic because the server's callback raises it while the test's thread reads it in its waiting
  // loop.
  std::atomic<int> activaciones_{0};
};

class EntradaPrograma : public EntornoInicio {
 protected:
  // The whole primary screen in pixels, panels included, because the default place is a share of
  // the full screen and not of the available area.
  static QRect Pantalla_Px() { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(EntradaPrograma, FirstStartWithNothingStored) {
  Usar_Locale(QLocale::Spanish, QLocale::Argentina);
  // The country and both flags are reset so that the values checked after Main can only have come
  // from Main.
  Codigo_Pais = 0;
  Usar_RC = Usar_HBA = false;
  // Taken before the start, so Hora_Inicio fails the check below if it is still unset or left from
  // an earlier start.
  const vb::Date antes = vb::Now();

  ASSERT_TRUE(CL_Rutinas::Main({}));

  EXPECT_DOUBLE_EQ(Version_Base_Requerida, 3.0);
  EXPECT_GE(Hora_Inicio, antes);
  EXPECT_FALSE(Direccion_Web.isEmpty());
  // Nothing is stored, so the country comes from the Argentine locale. Code 54 brings the Tambo
  // words and is also the code that switches on both flags checked next.
  EXPECT_EQ(Codigo_Pais, 54);
  EXPECT_EQ(Palabras(), Palabras_Tambo());
  EXPECT_TRUE(Usar_RC);
  EXPECT_TRUE(Usar_HBA);
  EXPECT_EQ(vb::GetSetting(kInicio, QStringLiteral("Programa_Corriendo")), QStringLiteral("1"));
  // Neither the locale's country nor the clean-up flag is stored.
  EXPECT_TRUE(vb::GetAllSettings(QStringLiteral("Internacional")).isEmpty());
  // The default "-" comes back only when the key is missing, which tells "never stored" apart from
  // a stored empty text.
  EXPECT_EQ(vb::GetSetting(kInicio, QStringLiteral("Check_V"), QStringLiteral("-")), QStringLiteral("-"));
  EXPECT_TRUE(platform::SingleInstance::IsRunning());

  // The main window's session load has taken the start-up picture away.
  EXPECT_EQ(frmInicial::Cargado(), nullptr);

  // The main window: maximised, its normal rectangle 5 % in and 70 % of the screen.
  frmMenu* menu = CL_Rutinas::Ventana_Principal();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->isMaximized());
  const QRect pantalla = Pantalla_Px();
  // The place is that of the window's client area.
  const QRect normal = menu->normalGeometry();
  // On a screen of 800 by 600 this means x 40, y 30, width 560 and height 420. The tolerance of
  // one pixel absorbs the rounding between twips and pixels.
  EXPECT_NEAR(normal.x(), pantalla.width() * 0.05, 1.0);
  EXPECT_NEAR(normal.y(), pantalla.height() * 0.05, 1.0);
  EXPECT_NEAR(normal.width(), pantalla.width() * 0.7, 1.0);
  EXPECT_NEAR(normal.height(), pantalla.height() * 0.7, 1.0);
}

TEST_F(EntradaPrograma, MainWindowTakesItsSavedPlace) {
  // The stored place is in twips, so the pixel values wanted are multiplied up. At 15 twips per
  // pixel, x = 100 is stored as 1500 and comes back as 100.
  const double tx = platform::TwipsPerPixelX();
  const double ty = platform::TwipsPerPixelY();
  vb::SaveSetting(kPosiciones, QStringLiteral("X_frmMenu"), QString::number(100 * tx));
  vb::SaveSetting(kPosiciones, QStringLiteral("Y_frmMenu"), QString::number(60 * ty));
  vb::SaveSetting(kPosiciones, QStringLiteral("Ancho_frmMenu"), QString::number(400 * tx));
  vb::SaveSetting(kPosiciones, QStringLiteral("Alto_frmMenu"), QString::number(300 * ty));
  vb::SaveSetting(kPosiciones, QStringLiteral("Estado_frmMenu"), QStringLiteral("0"));
  // A stored country is used as it stands: 52 gives the Hato words and leaves Usar_RC off.
  vb::SaveSetting(QStringLiteral("Internacional"), QStringLiteral("Pais"), QStringLiteral("52"));

  ASSERT_TRUE(CL_Rutinas::Main({}));
  frmMenu* menu = CL_Rutinas::Ventana_Principal();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->isMaximized());
  EXPECT_EQ(menu->geometry(), QRect(100, 60, 400, 300));
  EXPECT_EQ(Codigo_Pais, 52);
  EXPECT_EQ(Palabras(), Palabras_Hato());
  EXPECT_FALSE(Usar_RC);
}

TEST_F(EntradaPrograma, DamagedPlacementValuesFallBackToTheirDefaults) {
  // None of the five values is a number, so each must be replaced by its own default and none may
  // raise an error.
  for (const char* clave : {"X_frmMenu", "Y_frmMenu", "Ancho_frmMenu", "Alto_frmMenu", "Estado_frmMenu"}) {
    vb::SaveSetting(kPosiciones, QString::fromLatin1(clave), QStringLiteral("mucho"));
  }
  const Rutinas::Ubicacion_Ventana u = CL_Rutinas::Leer_Ubicacion_Menu();
  const double ancho = Pantalla_Px().width() * platform::TwipsPerPixelX();
  const double alto = Pantalla_Px().height() * platform::TwipsPerPixelY();
  // The defaults are computed in twips. A screen 1280 pixels wide at 15 twips per pixel has 19200
  // twips, so Left is 960 and Width 13440.
  EXPECT_DOUBLE_EQ(u.geometria.Left, ancho / 20);
  EXPECT_DOUBLE_EQ(u.geometria.Top, alto / 20);
  EXPECT_DOUBLE_EQ(u.geometria.Width, ancho * 0.7);
  EXPECT_DOUBLE_EQ(u.geometria.Height, alto * 0.7);
  EXPECT_EQ(u.estado, 2);

  // Any state but 2 is the normal one.
  vb::SaveSetting(kPosiciones, QStringLiteral("Estado_frmMenu"), QStringLiteral("1"));
  // Only the state was replaced, so the four damaged measures are still stored. The start has to
  // combine their defaults with the stored state.
  ASSERT_TRUE(CL_Rutinas::Main({}));
  ASSERT_NE(CL_Rutinas::Ventana_Principal(), nullptr);
  EXPECT_EQ(CL_Rutinas::Ventana_Principal()->windowState(), Qt::WindowNoState);
}

TEST_F(EntradaPrograma, TheOldShareSwitchesStartNormally) {
  // Sharing the data folder is gone: its switches are lines like any other.
  ASSERT_TRUE(CL_Rutinas::Main(QStringLiteral("AgRecRed:/srv/datos")));
  EXPECT_NE(CL_Rutinas::Ventana_Principal(), nullptr);
}

TEST_F(EntradaPrograma, SecondStartRaisesTheWorkingCopyAndEnds) {
  const QString nombre = platform::SingleInstance::DefaultName();
  // An earlier test in the same process may have left the program's own server listening, as the
  // first-start test expects it to. The name would then already be answered and the copy made
  // below would prove nothing.
  if (platform::SingleInstance::IsRunning(nombre)) GTEST_SKIP() << "this process already answers as the program";
  CopiaEnMarcha otra(nombre);
  ASSERT_TRUE(otra.Escuchando());
  // A copy counts as working only when both signs agree: a server answers under the name and the
  // stored value is "1". The next test takes each sign away in turn.
  vb::SaveSetting(kInicio, QStringLiteral("Programa_Corriendo"), QStringLiteral("1"));
  EXPECT_TRUE(CL_Rutinas::Otra_Copia_Trabajando(nombre));
  const QByteArray antes = Contenido_Configuracion();

  EXPECT_FALSE(CL_Rutinas::Main({}));

  // The running copy answers first and then comes forward.
  testing_support::WaitUntil([&] { return otra.Activaciones() > 0; });
  EXPECT_EQ(otra.Activaciones(), 1);
  EXPECT_EQ(platform::OpenWindowCount(), 0);
  // The configuration is compared as a whole, so a refused start may not write even one value, the
  // running flag included.
  EXPECT_EQ(Contenido_Configuracion(), antes);
}

TEST_F(EntradaPrograma, CopyThatIsNotWorkingDoesNotHoldTheStartBack) {
  const QString nombre = platform::SingleInstance::DefaultName();
  if (platform::SingleInstance::IsRunning(nombre)) GTEST_SKIP() << "this process already answers as the program";
  {
    // No other copy: the stored value alone does not matter.
    vb::SaveSetting(kInicio, QStringLiteral("Programa_Corriendo"), QStringLiteral("1"));
    EXPECT_FALSE(CL_Rutinas::Otra_Copia_Trabajando(nombre));
  }
  CopiaEnMarcha otra(nombre);
  ASSERT_TRUE(otra.Escuchando());
  // A server answers in each round, so only the stored value decides. "2" and "sí" show that
  // nothing but "1" counts, not merely any value other than zero.
  for (const char* valor : {"0", "2", "sí"}) {
    SCOPED_TRACE(valor);
    vb::SaveSetting(kInicio, QStringLiteral("Programa_Corriendo"), QString::fromUtf8(valor));
    EXPECT_FALSE(CL_Rutinas::Otra_Copia_Trabajando(nombre));
  }
  // With "0" stored the start goes ahead although the other copy holds the name. Main then writes
  // "1" itself and never calls the other copy forward.
  vb::SaveSetting(kInicio, QStringLiteral("Programa_Corriendo"), QStringLiteral("0"));
  ASSERT_TRUE(CL_Rutinas::Main({}));
  EXPECT_NE(CL_Rutinas::Ventana_Principal(), nullptr);
  EXPECT_EQ(vb::GetSetting(kInicio, QStringLiteral("Programa_Corriendo")), QStringLiteral("1"));
  EXPECT_EQ(otra.Activaciones(), 0);
}

TEST_F(EntradaPrograma, WorkingCopyComesForwardWhenAnotherStarts) {
  // A supported country, so that the first activation asks nothing.
  Usar_Locale(QLocale::Spanish, QLocale::Argentina);
  ASSERT_TRUE(CL_Rutinas::Main({}));
  frmMenu* menu = CL_Rutinas::Ventana_Principal();
  ASSERT_NE(menu, nullptr);
  menu->showMinimized();
  ASSERT_TRUE(menu->isMinimized());

  // The later start, as another process does it.
  std::atomic<bool> terminado{false};
  std::atomic<bool> atendido{false};
  // The request runs on a thread of its own so that this one can go on handling events in
  // WaitUntil while it is under way. atendido is stored before terminado, so its value is final
  // once the wait ends.
  std::thread otra([&] {
    atendido = Funciones::Activar_Instancia_Anterior(platform::SingleInstance::DefaultName());
    terminado = true;
  });
  testing_support::WaitUntil([&] { return terminado.load(); });
  otra.join();
  // Handles what the request may have left in the queue before the window's state is checked.
  QCoreApplication::processEvents();

  EXPECT_TRUE(atendido);
  EXPECT_FALSE(menu->isMinimized());
  EXPECT_TRUE(menu->isVisible());
}

// --- Place, first showing and termination request --------------------------------

class VentanaPrincipal : public EntradaPrograma {
 protected:
  // The base set-up runs first so that nothing it does to the locale can replace the one chosen
  // here.
  void SetUp() override {
    EntradaPrograma::SetUp();
    // A supported country, so that the first activation asks nothing.
    Usar_Locale(QLocale::Spanish, QLocale::Argentina);
  }

  // Main, and the main window after its first activation.
  static QPointer<frmMenu> Iniciar() {
    // A null result means that Main refused to start. Callers assert on the pointer before using
    // it.
    if (!CL_Rutinas::Main({})) return nullptr;
    QPointer<frmMenu> menu = CL_Rutinas::Ventana_Principal();
    // The wait also ends if the window goes away, so the pointer returned may be null even though
    // Main succeeded.
    testing_support::WaitUntil([&] { return !menu || (!menu->Primera_Activacion && menu->Contenedor->isVisible()); });
    return menu;
  }
  // A termination request, as a shutdown sends it; true once the program
  // has come to its end.
  static bool Terminar(QPointer<frmMenu>& menu) {
    ::raise(SIGTERM);
    // The default action of SIGTERM would end the test process itself, so this relies on a handler
    // put in place by the start. The wait covers every counted window, while the result speaks of
    // the main window alone.
    testing_support::WaitUntil([&] { return menu.isNull() && platform::OpenWindowCount() == 0; });
    return menu.isNull();
  }
  // The whole section is returned, so comparing two results catches keys added or lost as well as
  // changed values.
  static QList<QPair<QString, QString>> Posiciones() { return vb::GetAllSettings(kPosiciones); }
  static QList<int> Ultimas_Operaciones(int cuantas) {
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo(), false, true);
    dao::Recordset rs = base.OpenRecordset(
        QStringLiteral("SELECT Cod_Operacion FROM Operaciones ORDER BY Nro_Operacion DESC LIMIT ?"), {cuantas});
    QList<int> codigos;
    // The query gives the newest rows first and prepend turns them round: rows read as 201, 200
    // become the list 200, 201, in the order they were logged.
    for (; !rs.Eof(); rs.MoveNext()) codigos.prepend(rs.Value(0).toInt());
    return codigos;
  }
};

TEST_F(VentanaPrincipal, FiveSessionsEndedByATerminationRequestKeepThePlaceUnchanged) {
  struct Caso {
    const char* que;
    bool guardada;  // a normal place stored before, else none (the default, maximised)
  };
  for (const Caso& c : {Caso{"maximizada", false}, Caso{"normal", true}}) {
    SCOPED_TRACE(c.que);
    // Each case starts from an empty section, otherwise the normal case would begin with what the
    // maximised one left.
    vb::DeleteSetting(kPosiciones);
    if (c.guardada) {
      const QStringList claves{"X_frmMenu", "Y_frmMenu", "Ancho_frmMenu", "Alto_frmMenu", "Estado_frmMenu"};
      // At 15 twips per pixel these are whole pixels: 81, 73, 620 and 458. Going to pixels and
      // back therefore loses nothing, and the texts can be compared exactly.
      const QStringList valores{"1215", "1095", "9300", "6870", "0"};
      for (int i = 0; i < claves.size(); ++i) vb::SaveSetting(kPosiciones, claves[i], valores[i]);
    }
    QList<QPair<QString, QString>> primera;
    // Repeating the session brings out a drift. A place that moved by a frame's border at each
    // close would differ from the second session on.
    for (int sesion = 1; sesion <= 5; ++sesion) {
      SCOPED_TRACE(sesion);
      const QList<QPair<QString, QString>> antes = Posiciones();
      QPointer<frmMenu> menu = Iniciar();
      ASSERT_TRUE(menu);
      EXPECT_EQ(menu->isMaximized(), !c.guardada);
      ASSERT_TRUE(Terminar(menu));
      // Closed as "Salir del Programa" closes it.
      EXPECT_EQ(vb::GetSetting(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QStringLiteral("1"));
      EXPECT_EQ(vb::GetSetting(kInicio, QStringLiteral("Programa_Corriendo")), QStringLiteral("0"));
      EXPECT_EQ(Ultimas_Operaciones(2), (QList<int>{200, 201}));
      // No lock file is left behind.
      EXPECT_TRUE(QDir(Funciones::Carpeta_Bases()).entryList({QStringLiteral("*-lock")}, QDir::Files).isEmpty());
      // The first session sets the reference. With nothing stored before, it is whatever that
      // first close leaves; with a stored place, it must equal what was there already.
      if (sesion == 1) {
        primera = Posiciones();
        if (c.guardada) { EXPECT_EQ(primera, antes); }
      }
      EXPECT_EQ(Posiciones(), primera);
    }
  }
}

TEST_F(VentanaPrincipal, AStoredSizeThatCannotShowTheWindowGivesTheDefaultPlace) {
  // Both texts are valid numbers, so the check for damaged values does not catch them. It is the
  // resulting size that is unusable, once with nothing to show and once far beyond a window's
  // range.
  for (const char* valor : {"0", "1e30"}) {
    SCOPED_TRACE(valor);
    for (const char* clave : {"Ancho_frmMenu", "Alto_frmMenu"})
      vb::SaveSetting(kPosiciones, QString::fromLatin1(clave), QString::fromLatin1(valor));
    // State 0 makes the window normal, so that geometry() gives the default rectangle and not the
    // maximised one.
    vb::SaveSetting(kPosiciones, QStringLiteral("Estado_frmMenu"), QStringLiteral("0"));
    QPointer<frmMenu> menu = Iniciar();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    const QRect pantalla = Pantalla_Px();
    EXPECT_EQ(menu->geometry(), QRect(qRound(pantalla.width() * 0.05), qRound(pantalla.height() * 0.05),
                                      qRound(pantalla.width() * 0.7), qRound(pantalla.height() * 0.7)));
    ASSERT_TRUE(Terminar(menu));
  }
}

TEST_F(VentanaPrincipal, AMaximisedStartLaysTheDesktopOutOnTheWholeWindowWithASpanishDate) {
  // The desktop's language does not matter for the date.
  QLocale::setDefault(QLocale::c());
  // The country is stored because the default locale was just replaced by the C locale, which
  // names no country.
  vb::SaveSetting(QStringLiteral("Internacional"), QStringLiteral("Pais"), QStringLiteral("54"));
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->isMaximized());
  EXPECT_EQ(menu->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
  const auto revisar = [&] {
    // The surface fills the client area below the menu bar, and so does the picture.
    const QRect area = menu->centralWidget()->geometry();
    // The surface starts right below the menu bar and loses its height: a window of 800 by 600
    // with a bar of 20 leaves 800 by 580 at (0, 20).
    EXPECT_EQ(area, QRect(0, menu->menuBar()->height(), menu->width(), menu->height() - menu->menuBar()->height()));
    EXPECT_EQ(menu->Contenedor->Imagen().size(), area.size());
    // Date and version at the lower right, whole, the version before the date.
    const QRect fecha = menu->Label_Fecha->geometry();
    const QRect version = menu->lblVersionPrograma->geometry();
    // QRect::right() is the last column inside, hence the extra 1. At 15 twips per pixel 500 twips
    // are 33 pixels: in an area 800 wide the label's right() is 766, and 800 - 766 - 1 = 33.
    EXPECT_NEAR(area.width() - fecha.right() - 1, platform::TwipsToPixelsX(500), 1);
    // Vertically the 500 twips run from the label's top edge to the bottom of the area, not from
    // its bottom edge.
    EXPECT_NEAR(area.height() - fecha.top(), platform::TwipsToPixelsY(500), 1);
    EXPECT_EQ(fecha.width(), menu->Label_Fecha->sizeHint().width());
    EXPECT_TRUE(menu->lblVersionPrograma->isVisible());
    EXPECT_GE(version.left(), 0);
    EXPECT_LT(version.right(), fecha.left());
  };
  revisar();
  // The window system's resizes may come while an activation has the
  // surface hidden (as the maximising of a first showing does).
  for (const bool maximizada : {false, true}) {
    SCOPED_TRACE(maximizada);
    // The surface is hidden before the size changes and shown only after the events ran, so the
    // layout has to come out right from a resize it received while hidden. The window starts
    // maximised, so going to normal first makes both rounds a real change.
    menu->Contenedor->hide();
    if (maximizada)
      menu->showMaximized();
    else
      menu->showNormal();
    QCoreApplication::processEvents();
    menu->Contenedor->show();
    QCoreApplication::processEvents();
    revisar();
  }
  const QString hoy = Funciones::Fecha_Larga(vb::Date::FromQDate(QDate::currentDate()));
  // The label capitalises the first letter and puts a blank on each side: a date beginning "lunes"
  // shows as " Lunes".
  EXPECT_EQ(menu->Label_Fecha->text(), QLatin1Char(' ') + hoy.left(1).toUpper() + hoy.mid(1) + QLatin1Char(' '));
  EXPECT_TRUE(menu->lblVersionPrograma->text().startsWith(QStringLiteral("Corvanelo versión ")));
  ASSERT_TRUE(Terminar(menu));
}

class ReintentoVentana : public EntornoInicio {
 protected:
  // The wait between two tries, in milliseconds. It is kept short because a full run of failures
  // waits it out many times.
  static constexpr int kEspera = 30;
  int creaciones = 0;
  int muestras = 0;
};

TEST_F(ReintentoVentana, NineFailuresAreWaitedOutWithTheMessageLoopRunning) {
  int pulsos = 0;
  QTimer reloj;
  reloj.setInterval(5);
  // A timer fires only while an event loop runs, so the count shows whether the waits between
  // tries keep handling events.
  QObject::connect(&reloj, &QTimer::timeout, [&] { ++pulsos; });
  reloj.start();
  QElapsedTimer tiempo;
  tiempo.start();

  const bool abierta = CL_Rutinas::Abrir_Ventana_Principal([&] { ++creaciones; },
                                                           [&] {
                                                             // The counter is raised before the comparison, so
                                                             // tries 1 to 9 fail and the tenth succeeds.
                                                             if (++muestras < 10) vb::Raise(50003);
                                                           },
                                                           kEspera);
  EXPECT_TRUE(abierta);
  EXPECT_EQ(creaciones, 1);  // placed once, shown ten times
  EXPECT_EQ(muestras, 10);
  // Ten tries have nine waits between them, at least 270 ms in all.
  EXPECT_GE(tiempo.elapsed(), 9 * kEspera);
  // A 5 ms timer can fire about 54 times in 270 ms. More than nine ticks means more than one per
  // wait on average.
  EXPECT_GT(pulsos, 9);
}

TEST_F(ReintentoVentana, TheTenthFailureEndsWithAMessage) {
  testing_support::ScriptedDialogs dialogos;
  // The message and its answer are set up before the call, which shows the dialog before it
  // returns.
  dialogos.Expect(platform::DialogKind::MessageBox,
                  QStringLiteral("No se pudo iniciar el programa, espere un momento y vuelva a intentarlo"), vb::vbOK);
  const bool abierta = CL_Rutinas::Abrir_Ventana_Principal([&] { ++creaciones; },
                                                           [&] {
                                                             ++muestras;
                                                             vb::Raise(50003);
                                                           },
                                                           kEspera);
  // Running out of tries is reported by the result; error 50003 itself does not reach the caller.
  EXPECT_FALSE(abierta);
  EXPECT_EQ(muestras, 10);
  ASSERT_EQ(dialogos.Seen().size(), 1u);
  EXPECT_EQ(dialogos.Seen()[0].flags & vb::vbExclamation, vb::vbExclamation);
}

TEST_F(ReintentoVentana, FailureWhileCreatingGoesOnToShowing) {
  const bool abierta = CL_Rutinas::Abrir_Ventana_Principal(
      [&] {
        ++creaciones;
        // The same error number that makes showing try again is passed over here: creating is not
        // repeated, and the showing step still runs.
        vb::Raise(50003);
      },
      [&] { ++muestras; }, kEspera);
  EXPECT_TRUE(abierta);
  EXPECT_EQ(creaciones, 1);
  EXPECT_EQ(muestras, 1);
}

TEST_F(ReintentoVentana, AnyOtherErrorIsThrownOnAtOnce) {
  QElapsedTimer tiempo;
  tiempo.start();
  try {
    CL_Rutinas::Abrir_Ventana_Principal([&] { ++creaciones; },
                                        [&] {
                                          ++muestras;
                                          vb::Raise(vb::err::TypeMismatch);
                                        },
                                        5000);
    // Reached only if the call returned normally, which would otherwise let the test pass without
    // any error thrown.
    ADD_FAILURE() << "no error";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::TypeMismatch);
  }
  EXPECT_EQ(muestras, 1);
  // The wait passed in is 5000 ms, so even a single one before the error came through would break
  // this limit.
  EXPECT_LT(tiempo.elapsed(), 5000);
}

}  // namespace

// The main window's commands: the opening of a window with its variants,
// leaving with the power-off, the table export program, the web page, the
// bull-register update and the About box.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "common/controls/command_button.h"
#include "common/controls/kveffect.h"
#include "common/platform/open_windows.h"
#include "common/platform/power_off.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/mainwindow/frmAcerca_De.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "test_support.h"
#include "tests/corvanel/mainwindow/archivos_prueba.h"

namespace {

using testing_support::ScriptedDialogs;
using Kind = platform::DialogKind;

// A window a command opens: it counts its unloads and, once shown, runs
// `alMostrarse` (which looks around and closes or hides it).
class Ventana_Prueba : public QDialog {
 public:
  Ventana_Prueba() { setObjectName(QStringLiteral("Ventana_Prueba")); }
  // Must be set before the window is shown: calling an empty std::function throws.
  std::function<void(Ventana_Prueba&)> alMostrarse;
  // Counts close events. accept() hides the dialog without delivering one here, which lets a test
  // tell hiding from unloading.
  int descargas = 0;

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    // Put off with a zero timer so that the action runs from the event loop after the showing has
    // finished, not in the middle of the show event.
    QTimer::singleShot(0, this, [this] { alMostrarse(*this); });
  }
  void closeEvent(QCloseEvent* e) override {
    ++descargas;
    QDialog::closeEvent(e);
  }
};

class Comandos : public ::testing::Test {
 protected:
  void SetUp() override {
    menu_ = std::make_unique<frmMenu>();
    menu_->show();
  }
  void TearDown() override {
    menu_.reset();
    // Override cursors belong to the application, not to the menu, so one left by a failed test
    // would otherwise reach the next test.
    Pantalla_Sin_Puntero();
  }
  // Qt keeps override cursors as a stack, hence the loop until none is left.
  static void Pantalla_Sin_Puntero() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  // The widget's own cursor, which is independent of the override cursor that Reloj_En_Pantalla()
  // looks at.
  static bool Reloj_De_Arena(const QWidget& w) { return w.cursor().shape() == Qt::WaitCursor; }
  // overrideCursor() is null when none is set, so that is tested before the shape.
  static bool Reloj_En_Pantalla() {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  }

  std::unique_ptr<frmMenu> menu_;
};

TEST_F(Comandos, AWindowOpensModallyWithTheHourglassAndIsUnloadedOnceWhenItCloses) {
  // One row for each set of flags, with what must be seen while the window is open: the hourglass
  // on the menu, the hourglass on the whole screen, and the menu disabled.
  struct Caso {
    int variantes;
    bool relojMenu, relojPantalla, deshabilitado;
  };
  for (const Caso& c : {Caso{frmMenu::kModal, true, false, false},
                        Caso{frmMenu::kModal_Puntero_Pantalla, false, true, false},
                        Caso{frmMenu::kModal_Deshabilitar, true, false, true},
                        Caso{frmMenu::kModal_Sin_Puntero, false, false, false},
                        Caso{frmMenu::kModal_Se_Descarga | frmMenu::kModal_Puntero_Pantalla |
                                 frmMenu::kModal_Deshabilitar,
                             false, true, true}}) {
    SCOPED_TRACE(c.variantes);
    // Five rows by two ways of closing give ten openings, each with a new window so that its
    // counter starts at 0.
    for (bool seDescarga : {false, true}) {
      Ventana_Prueba ventana;
      // With modal starting as false, a window that was never shown fails the first check below.
      bool modal = false, relojMenu = false, relojPantalla = false, habilitado = true;
      // The state is sampled while the window is open, since the command has put the cursors and
      // the menu back by the time it returns.
      ventana.alMostrarse = [&](Ventana_Prueba& v) {
        modal = v.isModal();
        relojMenu = Reloj_De_Arena(*menu_);
        relojPantalla = Reloj_En_Pantalla();
        habilitado = menu_->isEnabled();
        // The window unloads itself, or only hides and is unloaded by the command.
        if (seDescarga) {
          v.close();
        } else {
          v.accept();
        }
      };
      menu_->Abrir_Modal(ventana, c.variantes);
      EXPECT_TRUE(modal);
      EXPECT_EQ(relojMenu, c.relojMenu);
      EXPECT_EQ(relojPantalla, c.relojPantalla);
      EXPECT_EQ(habilitado, !c.deshabilitado);
      EXPECT_FALSE(ventana.isVisible());
      // Unloaded once: by itself, or by the command unless the window is
      // declared as one that unloads itself.
      EXPECT_EQ(ventana.descargas, seDescarga || !(c.variantes & frmMenu::kModal_Se_Descarga) ? 1 : 0);
      // Whatever the variant changed, the menu must come back with both cursors normal and
      // enabled.
      EXPECT_FALSE(Reloj_De_Arena(*menu_));
      EXPECT_FALSE(Reloj_En_Pantalla());
      EXPECT_TRUE(menu_->isEnabled());
    }
  }
}

TEST_F(Comandos, AnsweringNoToThePowerOffChangesNothing) {
  int pedidos = 0;
  // Stands in for the real power-off, so the test cannot turn the machine off. The comma
  // expression counts the request and then returns true.
  const auto anterior = platform::SetPowerOffHandler([&] { return ++pedidos, true; });
  ScriptedDialogs dialogos;
  dialogos.Expect(Kind::MessageBox, QStringLiteral("¿Desea salir del programa y apagra la computadora?"), vb::vbNo);
  menu_->Cerrar_Windows_Click();
  EXPECT_EQ(dialogos.Seen().at(0).flags, vb::vbQuestion | vb::vbYesNo);
  EXPECT_EQ(pedidos, 0);
  EXPECT_TRUE(menu_->isVisible());
  // The handler refers to the local counter, so it must not stay installed after the test ends.
  platform::SetPowerOffHandler(anterior);
}

TEST_F(Comandos, AfterYesTheSessionEndsAndThenThePowerOffIsAskedFor) {
  for (bool aceptado : {true, false}) {
    SCOPED_TRACE(aceptado);
    // The first pass leaves the main window closed, so it is shown again for the second.
    menu_->show();
    // Starts as true so that a handler that is never called fails the check below; the handler
    // turns it false only if the window has already gone when the power-off is asked for.
    bool abiertaAlPedir = true;
    const auto anterior = platform::SetPowerOffHandler([&] {
      abiertaAlPedir = menu_->isVisible();
      return aceptado;
    });
    ScriptedDialogs dialogos;
    dialogos.Answer(vb::vbYes);
    // A refused power-off brings a second message, so it is scripted only for that pass.
    if (!aceptado) dialogos.Expect(Kind::MessageBox, QStringLiteral("No se puede salir de windows"), vb::vbOK);
    menu_->Cerrar_Windows_Click();
    EXPECT_FALSE(abiertaAlPedir);
    EXPECT_FALSE(menu_->isVisible());
    // Entry 0 is the question and entry 1 the refusal, which exists only when the request is
    // turned down.
    if (!aceptado) { EXPECT_EQ(dialogos.Seen().at(1).flags, vb::vbExclamation | vb::vbOKOnly); }
    platform::SetPowerOffHandler(anterior);
  }
}

TEST_F(Comandos, ExportStartsTrasvasaWithTheDatabaseAndTheFlagAsSeparateArguments) {
  // The folder name has spaces on purpose: a command line joined and split again would break this
  // path into several arguments.
  Ruta_Base_Datos = QStringLiteral("/datos con espacios/Bases/Base-cl.db");
  QString programa;
  QStringList argumentos;
  bool inicia = true;
  const auto anterior = platform::SetStartProgramHandler([&](const QString& p, const QStringList& a) {
    programa = p;
    argumentos = a;
    return inicia;
  });
  menu_->mnuExportarDatos_Click();
  // The program is named by its full path in the program folder, so no search through PATH decides
  // which one starts.
  EXPECT_EQ(programa, platform::ProgramFolder() + QStringLiteral("/trasvasa"));
  EXPECT_EQ(argumentos, (QStringList{Ruta_Base_Datos, QStringLiteral("1")}));

  // The handler holds this variable by reference, so the same handler now reports a failed start.
  inicia = false;
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("No se pudo iniciar el programa de exportación de datos"),
                    vb::vbOK);
    menu_->mnuExportarDatos_Click();
  }
  platform::SetStartProgramHandler(anterior);
  // The path is a global, cleared so that later tests do not find it.
  Ruta_Base_Datos.clear();
}

TEST_F(Comandos, TheWebItemAndTheAboutBoxLinkOpenTheSiteOverHttps) {
  Direccion_Web = QStringLiteral("www.corvanelo.example");
  QList<QUrl> abiertas;
  const auto anterior = platform::SetOpenUrlHandler([&](const QUrl& url) {
    abiertas << url;
    return true;
  });
  menu_->PaginaEnInternet_Click();
  frmAcerca_De acerca;
  EXPECT_EQ(acerca.lblEMail->text(), Direccion_Web);
  QTest::mouseClick(acerca.lblEMail, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  // Two equal entries, the first from the menu command and the second from the click on the label.
  EXPECT_EQ(abiertas, (QList<QUrl>{QUrl(QStringLiteral("https://www.corvanelo.example")),
                                   QUrl(QStringLiteral("https://www.corvanelo.example"))}));
  platform::SetOpenUrlHandler(anterior);
}

// ---- Bull-register update

class ActualizarPadron : public Comandos {
 protected:
  void SetUp() override {
    Comandos::SetUp();
    // The data folder is a global setting. It points at the temporary folder here, so the update
    // works on that one, and TearDown() empties it again before carpeta_ is destroyed.
    Funciones::Fijar_Carpeta_Datos(carpeta_.file(QStringLiteral("datos")));
    // Also creates datos, the parent of Temp.
    QDir().mkpath(Temp());
  }
  void TearDown() override {
    Funciones::Fijar_Carpeta_Datos({});
    Comandos::TearDown();
  }
  QString Temp() const { return carpeta_.file(QStringLiteral("datos/Temp")); }
  QStringList En_Temp() const { return QDir(Temp()).entryList(QDir::Files); }
  QStringList En_Datos() const {
    // Folders and hidden entries are listed too, because a leftover work folder would not show in
    // a list of plain files.
    return QDir(carpeta_.file(QStringLiteral("datos"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  testing_support::TempFolder carpeta_;
};

TEST_F(ActualizarPadron, CancellingTheFileChoiceLeavesTempAsItWas) {
  // A witness file: after the cancelled choice Temp must hold exactly this.
  archivos_prueba::Escribir(Temp() + QStringLiteral("/otro.txt"), "queda");
  ScriptedDialogs dialogos;
  dialogos.Expect(Kind::OpenFile, QStringLiteral("Seleccionar archivo comprimido de toros"), vb::vbCancel);
  menu_->Actualizar_Padron_Toros_Click();
  const platform::DialogRequest& pedido = dialogos.Seen().at(0);
  // The choice starts in the user's profile folder and proposes the plain table's name, although
  // the title speaks of a compressed file.
  EXPECT_EQ(pedido.details.value(QStringLiteral("initDir")).toString(),
            platform::SpecialFolder(platform::csidl::Profile));
  EXPECT_EQ(pedido.details.value(QStringLiteral("fileName")).toString(), QStringLiteral("Toro.dbf"));
  EXPECT_EQ(En_Temp(), QStringList{QStringLiteral("otro.txt")});
}

TEST_F(ActualizarPadron, AZipHoldingTheTableIsBroughtInAndNothingIsLeftBehind) {
  const QByteArray dbf = archivos_prueba::Escribir_DBF(carpeta_.file(QStringLiteral("fuente.dbf")));
  const QString zip = carpeta_.file(QStringLiteral("toros.zip"));
  archivos_prueba::Escribir_Zip(zip, {{QStringLiteral("TORO.DBF"), dbf}});
  // The update works in a folder of its own: what Temp holds stays.
  archivos_prueba::Escribir(Temp() + QStringLiteral("/otro.txt"), "queda");
  ScriptedDialogs dialogos;
  // The last argument is the path the scripted dialog gives back as the chosen file.
  dialogos.Expect(Kind::OpenFile, QStringLiteral("Seleccionar archivo comprimido de toros"), vb::vbOK, zip);
  menu_->Actualizar_Padron_Toros_Click();
  EXPECT_EQ(En_Temp(), QStringList{QStringLiteral("otro.txt")});
  // Temp alone may remain; the work folder is made beside it and would appear in this list.
  EXPECT_EQ(En_Datos(), QStringList{QStringLiteral("Temp")});
}

TEST_F(ActualizarPadron, AFileWithoutTheTableIsReportedAndNothingIsLeftBehind) {
  const QString zip = carpeta_.file(QStringLiteral("toros.zip"));
  // A readable zip whose one entry has another name, so the failure comes from the missing table
  // and not from a damaged file.
  archivos_prueba::Escribir_Zip(zip, {{QStringLiteral("otra.dbf"), "x"}});
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbOK, zip);
  dialogos.Expect(Kind::MessageBox, QStringLiteral("Hay algún problema con el archivo de toros"), vb::vbOK);
  menu_->Actualizar_Padron_Toros_Click();
  // Entry 0 is the file choice, entry 1 the error message.
  EXPECT_EQ(dialogos.Seen().at(1).flags, vb::vbCritical | vb::vbOKOnly);
  EXPECT_TRUE(En_Temp().isEmpty());
  EXPECT_EQ(En_Datos(), QStringList{QStringLiteral("Temp")});
}

// ---- About box

TEST_F(Comandos, TheAboutBoxShowsTheVersionAndNoSystemInformationButton) {
  frmAcerca_De acerca;
  EXPECT_EQ(acerca.windowTitle(), QStringLiteral("Acerca de Corvanelo"));
  // Built from the program's own constants, so a new version number does not break the test.
  EXPECT_EQ(acerca.lblVersion->text(), QStringLiteral("Versión %1.%2.%3")
                                           .arg(Version_Programa::Mayor)
                                           .arg(Version_Programa::Menor)
                                           .arg(Version_Programa::Revision));
  EXPECT_TRUE(acerca.Label8->text().contains(QStringLiteral("libzip")));
  // isHidden() is asked because the box is not shown yet: isVisible() would be false for any
  // control at this point.
  EXPECT_TRUE(acerca.cmdInfo->isHidden());
  EXPECT_EQ(acerca.KVEffect1->EffectToShow(), 1);
  EXPECT_EQ(acerca.KVEffect1->EffectToUnload(), 1);
  // Set to 0 before the closing, because the checks after the click expect the box to be gone at
  // once.
  acerca.KVEffect1->setEffectToUnload(0);
  acerca.show();
  int descargas = 0;
  QObject::connect(&acerca, &frmAcerca_De::Descargada, [&] { ++descargas; });
  acerca.cmdCerrar->setValue(true);  // a click of "&Cerrar"
  EXPECT_TRUE(acerca.Descargado);
  EXPECT_EQ(descargas, 1);
  EXPECT_FALSE(acerca.isVisible());
}

TEST_F(Comandos, TheAboutBoxOpenedByKeysTakesTheKeyboardAtOnce) {
  // Keys go, as a person's do, to the window that has the keyboard. Shown
  // without waiting, the box must take it from the main window: its access
  // keys then work without a click on it first.
  const auto tecla = [](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (QWindow* teclado = QGuiApplication::focusWindow()) QTest::keyClick(teclado, key, mods);
  };
  // The caption the session gives the command.
  menu_->Item(QStringLiteral("AcercaDelPrograma"))->setText(QStringLiteral("&Acerca de Corvanelo"));
  menu_->activateWindow();
  // The main window must hold the keyboard first; otherwise tecla() finds no window or the wrong
  // one, and the keys below open nothing.
  ASSERT_TRUE(testing_support::WaitUntil([&] { return QGuiApplication::focusWindow() == menu_->windowHandle(); }));
  bool activa = false, cerradaPorTeclado = false;
  tecla(Qt::Key_E, Qt::AltModifier);  // "Ac&erca de"
  // Queued before the key that opens the box, since that key press returns only when the box has
  // closed. The lambda therefore runs inside the command's own wait.
  QTimer::singleShot(0, [&] {
    // The About command waits for the box here.
    frmAcerca_De* acerca = nullptr;
    // Waits until the box exists and its opening effect has both started and ended, as the effect
    // has a window of its own that can hold the keyboard.
    const bool lista = testing_support::WaitUntil([&] {
      acerca = qobject_cast<frmAcerca_De*>(platform::FindOpenWindow(QStringLiteral("frmAcerca_De")));
      return acerca && acerca->KVEffect1->YaActivado() && !acerca->KVEffect1->MostrandoEfecto();
    });
    if (!lista) return;
    acerca->KVEffect1->setEffectToUnload(0);
    // The offscreen platform gives the keyboard to every window shown, the
    // effect's own too, and to none once they have closed, where a window
    // manager leaves it where it was: then it goes back to the box.
    if (!QGuiApplication::focusWindow()) acerca->activateWindow();
    activa = testing_support::WaitUntil([&] { return QGuiApplication::focusWindow() == acerca->windowHandle(); });
    tecla(Qt::Key_C, Qt::AltModifier);  // "&Cerrar"
    cerradaPorTeclado = acerca->Descargado;
    // If Alt+C did not close the box, it is closed here; otherwise the key press below would never
    // return and the test would hang instead of failing.
    if (!acerca->Descargado) acerca->close();
  });
  tecla(Qt::Key_A);  // "&Acerca de Corvanelo": returns when the box is gone
  EXPECT_TRUE(activa);
  EXPECT_TRUE(cerradaPorTeclado);
  EXPECT_TRUE(menu_->isEnabled());
}

TEST_F(Comandos, ClosingTheAboutBoxByItsCloseBoxEnablesTheMainWindowAgain) {
  bool deshabilitado = false;
  bool visto = false;
  // Once the box has shown (and its effect has started), it is closed as
  // the window's close box closes it.
  QTimer::singleShot(0, [&] {
    // Queued from inside the first timer, so it runs a turn later than the one that was already
    // waiting when the command began.
    QTimer::singleShot(0, [&] {
      auto* acerca = qobject_cast<frmAcerca_De*>(platform::FindOpenWindow(QStringLiteral("frmAcerca_De")));
      ASSERT_NE(acerca, nullptr);
      // Both facts are noted before close() changes them and checked after the command returns.
      visto = acerca->isVisible() && !acerca->Descargado;
      deshabilitado = !menu_->isEnabled();
      acerca->KVEffect1->setEffectToUnload(0);
      acerca->close();
    });
  });
  menu_->AcercaDelPrograma_Click();
  EXPECT_TRUE(visto);
  EXPECT_TRUE(deshabilitado);
  EXPECT_TRUE(menu_->isEnabled());
  // Handles what the closing left queued before looking for the window by name.
  QApplication::processEvents();
  EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmAcerca_De")), nullptr);
}

}  // namespace

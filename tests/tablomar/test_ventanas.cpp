/*
 * Operates the windows of the library as a user would and checks their texts, buttons and effects:
 * the progress window with its status commands, the keep or discard question, the about box and
 * the property page. Modal windows block the call that opens them, so their actions are registered
 * with Al_Mostrarse_Modal beforehand and run once the window is up. The progress window and the
 * previous status line are shared by the process; tests that need a known start release the window
 * first or run in a child process.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <csignal>

#include "common/platform/system_facts.h"
#include "tablomar/DBUpdater.h"
#include "tablomar/MMensajes.h"
#include "tablomar/Pagina1.h"
#include "tablomar/frmAbout.h"
#include "tablomar/frmMensajeActualizacionBase.h"
#include "tablomar/frmPreguntaMantener.h"
#include "tablomar_prueba.h"
#include "test_support.h"

namespace {

using platform::DialogKind;
using testing_support::ScriptedDialogs;
using testing_support::TempFolder;

// The "@" command in a process where no status line was shown yet; the
// child ends itself by SIGKILL when the status line stays empty. Run only by
// the test below.
TEST(MostrarEstadoHijo, DISABLED_TheFirstRestoreLeavesTheStatusLineEmpty) {
  // "@" brings back the previous status line, and in a new process there is none.
  MMensajes::Mostrar_Estado(QStringLiteral("@"));
  // Ending by signal is the sign of success here; a child that goes on reports a failure with the
  // text it found.
  if (MMensajes::Ventana_Progreso().lblMensaje->text().isEmpty()) ::raise(SIGKILL);
  ADD_FAILURE() << MMensajes::Ventana_Progreso().lblMensaje->text().toStdString();
}

TEST(MostrarEstado, RestoringBeforeAnyStatusLineLeavesItEmpty) {
  QString salida;
  // A process of its own is needed because the previous status line outlives the window: after
  // another test had shown a status, releasing the window would not empty it.
  EXPECT_TRUE(testing_support::RunChildTest(
      QStringLiteral("MostrarEstadoHijo.DISABLED_TheFirstRestoreLeavesTheStatusLineEmpty"), {}, &salida))
      << salida.toStdString();
}

TEST(MostrarEstado, BarCommandsShowHideAndMoveTheBar) {
  // Released first so that the next access builds a new window, with a hidden bar and the first
  // picture.
  MMensajes::Liberar_Ventana_Progreso();
  frmMensajeActualizaciónBase& v = MMensajes::Ventana_Progreso();
  EXPECT_FALSE(v.pgb1->isVisibleTo(&v));
  // A negative number other than -1 and -2 sets the maximum, here 7, and the value stays 0. The
  // text "abc" is no number and must neither raise an error nor change the maximum.
  MMensajes::Mostrar_Estado(QStringLiteral("|-7"));
  MMensajes::Mostrar_Estado(QStringLiteral("|abc"));
  EXPECT_EQ(v.pgb1->maximum(), 7);
  EXPECT_EQ(v.pgb1->value(), 0);
  MMensajes::Mostrar_Estado(QStringLiteral("|5"));
  EXPECT_EQ(v.pgb1->value(), 5);
  // -1 shows the bar and -2 hides it, so a maximum of 1 or 2 cannot be set through these commands.
  MMensajes::Mostrar_Estado(QStringLiteral("|-1"));
  EXPECT_TRUE(v.pgb1->isVisibleTo(&v));
  MMensajes::Mostrar_Estado(QStringLiteral("|-2"));
  EXPECT_FALSE(v.pgb1->isVisibleTo(&v));
  EXPECT_EQ(v.pgb1->maximum(), 7);  // -1 and -2 are commands, not maxima
  // The maximum is 7, so 8 is out of range and raises 380 instead of being cut to 7.
  EXPECT_EQ(testing_support::ErrorOf([] { MMensajes::Mostrar_Estado(QStringLiteral("|8")); }), 380);
  EXPECT_EQ(v.IconoActual(), 0);  // bar commands do not turn the picture
  MMensajes::Liberar_Ventana_Progreso();
}

TEST(MostrarEstado, StatusLinesRememberThePreviousOneAndTurnThePicture) {
  MMensajes::Liberar_Ventana_Progreso();
  frmMensajeActualizaciónBase& v = MMensajes::Ventana_Progreso();
  // Written straight into the label and not through Mostrar_Estado. That "uno" becomes the
  // previous line shows that it is taken from the label at the moment of the change.
  v.lblMensaje->setText(QStringLiteral("uno"));
  MMensajes::Mostrar_Estado(QStringLiteral("dos"));
  EXPECT_EQ(v.lblMensaje->text(), QStringLiteral("dos"));
  EXPECT_EQ(MMensajes::Estado_Anterior(), QStringLiteral("uno"));
  EXPECT_EQ(v.IconoActual(), 1);
  // "#" turns the picture and leaves the text alone. There are three pictures: "dos" moved from 0
  // to 1, and the two calls here go to 2 and back to 0.
  MMensajes::Mostrar_Estado(QStringLiteral("#"));
  MMensajes::Mostrar_Estado(QStringLiteral("#"));
  EXPECT_EQ(v.IconoActual(), 0);  // pictures 2 and 3, then back round
  EXPECT_EQ(v.lblMensaje->text(), QStringLiteral("dos"));
  MMensajes::Mostrar_Estado(QStringLiteral("@"));
  EXPECT_EQ(v.lblMensaje->text(), QStringLiteral("uno"));
  // Restoring a line turns the picture as a new line does, from 0 to 1.
  EXPECT_EQ(v.IconoActual(), 1);
  MMensajes::Liberar_Ventana_Progreso();
  EXPECT_FALSE(MMensajes::Hay_Ventana_Progreso());
}

// Presses Alt and `tecla` in the active question; should the question stay
// open, the test fails and `boton` closes it.
void Pulsar_Alt(frmPreguntaMantener& pregunta, Qt::Key tecla, QPushButton* boton) {
  // Access keys work in the active window, so the key is sent only after waiting for it.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&pregunta));
  QTest::keyClick(&pregunta, tecla, Qt::AltModifier);
  // The access key presses the button as if by the mouse, which takes a moment.
  if (!testing_support::WaitUntil([&] { return !pregunta.isVisible(); })) {
    ADD_FAILURE() << "the access key did not answer";
    // Without this click the modal question would stay open and the test would never end.
    boton->click();
  }
}

TEST(PreguntaMantener, ShowsItsTextsInTheProcessLanguageAndClosesOnlyThroughItsButtons) {
  DBUpdater control;
  control.setLanguage(dbuEnglish);
  tablomar_prueba::Al_Mostrarse_Modal([](QWidget& w) {
    auto& pregunta = static_cast<frmPreguntaMantener&>(w);
    EXPECT_EQ(pregunta.cmdKeep->text(), QStringLiteral("&Keep"));
    EXPECT_EQ(pregunta.cmdDiscard->text(), QStringLiteral("&Discard"));
    EXPECT_EQ(
        pregunta.lblMensaje->text(),
        QStringLiteral(
            "The database structure is not totally updated. Do you want to keep or discard the changes?"));
    // Neither Escape nor closing the window may answer, because the caller needs a choice between
    // two results.
    QTest::keyClick(&pregunta, Qt::Key_Escape);
    pregunta.close();
    EXPECT_TRUE(pregunta.isVisible());
    Pulsar_Alt(pregunta, Qt::Key_K, pregunta.cmdKeep);
  });
  // False means keep and true means discard, the same sense as Discarded in the updater.
  EXPECT_FALSE(frmPreguntaMantener::Preguntar());
  // The question takes the language in force when it is created, so the change has to come before
  // the next call.
  control.setLanguage(dbuSpanish);
  tablomar_prueba::Al_Mostrarse_Modal([](QWidget& w) {
    auto& pregunta = static_cast<frmPreguntaMantener&>(w);
    Pulsar_Alt(pregunta, Qt::Key_D, pregunta.cmdDiscard);
  });
  EXPECT_TRUE(frmPreguntaMantener::Preguntar());
}

TEST(About, ShowsItsTextsAndOpensTheLinkWithTheDesktop) {
  DBUpdater control;
  control.setLanguage(dbuEnglish);
  QList<QUrl> abiertas;
  // Collects the addresses in place of the desktop, so no browser starts. The old handler is put
  // back afterwards because this one refers to the local list.
  const auto anterior = platform::SetOpenUrlHandler([&](const QUrl& url) {
    abiertas << url;
    return true;
  });
  tablomar_prueba::Al_Mostrarse_Modal([](QWidget& w) {
    auto& caja = static_cast<frmAbout&>(w);
    EXPECT_EQ(caja.cmdOk->text(), QStringLiteral("&OK"));
    EXPECT_EQ(caja.lbl4->text(), QStringLiteral("Homepage:"));
    // The link is clicked before the OK button, which closes the box.
    QTest::mouseClick(caja.lblLinkHomePage, Qt::LeftButton);
    caja.cmdOk->click();
  });
  control.About();
  platform::SetOpenUrlHandler(anterior);
  ASSERT_EQ(abiertas.size(), 1);
  EXPECT_EQ(abiertas[0], QUrl(QString::fromLatin1(frmAbout::kPaginaInternet)));
}

TEST(About, ACallWhileTheBoxIsDisplayedUnloadsIt) {
  DBUpdater control;
  // The inner call is made while the outer one waits in its modal box. It closes that box instead
  // of opening a second one, which lets both calls return.
  tablomar_prueba::Al_Mostrarse_Modal([&](QWidget&) { control.About(); });
  control.About();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Supplies an existing database, both as a path to display and as a file that can be picked.
class Pagina : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = carpeta_.file(QStringLiteral("Base-cl.db"));
    tablomar_prueba::Crear_Base(base_);
  }
  TempFolder carpeta_;
  QString base_;
};

TEST_F(Pagina, FillsFromTheFirstUpdaterAndAppliesOnlyToIt) {
  DBUpdater primero, segundo;
  primero.setDBToUpdate(base_);
  primero.setDBRefPassword(QStringLiteral("clave"));
  primero.setRegisterDeletionForWrongValues(dbuAbortUpdate);
  primero.setSaveBackup(true);
  primero.setLanguage(dbuSpanish);
  Pagina1 pagina({&primero, &segundo});
  EXPECT_EQ(pagina.txtDBToUpdate->text(), base_);
  EXPECT_TRUE(pagina.txtDBToUpdate->isReadOnly());
  EXPECT_EQ(pagina.txtDBRefPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(pagina.txtDBToUpdatePassword->echoMode(), QLineEdit::Password);
  // The index in the list equals the stored value: entry 2 stands for dbuAbortUpdate, and choosing
  // index 3 below gives dbuPromptToUser.
  EXPECT_EQ(pagina.cmbRegisterDeletionForWrongValues->currentText(), QStringLiteral("2 - dbuAbortUpdate"));
  EXPECT_EQ(pagina.cmbLanguage->count(), 2);
  EXPECT_TRUE(pagina.chkSaveBackup->isChecked());
  // The caption depends on the path: DBRef is empty and gets "Ubicar", while DBToUpdate is filled
  // and gets "Cambiar". The access keys, i and b, differ so that both buttons can be reached.
  EXPECT_EQ(pagina.cmdChangeDBRef->text(), QStringLiteral("Ub&icar"));
  EXPECT_EQ(pagina.cmdChangeDBToUpdate->text(), QStringLiteral("Cam&biar"));
  EXPECT_TRUE(pagina.Changed());  // filling the page counts as a change

  // These edits stay in the widgets until ApplyChanges writes them to the first updater.
  pagina.chkRunHide->setChecked(true);
  pagina.cmbLanguage->setCurrentIndex(1);
  pagina.cmbRegisterDeletionForWrongValues->setCurrentIndex(3);
  pagina.ApplyChanges();
  EXPECT_FALSE(pagina.Changed());
  EXPECT_TRUE(primero.RunHide());
  EXPECT_EQ(primero.Language(), dbuEnglish);
  EXPECT_EQ(primero.RegisterDeletionForWrongValues(), dbuPromptToUser);
  EXPECT_EQ(primero.DBRefPassword(), QStringLiteral("clave"));
  // The second updater was given to the page as well, but must keep its defaults.
  EXPECT_FALSE(segundo.RunHide());
  EXPECT_EQ(segundo.RegisterDeletionForWrongValues(), dbuAutoDeletion);
}

TEST_F(Pagina, PicksAnExistingFileAndKeepsThePathOnCancelOrAMissingName) {
  DBUpdater control;
  Pagina1 pagina({&control});
  const QString falta = carpeta_.file(QStringLiteral("no.db"));
  ScriptedDialogs dialogos;
  // The script follows the three clicks below: the first is cancelled, the second names a missing
  // file and so brings a message box too, and the third picks an existing one.
  dialogos.Expect(DialogKind::OpenFile, QStringLiteral("*.db"), vb::vbCancel)
      .Expect(DialogKind::OpenFile, QStringLiteral("*.db"), vb::vbOK, falta)
      .Expect(DialogKind::MessageBox, QStringLiteral("Archivo no encontrado"), vb::vbOK)
      .Expect(DialogKind::OpenFile, QStringLiteral("*.db"), vb::vbOK, base_);
  pagina.cmdChangeDBRef->click();
  // An empty box after the first two clicks shows that neither the cancelled choice nor the
  // missing name was taken over.
  EXPECT_TRUE(pagina.txtDBRef->text().isEmpty());
  pagina.cmdChangeDBRef->click();
  EXPECT_TRUE(pagina.txtDBRef->text().isEmpty());
  pagina.cmdChangeDBRef->click();
  EXPECT_EQ(pagina.txtDBRef->text(), base_);
  // With a path in place the caption changes from "Ubicar" to "Cambiar", and the access key stays
  // i.
  EXPECT_EQ(pagina.cmdChangeDBRef->text(), QStringLiteral("Camb&iar"));
  const QVariantMap detalles = dialogos.Seen().at(0).details;
  EXPECT_EQ(detalles.value(QStringLiteral("filters")).toStringList(),
            QStringList{QStringLiteral("SQLite database (*.db)")});
  EXPECT_TRUE(control.DBRef().isEmpty());  // only applying changes the updater
}

}  // namespace

namespace {

// Shows each window of the library for a few seconds, to look at them on a
// real display. Run by hand only.
TEST(VentanasTablomar, DISABLED_Show) {
  // An unset variable, a text that is no number or a value of 0 or less gives 3000 milliseconds.
  const int espera = qEnvironmentVariableIntValue("CORVANEL_ESPERA_MS") > 0
                         ? qEnvironmentVariableIntValue("CORVANEL_ESPERA_MS")
                         : 3000;
  MMensajes::Liberar_Ventana_Progreso();
  frmMensajeActualizaciónBase& progreso = MMensajes::Ventana_Progreso();
  progreso.lblTítulo->setText(MMensajes::Texto(1));
  progreso.show();
  MMensajes::Mostrar_Estado(MMensajes::Texto(9) + QStringLiteral("2"));
  // Sets the maximum to 100 and then the value to 40, so the bar stands at 40 percent when the
  // third command shows it.
  MMensajes::Mostrar_Estado(QStringLiteral("|-100"));
  MMensajes::Mostrar_Estado(QStringLiteral("|40"));
  MMensajes::Mostrar_Estado(QStringLiteral("|-1"));
  // Waits with the event loop running; a plain sleep would leave the window unpainted.
  QTest::qWait(espera);
  MMensajes::Liberar_Ventana_Progreso();

  tablomar_prueba::Al_Mostrarse_Modal([espera](QWidget& w) {
    // The click is put off so that the question can be seen. The timer is tied to the window and
    // is dropped should the window be destroyed first.
    QTimer::singleShot(espera, &w, [&w] { static_cast<frmPreguntaMantener&>(w).cmdKeep->click(); });
  });
  frmPreguntaMantener::Preguntar();

  DBUpdater control;
  tablomar_prueba::Al_Mostrarse_Modal([espera](QWidget& w) {
    QTimer::singleShot(espera, &w, [&w] { static_cast<frmAbout&>(w).cmdOk->click(); });
  });
  control.About();

  control.setDBRef(QStringLiteral("/home/usuario/Corvanelo/BDBlanco.db"));
  Pagina1 pagina({&control});
  pagina.show();
  // The page is shown without a modal loop, so this wait is what keeps it on the screen until the
  // test ends.
  QTest::qWait(espera);
}

}  // namespace

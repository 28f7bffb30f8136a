// The animal picker over a real working database: the rows it lists, the
// preselection, accept and cancel, the herd-book panel and the searches.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include "common/controls/command_button.h"
#include "common/platform/open_windows.h"
#include "common/util/rutinas.h"
#include "common/util/globales.h"
#include "corvanel/herd/frmSeleccionar_Animal.h"
#include "rebano_prueba.h"

using testing_support::ScriptedDialogs;

namespace {

TEST(TextoFilaAnimal, RpInFiveCharactersThenNameAndNoBreakSpace) {
  const QString nbsp(QChar(0xA0));
  EXPECT_EQ(Texto_Fila_Animal(QStringLiteral("1234567"), QString()), QStringLiteral("12345") + nbsp);
  EXPECT_EQ(Texto_Fila_Animal(QStringLiteral("12"), QString()), QStringLiteral("12   ") + nbsp);
  EXPECT_EQ(Texto_Fila_Animal(QStringLiteral("12"), QStringLiteral("Rosa")), QStringLiteral("12       Rosa") + nbsp);
}

class Selector : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    for (const char* rp : {"12", "120", "1234567", "7", "9"}) Animal(QString::fromLatin1(rp));
    Agregar({QStringLiteral("9"), prueba_rebano::Hace(5), 16});
    Ejecutar(QStringLiteral("UPDATE Animales SET RC = 12, HBA_Animal = 3456 WHERE RP = '7'"));
    Ejecutar(QStringLiteral("UPDATE Animales SET RC = 12, HBA_Animal = 0, Nombre_Animal = 'Clara' WHERE RP = '120'"));
    Cargar();
  }
  void TearDown() override {
    frmSeleccionar_Animal::Descargar();
    Usar_RC = Usar_HBA = true;
    Rebano::TearDown();
  }
  // Shows the picker (again) with the preselection.
  static frmSeleccionar_Animal& Mostrar(const QString& previa) {
    frmSeleccionar_Animal& s = frmSeleccionar_Animal::Instancia();
    s.hide();
    s.RP_Búsqueda = previa;
    s.show();
    return s;
  }
  static QStringList Filas(const frmSeleccionar_Animal& s) {
    QStringList rps;
    for (int i = 0; i < s.List_Animales->topLevelItemCount(); ++i) rps << s.List_Animales->topLevelItem(i)->text(4);
    return rps;
  }
};

TEST_F(Selector, ListsLiveAnimalsByRpKeyAndCountsThem) {
  frmSeleccionar_Animal& s = Mostrar({});
  EXPECT_EQ(Filas(s), (QStringList{"7", "12", "120", "1234567"}));
  EXPECT_EQ(s.Panel2->text(), "4 animales");
  // Accepting at once returns nothing although the first row is current.
  s.cmdAceptar_Click();
  EXPECT_TRUE(s.Animal_Seleccionado.isEmpty());
  EXPECT_FALSE(s.isVisible());
}

TEST_F(Selector, PreselectionIsChosenAndAcceptedWhole) {
  frmSeleccionar_Animal& s = Mostrar(QStringLiteral("1234"));
  s.cmdAceptar_Click();
  EXPECT_EQ(s.Animal_Seleccionado, "1234567");
  Mostrar(QStringLiteral("12"));
  s.cmdAceptar_Click();
  EXPECT_EQ(s.Animal_Seleccionado, "12");
}

// The session's unload of every open window may destroy the picker behind
// its holder's back: the next call builds a new one, and unloading it again
// deletes nothing twice.
TEST_F(Selector, APickerDestroyedElsewhereIsBuiltAgain) {
  Mostrar({}).deleteLater();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(frmSeleccionar_Animal::Cargado());
  frmSeleccionar_Animal& s = Mostrar(QStringLiteral("12"));
  s.cmdAceptar_Click();
  EXPECT_EQ(s.Animal_Seleccionado, "12");
  frmSeleccionar_Animal::Descargar();
  EXPECT_FALSE(frmSeleccionar_Animal::Cargado());
}

// The close box, or a close while the picker is the active window, hides
// it and keeps it for its next showing; the program's unload of its windows
// (the session's end, a restart, which waits for every other window to go)
// closes it for good.
TEST_F(Selector, TheCloseBoxKeepsThePickerAndTheProgramsUnloadRemovesIt) {
  QPointer<frmSeleccionar_Animal> s = &Mostrar({});
  QCloseEvent cierre;
  QSpontaneKeyEvent::setSpontaneous(&cierre);  // as from the window's close box
  QCoreApplication::instance()->notify(s, &cierre);
  EXPECT_FALSE(cierre.isAccepted());
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmSeleccionar_Animal")), s.data());

  Mostrar({});
  s->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s));
  EXPECT_FALSE(s->close());
  EXPECT_FALSE(s->isVisible());
  ASSERT_TRUE(frmSeleccionar_Animal::Cargado());

  Funciones::Descargar_Formularios(QString(), QString());
  EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmSeleccionar_Animal")), nullptr);
  EXPECT_TRUE(testing_support::WaitUntil([&] { return s.isNull() && !frmSeleccionar_Animal::Cargado(); }));
}

TEST_F(Selector, CancelAlwaysReturnsNothing) {
  frmSeleccionar_Animal& s = Mostrar({});
  s.List_Animales->setCurrentItem(s.List_Animales->topLevelItem(1));
  s.List_Animales_ItemClick(s.List_Animales->topLevelItem(1));
  s.cmdCancelar_Click();
  EXPECT_TRUE(s.Animal_Seleccionado.isEmpty());
}

TEST_F(Selector, PanelShowsHbaBeforeRc) {
  frmSeleccionar_Animal& s = Mostrar(QStringLiteral("7"));
  EXPECT_EQ(s.Panel1->text(), "HBA: 3456");
  Mostrar(QStringLiteral("120"));
  EXPECT_EQ(s.Panel1->text(), "RC: 12");
  Mostrar(QStringLiteral("12"));
  EXPECT_TRUE(s.Panel1->text().isEmpty());
}

TEST_F(Selector, SearchBoxFindsByNameAndFindNextFindsItAgain) {
  frmSeleccionar_Animal& s = Mostrar({});
  ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::InputBox, QStringLiteral("Ingrese el texto de búsqueda"), vb::vbOK,
                  QStringLiteral("clara"));
  s.cmdBuscar_Click();
  ASSERT_TRUE(s.List_Animales->currentItem());
  EXPECT_EQ(s.List_Animales->currentItem()->text(4), "120");
  EXPECT_TRUE(s.cmdBuscarSiguiente->isEnabled());
  s.cmdBuscarSiguiente_Click();
  EXPECT_EQ(s.List_Animales->currentItem()->text(4), "120");
  dialogos.Answer(vb::vbOK, QStringLiteral("zzz"))
      .Expect(platform::DialogKind::MessageBox, QStringLiteral("No se encontró ninguna coincidencia"), vb::vbOK);
  s.cmdBuscar_Click();
  EXPECT_EQ(s.List_Animales->currentItem()->text(4), "7");
  EXPECT_FALSE(s.cmdBuscarSiguiente->isEnabled());
  s.cmdAceptar_Click();
  EXPECT_TRUE(s.Animal_Seleccionado.isEmpty());
}

TEST_F(Selector, TypeAheadExtendsTheTextWithinTheSecondTimer) {
  frmSeleccionar_Animal& s = Mostrar({});
  s.List_Animales_KeyPress(QStringLiteral("1"));
  s.tmrKeyPress1_Timer();
  EXPECT_EQ(s.List_Animales->currentItem()->text(4), "12");
  s.List_Animales_KeyPress(QStringLiteral("2"));
  s.tmrKeyPress1_Timer();
  EXPECT_EQ(s.List_Animales->currentItem()->text(4), "12");
  s.cmdAceptar_Click();
  EXPECT_EQ(s.Animal_Seleccionado, "12");
}

}  // namespace

// The manual animal entry window: layout from the settings, the header, the
// load of a stored animal, the birth date and age boxes, the identification
// checks, the range entry, clearing and closing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/controls/masked_date_box.h"
#include "common/platform/settings_store.h"
#include "common/util/globales.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/herd/frmCCMA.h"
#include "corvanel/herd/frmCarga_Animales.h"
#include "focus_checks.h"
#include "rebano_prueba.h"
#include "teclas_sistema.h"

using testing_support::FixedClock;
using testing_support::ScriptedDialogs;
using platform::DialogKind;

namespace {

// The tests run frmCarga_Animales against a small test herd in a database, with a frmCCMA beside
// it that says which fields are asked. A test adds its animals first, then Abrir loads the result
// sets and builds both windows; for a stored animal, Animal_Actual picks the row and the window is
// built a second time. Some tests call the handlers directly on a window that is not shown, others
// show it with Mostrar, type real keys and let Asentar wait for the checks of the fields left.
// ScriptedDialogs answers the messages in order and FixedClock sets today, so ages and date limits
// do not depend on the day of the run. F takes day, month and year in the order the boxes show
// them.
vb::Date F(int d, int m, int a) { return vb::Date::FromQDate(QDate(a, m, d)); }

class CargaAnimales : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    // The settings are cleared before a window exists, because frmCCMA reads them in its
    // constructor.
    vb::DeleteSetting(carga_animales::kSeccion_Config);
    CL_Rutinas::Cargar_Palabras_Tambo();
  }
  void TearDown() override {
    // The window goes before config, since it was given a reference to *config and may still use
    // it while it is destroyed.
    ventana.reset();
    config.reset();
    Usar_RC = Usar_HBA = true;
    vb::DeleteSetting(carga_animales::kSeccion_Config);
    Rebano::TearDown();
  }

  // Opens the result sets the window reads and the window itself.
  void Abrir(bool modificando = false) {
    // The order counts: the result sets are opened and loaded before the window that reads them,
    // and config is built before the window that takes it by reference.
    Abrir_Organizacion();
    Cargar();
    config = std::make_unique<frmCCMA>(modificando);
    ventana = std::make_unique<frmCarga_Animales>(modificando, *config);
  }
  // Shows it as the active window, activated once.
  void Mostrar() {
    // A test that looks at the focus or sends keys needs a shown, active window.
    // Primera_Activacion turns false once the first activation has been handled; going on earlier
    // would let that work run in the middle of the test.
    ventana->show();
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    ASSERT_TRUE(testing_support::WaitUntil([this] { return !ventana->Primera_Activacion; }));
  }
  // Waits until the checks of the fields the focus left have run.
  void Asentar() const {
    // The checks run after the focus has moved, not inside setFocus, so a test must wait here
    // before it looks at messages, ages or the focus.
    ASSERT_TRUE(testing_support::WaitForFocusChecks(*ventana)) << "a check of a field left did not run";
  }
  QString Rotulo(const char* nombre) const { return ventana->Etiqueta(QString::fromLatin1(nombre))->text(); }
  // isHidden is asked instead of isVisible because many tests never show the window, and isVisible
  // is false for each child of a window not shown. An unknown name counts as not seen.
  bool Se_Ve(const char* nombre) const {
    QWidget* w = ventana->Control(QString::fromLatin1(nombre));
    return w && !w->isHidden();
  }

  // Declared before ventana, so that it is also destroyed after it if TearDown does not get to run
  // its resets.
  std::unique_ptr<frmCCMA> config;
  std::unique_ptr<frmCarga_Animales> ventana;
};

TEST_F(CargaAnimales, ANewAnimalOpensEmptyWithTheDefaultLayout) {
  Abrir();
  ASSERT_TRUE(ventana->Cargado());
  const carga_animales::Disposicion& d = ventana->Disposicion_Campos();
  EXPECT_EQ(d.n, 7);
  EXPECT_EQ(d.Y, 7045);
  // The tops follow the default settings; a setting that adds or removes a field changes the
  // layout below it.
  const std::map<QString, double> tops{{"RP", 600},          {"Fecha_Nacimiento", 1280}, {"Raza", 1760},
                                       {"Frame_Madre", 3620}, {"Frame_Padre", 4340}};
  for (const auto& [nombre, top] : tops) EXPECT_EQ(d.Top.at(nombre), top) << nombre.toStdString();
  for (const char* c : {"RP", "Nombre", "Raza", "RC", "RC_Madre", "HBA_Padre", "Frame_Madre", "Frame_Padre"})
    EXPECT_TRUE(Se_Ve(c)) << c;
  for (const char* c : {"HBA", "RC_Modi_SiNo", "Origen", "RP_Madre", "RP_Padre", "Cantidad_Partos", "Produccion"})
    EXPECT_FALSE(Se_Ve(c)) << c;
  // The farm is given as entity, producer and farm number, padded to 3, 4 and 2 digits.
  EXPECT_EQ(ventana->lblTambo->text(), "Tambo: El Tambo       <  001 - 0001 - 01  >");
  EXPECT_EQ(ventana->Raza->count(), 14);
  EXPECT_EQ(ventana->Raza->itemText(0), "Holando Argentino");
  // No breed is preselected when the window opens, unlike after a clearing, where the first one
  // is.
  EXPECT_EQ(ventana->Raza->currentIndex(), -1);
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "__/__/__");
  EXPECT_TRUE(ventana->lblFecha_Alta->isHidden());
  EXPECT_EQ(ventana->Partos_Posteriores, 0);
}

TEST_F(CargaAnimales, WithoutRcAndHbaOnlyTheirFieldsGo) {
  // Set before Abrir, because the layout is worked out while the window is built.
  Usar_RC = Usar_HBA = false;
  Abrir();
  const carga_animales::Disposicion& d = ventana->Disposicion_Campos();
  EXPECT_EQ(d.n, 3);
  // Nombre keeps its place although the fields around it go.
  EXPECT_EQ(d.Top.at("Nombre"), 2240);
  for (const char* c : {"RC", "HBA", "Categoria", "RC_Madre", "HBA_Padre", "Frame_Madre", "Frame_Padre"})
    EXPECT_FALSE(Se_Ve(c)) << c;
}

TEST_F(CargaAnimales, ALeftBirthDateGivesTheAge) {
  FixedClock hoy(F(15, 6, 2005));
  Abrir();
  // Born 20/06/03 and today 15/06/05: the second birthday is five days away, so 1 year, and the
  // last full month ended on 20/05/05, so 11 months. The label takes the singular "año" for 1.
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("20/06/03"));
  ventana->Fecha_Nacimiento_LostFocus();
  EXPECT_EQ(ventana->Edad_Anos->text(), "1");
  EXPECT_EQ(Rotulo("lblEdad2"), "año &y");
  EXPECT_EQ(ventana->Edad_Meses->text(), "11");
  EXPECT_EQ(Rotulo("lblEdad3"), "meses");
}

TEST_F(CargaAnimales, AnAgeGivesAnEstimatedBirthDate) {
  // The last day of March is chosen because a month back has no 31st: the estimate falls on
  // 28/02/05 instead of running over into March.
  FixedClock hoy(F(31, 3, 2005));
  Abrir();
  // Mode "E" says that the age was entered and the date follows from it. It is set by hand here
  // because no key is typed.
  ventana->Modo_Nacimiento = QStringLiteral("E");
  ventana->Edad_Meses->setText(QStringLiteral("1"));
  ventana->Edad_Meses_LostFocus();
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "28/02/05");
  EXPECT_TRUE(ventana->Fecha_Estimada_SiNo->isChecked());
  // The two labels beside the check box show its state, so their effects must differ and change
  // together with it.
  EXPECT_EQ(ventana->Fecha_Estimada_Si->SpecialEffect(), 6);
  EXPECT_EQ(ventana->Fecha_Estimada_No->SpecialEffect(), 1);

  // Whole years: the months box reads 0 for a moment and empties again.
  ventana->Edad_Anos->setText(QStringLiteral("2"));
  ventana->Edad_Meses->clear();
  ventana->Edad_Meses_LostFocus();
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "31/03/03");
  EXPECT_EQ(ventana->Edad_Meses->text(), "");
  EXPECT_EQ(Rotulo("lblEdad2"), "años");
  EXPECT_FALSE(ventana->Etiqueta("lbl_Label_Meses")->isHidden());

  // A date typed (mode "F") is never overwritten by the age.
  ventana->Modo_Nacimiento = QStringLiteral("F");
  ventana->Edad_Anos->setText(QStringLiteral("4"));
  ventana->Edad_Meses_LostFocus();
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "31/03/03");
}

TEST_F(CargaAnimales, AnIncompleteDateWarnsThenEmptiesSilently) {
  Abrir();
  // The first leaving warns and fills the gaps: "1_" becomes 01, "0_" and "__" become 00. The
  // second finds 01/00/00 and empties the box without a word; the third shows that an empty box is
  // left alone. The script lives in its own block, so it covers the first leaving alone.
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("1_/0_/__"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No ingresó una fecha válida"), vb::vbOK);
    ventana->Fecha_Nacimiento_LostFocus();
  }
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "01/00/00");
  ventana->Fecha_Nacimiento_LostFocus();
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "__/__/__");
  ventana->Fecha_Nacimiento_LostFocus();
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "__/__/__");
}

TEST_F(CargaAnimales, TypedDatesAndAgesThroughTheKeyboard) {
  FixedClock hoy(F(15, 6, 2005));
  Abrir();
  Mostrar();
  ASSERT_EQ(QApplication::focusWidget(), ventana->RP);
  // Letters are turned into capitals as they are typed.
  QTest::keyClicks(ventana->RP, QStringLiteral("a12"));
  EXPECT_EQ(ventana->RP->text(), "A12");
  QTest::keyClick(ventana->RP, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), ventana->Fecha_Nacimiento);
  QTest::keyClicks(ventana->Fecha_Nacimiento, QStringLiteral("200603"));
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "20/06/03");
  // The flag records that the date came from the keyboard, which keeps the estimate from calvings
  // off it.
  EXPECT_TRUE(ventana->Fecha_Nacimiento_Tecleada);
  // Enter in a filled date box goes to "E&stimada"; leaving computes the age.
  QTest::keyClick(ventana->Fecha_Nacimiento, Qt::Key_Return);
  Asentar();
  EXPECT_EQ(QApplication::focusWidget(), ventana->Fecha_Estimada_SiNo);
  EXPECT_EQ(ventana->Edad_Anos->text(), "1");
  // The months box takes no month above 11.
  ventana->Edad_Meses->setFocus();
  // "1" is accepted and the "2" that would make 12 is dropped, so 1 stays. Typing here also
  // switches the mode to "E".
  ventana->Edad_Meses->clear();
  QTest::keyClicks(ventana->Edad_Meses, QStringLiteral("12"));
  EXPECT_EQ(ventana->Edad_Meses->text(), "1");
  EXPECT_EQ(ventana->Modo_Nacimiento, "E");
  // A future date is refused while the window shows.
  ventana->Fecha_Nacimiento->setFocus();
  Asentar();
  // The text is selected so that the new digits replace the old date instead of meeting a full
  // mask.
  ventana->Fecha_Nacimiento->selectAll();
  // 01/01/06 lies after the fixed today of 15/06/05. Typing the date sets the mode back to "F".
  QTest::keyClicks(ventana->Fecha_Nacimiento, QStringLiteral("010106"));
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "01/01/06");
  EXPECT_EQ(ventana->Modo_Nacimiento, "F");
  ScriptedDialogs dialogos;
  // The answer has to be in place before the focus moves, because leaving the box brings up the
  // message.
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("La fecha de nacimiento no puede ser mayor"), vb::vbOK);
  ventana->Nombre->setFocus();
  Asentar();
  EXPECT_EQ(QApplication::focusWidget(), ventana->Fecha_Nacimiento);
}

TEST_F(CargaAnimales, HerdBookNumbersBelow20000AreRefused) {
  Abrir();
  // HBA is not asked by default. A changed setting reaches the window through Distribuir_Campos,
  // which lays the fields out again.
  config->setValor(QStringLiteral("HBA"), 1);
  ventana->Distribuir_Campos();
  ventana->RP->setText(QStringLiteral("10"));
  Mostrar();
  ventana->HBA->setFocus();
  // The letter is dropped, which leaves 19999, the highest number still refused; 20000 further
  // down is the first one accepted.
  QTest::keyClicks(ventana->HBA, QStringLiteral("1x9999"));
  EXPECT_EQ(ventana->HBA->text(), "19999");
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El HBA ingresado no es válido"), vb::vbOK);
    ventana->Nombre->setFocus();
    Asentar();
  }
  EXPECT_EQ(QApplication::focusWidget(), ventana->HBA);
  // A refused number leaves "1" in the Tag property of its box.
  EXPECT_EQ(ventana->HBA->property("Tag").toString(), "1");
  ventana->HBA->setText(QStringLiteral("20000"));
  ScriptedDialogs ninguno;  // accepted without a word
  ventana->Nombre->setFocus();
  Asentar();
  EXPECT_EQ(QApplication::focusWidget(), ventana->Nombre);
}

TEST_F(CargaAnimales, TheRangeEntryRefusesARangeWithAnAnimal) {
  // The range 10 to 12 holds the stored RP 11, and one animal inside is enough to refuse the whole
  // range.
  Animales({QStringLiteral("5"), QStringLiteral("A11"), QStringLiteral("11")});
  Abrir();
  ventana->RP->setText(QStringLiteral("7"));
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("01/01/20"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Ha ingresado a la opción de carga múltiple"), vb::vbOK)
      .Expect(DialogKind::InputBox, QStringLiteral("Ingrese primer RP"), vb::vbOK, QStringLiteral("10"))
      .Expect(DialogKind::InputBox, QStringLiteral("Ingrese último RP"), vb::vbOK, QStringLiteral("12"))
      .Expect(DialogKind::MessageBox, QStringLiteral("Ya existen algunos animales en ese intervalo"), vb::vbOK);
  ventana->Carga_Multiple();
  // Seen()[1] is the second dialog, the question for the first RP, which proposes the RP standing
  // in the window.
  EXPECT_EQ(dialogos.Seen()[1].details.value(QStringLiteral("default")).toString(), "7");
  EXPECT_EQ(ventana->RP->text(), "7");  // nothing cleared
  // Still the three animals of the start: the refusal comes before anything is stored, 10 and 12
  // included.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 3);
}

TEST_F(CargaAnimales, TheRangeEntryNeedsADateAndNumbers) {
  Abrir();
  {
    ScriptedDialogs dialogos;
    // Without a birth date the entry stops before it asks for a range.
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Debe ingresar la fecha de edad"), vb::vbOK);
    ventana->Carga_Multiple();
  }
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("01/01/20"));
  ScriptedDialogs dialogos;
  // Answer takes the introduction without checking its text. Cancelling the first number gives an
  // empty text, which ends the entry with a message and without asking for the last RP.
  dialogos.Answer(vb::vbOK)
      .Expect(DialogKind::InputBox, QStringLiteral("Ingrese primer RP"), vb::vbCancel, QString())
      .Expect(DialogKind::MessageBox, QStringLiteral("Debe ingresar un número"), vb::vbOK);
  ventana->Carga_Multiple();
}

TEST_F(CargaAnimales, AnEditedAnimalDoesNotMeetItsOwnHerdBookNumber) {
  Tambo(1, 1, 2, QStringLiteral("Otro"));
  Animal(QStringLiteral("10"));
  Ejecutar(QStringLiteral("UPDATE Animales SET HBA_Animal = 123456, Fecha_Alta = ?"), {prueba_rebano::Valor(prueba_rebano::kHoy)});
  // This first window serves to open the result sets and create config. The one under test is
  // built after Animal_Actual has picked the row, since a window loads its animal in the
  // constructor.
  Abrir(true);
  Animal_Actual(QStringLiteral("10"));
  ventana = std::make_unique<frmCarga_Animales>(true, *config);
  ASSERT_EQ(ventana->HBA->text(), "123456");
  {
    ScriptedDialogs ninguno;
    // The number is found in the database on the very animal being edited, and that must not count
    // as a duplicate.
    ventana->Numero_Registro_LostFocus(ventana->HBA);
  }
  // Another animal of the database with the same number is asked about.
  Animal(QStringLiteral("20"), prueba_conjuntos::Dia(2020, 1, 1), vb::Null(), -1, 2);
  Ejecutar(QStringLiteral("UPDATE Animales SET HBA_Animal = 123456 WHERE N_Tambo = 2"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox,
                  QStringLiteral("Ya hay un animal con ese HBA en el tambo 001 - 0001 - 02, lo cual significa"),
                  vb::vbNo);
  ventana->Numero_Registro_LostFocus(ventana->HBA);
  // Answering No leaves the number marked as refused, as for one that is too low.
  EXPECT_EQ(ventana->HBA->property("Tag").toString(), "1");
}

TEST_F(CargaAnimales, AStoredAnimalIsLoadedWithItsCalvingsAndProduction) {
  // Born 20/05/18, the animal turned 6 twelve days before this date.
  FixedClock hoy(F(1, 6, 2024));
  Animal(QStringLiteral("10"), prueba_conjuntos::Dia(2018, 5, 20));
  // No WHERE is needed, as the herd holds this one animal.
  Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Alta = ?, RC = 2345678, RC_Modi = 1, Raza = 0, Categoria = 1, "
                          "Seccion = 2, RP_Madre = 'a7', Nombre_Animal = 'Rosa', Fecha_Estimada_SiNo = 1"),
           {prueba_conjuntos::Dia(2020, 3, 4)});
  // The last value is the count of 3 calvings the animal came with; the two events with true are
  // calvings after that. N_Partos shows 3 + 2 = 5 and Partos_Posteriores the 2.
  Agregar({QStringLiteral("10"), QDate(2020, 3, 4), 100, 0, 0, 0, 0, 0, false, 3});
  Agregar({QStringLiteral("10"), QDate(2021, 4, 1), 0, 0, 0, 0, 0, 0, true});
  Agregar({QStringLiteral("10"), QDate(2022, 5, 1), 0, 0, 0, 0, 0, 0, true});
  // Lactations 1 to 3 get 5001, 5002 and 5003 of milk. The boxes count from 0, so Leche[2] must
  // show 5003.
  for (int l = 1; l <= 3; ++l)
    Ejecutar(QStringLiteral("INSERT INTO Produccion_Inicio (N_Entidad, N_Productor, N_Tambo, RP, N_Lactancia, Leche, "
                            "Grasa, Proteinas) VALUES (1, 1, 1, '10', ?, ?, 200, 150)"),
             {l, 5000 + l});
  Abrir(true);
  Animal_Actual(QStringLiteral("10"));
  ventana = std::make_unique<frmCarga_Animales>(true, *config);
  ASSERT_TRUE(ventana->Cargado());
  EXPECT_EQ(ventana->RP->text(), "10");
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "20/05/18");
  EXPECT_EQ(ventana->Edad_Anos->text(), "6");
  EXPECT_EQ(ventana->lblFecha_Alta->text(), "El animal fue dado de alta el 04/03/20");
  EXPECT_TRUE(ventana->Fecha_Estimada_SiNo->isChecked());
  EXPECT_EQ(ventana->Raza->currentIndex(), 0);
  EXPECT_EQ(ventana->Categoria->currentIndex(), 1);
  EXPECT_EQ(ventana->Seccion->currentIndex(), 2);
  EXPECT_TRUE(ventana->RC_Modi_SiNo->isChecked());
  // A stored RP is shown as it is; the change to capitals belongs to typing.
  EXPECT_EQ(ventana->RP_Madre->text(), "a7");
  EXPECT_EQ(ventana->N_Partos->text(), "5");
  EXPECT_EQ(ventana->Partos_Posteriores, 2);
  EXPECT_EQ(ventana->Leche[2]->text(), "5003");
  // Loading switches on the settings whose data the animal has, although calvings, production and
  // the mother's RP are off by default. HBA and Origen have nothing stored and stay off.
  EXPECT_EQ(config->Valor("Cantidad_Partos"), 1);
  EXPECT_EQ(config->Valor("Produccion"), 1);
  EXPECT_EQ(config->Valor("RP_Madre"), 1);
  EXPECT_EQ(config->Valor("HBA"), 0);
  EXPECT_EQ(config->Valor("Origen"), 0);
  EXPECT_EQ(config->Label_Titulo->text(), "Datos que se modificarán");
  // The proposal of a next RP has no use while one stored animal is edited, so its box is hidden.
  EXPECT_TRUE(config->Casilla("Autoincremento")->isHidden());
  EXPECT_TRUE(ventana->cmdCerrar->isHidden());
  EXPECT_EQ(ventana->cmdBorrar->Caption(), "&Cancelar");
}

TEST_F(CargaAnimales, ALoadThatKeepsFailingStartsOverOnceThenGivesUp) {
  Animal(QStringLiteral("10"));
  Abrir(true);
  Animal_Actual(QStringLiteral("10"));
  // The row is deleted behind the loaded result sets, after the animal was picked, so each attempt
  // to load it fails.
  Conexion().Execute(QStringLiteral("DELETE FROM Animales"));
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbOK).Answer(vb::vbOK);  // the reporter, once per start
  ventana = std::make_unique<frmCarga_Animales>(true, *config);
  // A failed load does not leave the constructor as an exception; whoever opens the window has to
  // ask Cargado before using it.
  EXPECT_FALSE(ventana->Cargado());
  EXPECT_EQ(dialogos.Seen().size(), 2u);
}

TEST_F(CargaAnimales, ClosingWithDataAsksWhetherToSave) {
  Abrir();
  Mostrar();
  ventana->RP->setText(QStringLiteral("10"));
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("01/01/20"));
  {
    ScriptedDialogs dialogos;
    // Cancel means neither saving nor discarding: the window stays open with what was typed.
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Desea guardar los datos del animal ingresado"),
                    vb::vbCancel);
    ventana->close();
  }
  EXPECT_TRUE(ventana->isVisible());
  EXPECT_EQ(ventana->RP->text(), "10");
  // The close button pressed by mouse asks nothing.
  ScriptedDialogs ninguno;
  // The same data is still in the boxes, so the missing question comes from the way of closing and
  // not from an empty window.
  QTest::mouseClick(ventana->cmdCerrar, Qt::LeftButton);
  EXPECT_FALSE(ventana->isVisible());
}

TEST_F(CargaAnimales, EscClearsANewAnimalWithoutChecks) {
  // Stored before Abrir, because the settings are read when config is built.
  vb::SaveSetting(carga_animales::kSeccion_Config, QStringLiteral("Autoincremento"), QStringLiteral("0"));
  Abrir();
  Mostrar();
  ventana->Nombre->setText(QStringLiteral("Rosa"));
  // A half-typed date would normally warn when its box is left. Esc clears the window and moves
  // the focus to RP, and that move must not set off the warning.
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("1_/__/__"));
  ventana->Fecha_Nacimiento->setFocus();
  ScriptedDialogs ninguno;
  QTest::keyClick(ventana->Fecha_Nacimiento, Qt::Key_Escape);
  Asentar();
  EXPECT_EQ(ventana->Nombre->text(), "");
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "__/__/__");
  EXPECT_EQ(QApplication::focusWidget(), ventana->RP);
  EXPECT_TRUE(ventana->isVisible());
}

TEST_F(CargaAnimales, CategoryPbEmptiesTheSection) {
  Abrir();
  ventana->Seccion->setCurrentIndex(2);
  // The first category has no section, so the box is emptied and disabled. Its 2 is remembered and
  // comes back with the next category.
  ventana->Categoria->setCurrentIndex(0);
  EXPECT_EQ(ventana->Seccion->currentIndex(), -1);
  EXPECT_FALSE(ventana->Seccion->isEnabled());
  ventana->Categoria->setCurrentIndex(1);
  EXPECT_EQ(ventana->Seccion->currentIndex(), 2);
  EXPECT_TRUE(ventana->Seccion->isEnabled());
  // Category and section show for the first breed only.
  ventana->Raza->setCurrentIndex(1);
  EXPECT_TRUE(ventana->Categoria->isHidden());
  ventana->Raza->setCurrentIndex(0);
  EXPECT_FALSE(ventana->Categoria->isHidden());
}

TEST_F(CargaAnimales, TheOpenerRebuildsTheCacheAfterNewAnimals) {
  Animal(QStringLiteral("10"));
  Abrir_Organizacion();
  // The cache starts empty, so the one animal counted at the end was loaded by the opener.
  CL_Rutinas::Vaciar_Animales_En_Memoria();
  // Abrir_Carga_Animales does not return while its window is open. The timer fires inside that
  // wait and closes it; without it the test would hang.
  QTimer::singleShot(100, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  // False: the window was closed without storing anything.
  EXPECT_FALSE(Abrir_Carga_Animales(false));
  EXPECT_EQ(Cantidad_Animales_En_Memoria, 1);
}

// Shows the window for a look (run by hand with a display).
TEST_F(CargaAnimales, DISABLED_Show) {
  // Switches on fields that are off by default, before Abrir reads the settings, so that more of
  // the layout can be seen.
  for (const char* c : {"RP_Madre", "RP_Padre", "Origen", "Cantidad_Partos", "RC_Modi"})
    vb::SaveSetting(carga_animales::kSeccion_Config, QString::fromLatin1(c), QStringLiteral("1"));
  Abrir();
  ventana->show();
  QTest::qWait(5000);
  config->show();
  QTest::qWait(60000);
}

}  // namespace

namespace {

TEST_F(CargaAnimales, AnRpOfTheFarmIsRefusedWhateverItsCase) {
  // Stored as "A11" and typed as "a11": the capitals made while typing let the two meet.
  Animales({QStringLiteral("A11")});
  Abrir();
  Mostrar();
  QTest::keyClicks(ventana->RP, QStringLiteral("a11"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Ese animal ya está ingresado"), vb::vbOK);
    QTest::keyClick(ventana->RP, Qt::Key_Tab);
    Asentar();
  }
  // The refused RP keeps its text and gets the focus back, so the user can correct it at once.
  EXPECT_EQ(QApplication::focusWidget(), ventana->RP);
  EXPECT_EQ(ventana->RP->text(), "A11");
  // A quote in the RP is a value like any other.
  ventana->RP->setText(QStringLiteral("1'2"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No ingresó un RP válido"), vb::vbOK);
  ventana->RP_LostFocus();
}

TEST_F(CargaAnimales, AnEmptyRangeClearsTheWindowAndRegistersNothing) {
  Abrir();
  ventana->RP->setText(QStringLiteral("7"));
  ventana->Nombre->setText(QStringLiteral("Rosa"));
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("01/01/20"));
  ScriptedDialogs dialogos;
  // The three answers are the introduction, first RP 12 and last RP 10. A range that ends before
  // it starts holds no animal.
  dialogos.Answer(vb::vbOK).Answer(vb::vbOK, QStringLiteral("12")).Answer(vb::vbOK, QStringLiteral("10"));
  ventana->Carga_Multiple();
  EXPECT_EQ(ventana->Nombre->text(), "");
  // Clearing selects the first breed and category, whereas a window just opened has no breed
  // selected.
  EXPECT_EQ(ventana->Raza->currentIndex(), 0);
  EXPECT_EQ(ventana->Categoria->currentIndex(), 0);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 0);
}

TEST_F(CargaAnimales, TheOfferToTurnCautionQuestionsOffComesOnce) {
  Abrir();
  config->setValor(QStringLiteral("Avisar"), 1);
  // The counts are set by hand: with 5 questions ignored and 1 heeded the offer is made.
  ventana->Avisar_Faltantes = true;
  ventana->Avisos_Ignorados = 5;
  ventana->Avisos_Atendidos = 1;
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("¿Desea desactivar estas preguntas de precaución?"),
                    vb::vbYes);
    ventana->Ofrecer_Desactivar_Avisos();
    // No is the default button, so a hasty Enter keeps the questions.
    EXPECT_EQ(dialogos.Seen()[0].flags, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2);
  }
  EXPECT_FALSE(ventana->Avisar_Faltantes);
  EXPECT_EQ(config->Valor(QStringLiteral("Avisar")), 0);
  // The change holds in the window and in config, but it is not written to the store; that is left
  // to Aceptar of the settings window.
  EXPECT_TRUE(vb::GetSetting(carga_animales::kSeccion_Config, QStringLiteral("Avisar")).isEmpty());
  ScriptedDialogs ninguno;
  // With the questions already off, neither 6 ignored nor 2 heeded brings the offer back.
  ventana->Avisos_Ignorados = 6;
  ventana->Ofrecer_Desactivar_Avisos();
  ventana->Avisos_Ignorados = 5;
  ventana->Avisos_Atendidos = 2;
  ventana->Ofrecer_Desactivar_Avisos();
}

TEST_F(CargaAnimales, OriginsAreRefilledKeepingTheTypedText) {
  Abrir();
  // The first element is a placeholder and is not listed, so three elements give two entries.
  Vector_Origenes = {Origen_Animal{}, Origen_Animal{1, QStringLiteral("Cabaña")}, Origen_Animal{2, QStringLiteral("Feria")}};
  // "Remate" is in neither entry; refilling the list must not lose a text the user typed himself.
  ventana->Origen->setEditText(QStringLiteral("Remate"));
  ventana->Cargar_Origenes();
  EXPECT_EQ(ventana->Origen->count(), 2);
  EXPECT_EQ(ventana->Origen->currentText(), "Remate");
}

TEST_F(CargaAnimales, TheSettingsWindowLaysTheFieldsOutAgainAndTheFocusReturns) {
  Abrir();
  Mostrar();
  ventana->Nombre->setFocus();
  // The timer handler remembers the field that has the focus. It is called by hand, once on the
  // field and once on the button, so that the test does not depend on when the timer fires.
  ventana->Timer_Foco_Timer();
  ventana->cmdConfiguracion->setFocus();
  ventana->Timer_Foco_Timer();  // a button is never remembered
  EXPECT_EQ(ventana->Control_Foco.data(), ventana->Nombre);
  // cmdConfiguracion_Click waits for the settings window to close, so the change and Aceptar must
  // come from a timer that fires meanwhile.
  QTimer::singleShot(100, [this] {
    config->setValor(QStringLiteral("Origen"), 1);
    config->cmdAceptar_Click();
  });
  ventana->cmdConfiguracion_Click();
  Asentar();
  // The focus comes back with some delay after the settings window closes, so the test waits for
  // it instead of looking once.
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == ventana->Nombre; }));
  EXPECT_FALSE(ventana->Origen->isHidden());
  EXPECT_EQ(vb::GetSetting(carga_animales::kSeccion_Config, QStringLiteral("Origen")), "1");
}

// The calvings box and the production grid of a new animal.
class CargaAnimalesPartos : public CargaAnimales {
 protected:
  // Cantidad_Partos is set before Produccion, which is disabled without it. Avisar is off so that
  // no caution question interrupts a save, and Distribuir_Campos at the end brings the changed
  // settings into the window.
  void Abrir_Con_Produccion() {
    Abrir();
    for (const char* c : {"Cantidad_Partos", "Produccion", "Conservar_Valores_Gral", "Autoincremento"})
      config->setValor(QString::fromLatin1(c), 1);
    config->setValor(QStringLiteral("Prod_Lactancia"), -1);
    config->setValor(QStringLiteral("Avisar"), 0);
    ventana->Distribuir_Campos();
  }
  // Each production row has one milk box, so the milk boxes not hidden give the number of rows.
  // This works on a window not shown as well.
  int Filas_Vistas() const {
    int n = 0;
    for (QLineEdit* c : ventana->Leche) n += c->isHidden() ? 0 : 1;
    return n;
  }
};

TEST_F(CargaAnimalesPartos, TheCalvingsBoxTakesZeroToFifteenAndShowsTheirRows) {
  Abrir_Con_Produccion();
  Mostrar();
  ventana->N_Partos->setFocus();
  // The "6" would make 16 and is dropped, so 1 and a single row stay.
  QTest::keyClicks(ventana->N_Partos, QStringLiteral("16"));
  EXPECT_EQ(ventana->N_Partos->text(), "1");
  EXPECT_EQ(Filas_Vistas(), 1);
  ventana->N_Partos->clear();
  EXPECT_EQ(Filas_Vistas(), 0);
  QTest::keyClicks(ventana->N_Partos, QStringLiteral("3"));
  // "1" typed in front of "3" makes 13. The limit is checked on the text that would result,
  // wherever the caret stands.
  ventana->N_Partos->setCursorPosition(0);
  QTest::keyClicks(ventana->N_Partos, QStringLiteral("1"));
  EXPECT_EQ(ventana->N_Partos->text(), "13");
  EXPECT_EQ(Filas_Vistas(), 13);
  // The boxes count from 0, so this is row 13. Giving it the focus scrolls the grid to it, and the
  // Up key goes back one row.
  ventana->Leche[12]->setFocus();
  EXPECT_EQ(ventana->Scroll_Produccion->value(), 12);
  QTest::keyClick(ventana->Leche[12], Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), ventana->Leche[11]);
  QTest::keyClicks(ventana->Leche[11], QStringLiteral("1x2"));
  EXPECT_EQ(ventana->Leche[11]->text(), "12");
}

TEST_F(CargaAnimalesPartos, AcceptingStoresTheCalvingsAndProposesTheNextRp) {
  CL_Rutinas::Abrir_Operaciones();
  // Takes the number after 123, so the proposal has to skip it: A123 is stored, 124 is taken, 125
  // is proposed, without the letter.
  Animal(QStringLiteral("124"));
  Abrir_Con_Produccion();
  ventana->RP->setText(QStringLiteral("A123"));
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("01/01/20"));
  ventana->Raza->setCurrentIndex(0);
  ventana->N_Partos->setText(QStringLiteral("2"));
  ScriptedDialogs ninguno;
  ventana->cmdAceptar_Click();
  EXPECT_TRUE(ventana->Hubo_Cambios);
  // The count of calvings is stored as an event of the animal, and each of the 2 calvings gets its
  // production row.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT N_Partos FROM Eventos WHERE RP = 'A123'")).toInt(), 2);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Produccion_Inicio")).toInt(), 2);
  // The rows left empty read "0" after the save.
  for (int i : {0, 1})
    for (QLineEdit* c : {ventana->Leche[i], ventana->Grasa[i], ventana->txtProteinas[i]}) EXPECT_EQ(c->text(), "0");
  EXPECT_EQ(ventana->RP->text(), "125");
  EXPECT_EQ(ventana->Nombre->text(), "");
  // The global was opened by this test; an empty recordset takes its place so that it does not
  // stay open for the next one.
  Rs_Operaciones = dao::Recordset();
}

TEST_F(CargaAnimalesPartos, AnEmptyBirthDateStopsTheSaveOnItsBox) {
  Abrir_Con_Produccion();
  Mostrar();
  ventana->RP->setText(QStringLiteral("7"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Debe ingresar la fecha de nacimiento"), vb::vbOK);
  // The window is shown because the refusal must also move the focus to the date box, which needs
  // an active window.
  ventana->cmdAceptar_Click();
  EXPECT_EQ(QApplication::focusWidget(), ventana->Fecha_Nacimiento);
  EXPECT_FALSE(ventana->Hubo_Cambios);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 0);
}

TEST_F(CargaAnimalesPartos, CalvingsEstimateTheAgeUnlessADateWasTyped) {
  FixedClock hoy(F(15, 6, 2024));
  Abrir_Con_Produccion();
  // Set after Abrir_Con_Produccion, because the estimate depends on Cantidad_Partos being asked.
  config->setValor(QStringLiteral("AutoFechaNacimiento"), 1);
  // 4 calvings are taken as 6 years of age, which counted back from 15/06/24 gives 15/06/18,
  // marked as estimated.
  ventana->N_Partos->setText(QStringLiteral("4"));
  EXPECT_EQ(ventana->Edad_Anos->text(), "6");
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "15/06/18");
  EXPECT_TRUE(ventana->Fecha_Estimada_SiNo->isChecked());
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("01/02/19"));
  // SetText does not count as typing, so the flag is set by hand. With it, 2 calvings leave
  // 01/02/19 as it is.
  ventana->Fecha_Nacimiento_Tecleada = true;
  ventana->N_Partos->setText(QStringLiteral("2"));
  EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "01/02/19");
}

TEST_F(CargaAnimalesPartos, DISABLED_Show) {
  Abrir_Con_Produccion();
  ventana->show();
  ventana->N_Partos->setFocus();
  // The environment variable PARTOS sets how many calvings are typed; without it there are 4.
  QTest::keyClicks(ventana->N_Partos, QString::fromLatin1(qgetenv("PARTOS").isEmpty() ? "4" : qgetenv("PARTOS")));
  ventana->Leche[0]->setFocus();
  QTest::qWait(60000);
}

}  // namespace

TEST_F(CargaAnimales, TheRangeEntryRefusesEndsTheRpBoxDoesNotTake) {
  Abrir();
  ventana->Fecha_Nacimiento->SetText(QStringLiteral("01/01/20"));
  struct Caso {
    const char* primero;
    const char* ultimo;
  };
  // One case for each way out of the range: an end too large for 32 bits, ends below 1, and a
  // valid start of 99999 with an end past it. The message follows once both numbers are in.
  for (const Caso& c : {Caso{"1", "3000000000"}, Caso{"-1", "0"}, Caso{"99999", "100001"}}) {
    SCOPED_TRACE(c.primero);
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Ha ingresado a la opción de carga múltiple"), vb::vbOK)
        .Expect(DialogKind::InputBox, QStringLiteral("Ingrese primer RP"), vb::vbOK, QString::fromLatin1(c.primero))
        .Expect(DialogKind::InputBox, QStringLiteral("Ingrese último RP"), vb::vbOK, QString::fromLatin1(c.ultimo))
        .Expect(DialogKind::MessageBox, QStringLiteral("entre 1 y 99999"), vb::vbOK);
    ventana->Carga_Multiple();
    EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 0);
  }
}

// An impossible birth date and a click on Aceptar: one message, the date's;
// the click that left the box does not run as well.
TEST_F(CargaAnimales, AnImpossibleDateAndAcceptGiveOneMessage) {
  Abrir();
  Mostrar();
  QTest::keyClicks(ventana->RP, QStringLiteral("12"));
  ventana->Fecha_Nacimiento->setFocus();
  Asentar();
  // The mask takes the digits of 31 February; whether the date exists is checked when the box is
  // left.
  QTest::keyClicks(ventana->Fecha_Nacimiento, QStringLiteral("310221"));
  ASSERT_EQ(ventana->Fecha_Nacimiento->Text(), "31/02/21");
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No ingresó una fecha válida"), vb::vbOK);
    QTest::mouseClick(ventana->cmdAceptar, Qt::LeftButton);
    Asentar();
    // Had the click gone through as well, the save would have met the same bad date and brought up
    // a second message.
    EXPECT_EQ(dialogos.Seen().size(), 1u);
  }
  EXPECT_EQ(QApplication::focusWidget(), ventana->Fecha_Nacimiento);
}

// A birth date after today is refused however the box is left (Tab, Enter,
// Aceptar pressed with the mouse or by its access key Alt+A): the box is
// left with its whole text selected, so that the date the user types next
// replaces it, and the age boxes keep no age of an earlier date. The
// message is a real window, as on a desktop; keys are typed as the window
// system delivers them.
TEST_F(CargaAnimales, ABirthDateAfterTodayIsLeftSelectedForTheNextDate) {
  FixedClock hoy(F(17, 12, 2026));
  Abrir();
  Mostrar();
  ASSERT_EQ(QApplication::focusWidget(), ventana->RP);
  ASSERT_TRUE(testing_support::TypeText(QStringLiteral("a12")));
  // The date typed over what the box holds, and the box left by Tab.
  const auto fecha = [this](const QString& digitos) {
    ventana->Fecha_Nacimiento->setFocus();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return ventana->Fecha_Nacimiento->hasFocus(); }));
    Asentar();
    ventana->Fecha_Nacimiento->selectAll();
    ASSERT_TRUE(testing_support::TypeText(digitos));
  };
  using testing_support::Leaving;
  for (const Leaving s : {Leaving::Tab, Leaving::Enter, Leaving::MouseOnAccept, Leaving::AltA}) {
    SCOPED_TRACE(testing_support::Name(s));
    // A valid date comes first so that there is an old age to lose. The year 30 is read as 1930:
    // from 01/01/1930 to 17/12/2026 makes 96 years and 11 months.
    ASSERT_NO_FATAL_FAILURE(fecha(QStringLiteral("010130")));
    ASSERT_TRUE(testing_support::TypeKey(Qt::Key_Tab));
    Asentar();
    ASSERT_EQ(ventana->Edad_Anos->text(), "96");
    ASSERT_EQ(ventana->Edad_Meses->text(), "11");
    // The year 27 is read as 2027, two weeks after the fixed today.
    ASSERT_NO_FATAL_FAILURE(fecha(QStringLiteral("010127")));
    ASSERT_EQ(ventana->Fecha_Nacimiento->Text(), "01/01/27");
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("La fecha de nacimiento no puede ser mayor a la fecha actual"),
                    vb::vbOK);
    ASSERT_TRUE(testing_support::LeaveRefused(s, ventana->cmdAceptar));
    // The message was a window of its own, so the entry window has to be active again before the
    // focus and the selection can be judged.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return ventana->isActiveWindow(); }));
    Asentar();
    ASSERT_EQ(QApplication::focusWidget(), ventana->Fecha_Nacimiento);
    // The eight characters of 01/01/27, slashes included.
    EXPECT_EQ(ventana->Fecha_Nacimiento->selectedText().size(), 8) << ventana->Fecha_Nacimiento->selectedText().toStdString();
    EXPECT_EQ(ventana->Edad_Anos->text(), "");
    EXPECT_EQ(ventana->Edad_Meses->text(), "");
    // Typed without selecting first: it replaces the refused date because the box was left
    // selected. From 01/03/22 to 17/12/26 makes 4 years and 9 months.
    ASSERT_TRUE(testing_support::TypeText(QStringLiteral("010322")));
    EXPECT_EQ(ventana->Fecha_Nacimiento->Text(), "01/03/22");
    ASSERT_TRUE(testing_support::TypeKey(Qt::Key_Tab));
    Asentar();
    EXPECT_EQ(ventana->Edad_Anos->text(), "4");
    EXPECT_EQ(ventana->Edad_Meses->text(), "9");
  }
}

// The focus that leaves the window as it is destroyed no longer reaches its
// focus handler, which would run on a half-destroyed window.
TEST_F(CargaAnimales, DestroyingTheWindowWithTheFocusInsideLeavesItsFocusHandlerOut) {
  Abrir();
  Mostrar();
  ventana->RP->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return ventana->RP->hasFocus(); }));
  const testing_support::FocusAtDestruction foco =
      testing_support::DestroyWithFocus(ventana.get(), [&] { ventana.reset(); });
  // This has to be true for the next check to mean something: the focus did leave during the
  // destruction, and the handler was no longer connected.
  EXPECT_TRUE(foco.focusLeft);
  EXPECT_FALSE(foco.stillListening);
}

// Numbers and texts stored longer than their boxes allow (by another program,
// or before the boxes had their limits) show whole, and accepting the window
// without touching them writes each back as it was stored.
TEST_F(CargaAnimales, StoredValuesLongerThanTheirBoxesShowWholeAndAreWrittenBackUnchanged) {
  struct Caso {
    const char* columna;
    QVariant guardado;
    // A pointer to member, so that the table can name the box before a window exists.
    QLineEdit* frmCarga_Animales::*caja;
  };
  const Caso casos[] = {
      {"HBA_Animal", 1000001, &frmCarga_Animales::HBA},
      {"RC", 12345678, &frmCarga_Animales::RC},
      {"HBA_Madre", 2000002, &frmCarga_Animales::HBA_Madre},
      {"RC_Madre", 23456789, &frmCarga_Animales::RC_Madre},
      {"HBA_Padre", 3000003, &frmCarga_Animales::HBA_Padre},
      {"Nombre_Animal", QStringLiteral("Rosalinda Segunda"), &frmCarga_Animales::Nombre},
  };
  // One animal per case: the settings show RC or HBA, not both.
  const auto rp = [&](const Caso& c) { return QString::number(&c - casos + 1); };
  for (const Caso& c : casos) {
    Animal(rp(c));
    // A column name cannot be bound as a parameter, so it is put into the text from the table
    // above; the values are bound.
    Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Alta = ?, Raza = 0, Categoria = 0, %1 = ? WHERE RP = ?")
                 .arg(QLatin1String(c.columna)),
             {prueba_rebano::Valor(prueba_rebano::kHoy), c.guardado, rp(c)});
  }
  Abrir(true);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.columna);
    // Loaded anew for each case, since the case before has stored its animal, and the row is
    // picked after that.
    Cargar();
    Animal_Actual(rp(c));
    ventana = std::make_unique<frmCarga_Animales>(true, *config);
    ASSERT_TRUE(ventana->Cargado());
    QLineEdit* caja = ventana.get()->*c.caja;
    EXPECT_EQ(caja->text(), c.guardado.toString());
    EXPECT_LT(caja->fontMetrics().horizontalAdvance(caja->text()), caja->width() - 4);  // seen, not scrolled
    {
      ScriptedDialogs ninguno;
      ventana->cmdAceptar_Click();
    }
    ASSERT_TRUE(ventana->Hubo_Cambios);
    // Read from the database and compared as text, so numbers and names go through the same check.
    EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT %1 FROM Animales WHERE RP = ?").arg(QLatin1String(c.columna)),
                                {rp(c)})
                  .toString(),
              c.guardado.toString());
    ventana.reset();
  }
}

// What the user types into the HBA box stays within its six digits, also
// over a longer stored number: typing never lengthens it, and once shortened
// (or replaced) the box takes six digits again.
TEST_F(CargaAnimales, TypingInTheHbaBoxStaysWithinSixDigits) {
  struct Caso {
    qint32 guardado;
    bool reemplazar;  // everything selected first; else the caret at the end
    int borrados;     // backspaces before typing
    const char* tecleado;
    const char* queda;
  };
  // With 1000001, one backspace leaves 100000, already six digits, so "29" is dropped. Two leave
  // 10000, so the "9" of "987" fits and makes 100009, and the rest is dropped. With everything
  // selected, the first six digits of 7654321 are taken.
  const Caso casos[] = {
      {123456, false, 0, "7", "123456"},
      {123456, true, 0, "7654321", "765432"},
      {1000001, false, 0, "2", "1000001"},
      {1000001, false, 1, "29", "100000"},
      {1000001, false, 2, "987", "100009"},
      {1000001, true, 0, "7654321", "765432"},
  };
  Animal(QStringLiteral("10"));
  Abrir(true);
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.guardado << " + " << c.tecleado);
    Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Alta = ?, HBA_Animal = ?"),
             {prueba_rebano::Valor(prueba_rebano::kHoy), c.guardado});
    // The row was changed by SQL, so it is loaded again before it is picked; otherwise the window
    // could show the number of the case before.
    Cargar();
    Animal_Actual(QStringLiteral("10"));
    ventana = std::make_unique<frmCarga_Animales>(true, *config);
    // Shown for each case, because the keys and the caret need a box that really has the focus.
    Mostrar();
    QLineEdit* hba = ventana->HBA;
    hba->setFocus();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return hba->hasFocus(); }));
    if (c.reemplazar) hba->selectAll();
    else hba->end(false);
    for (int i = 0; i < c.borrados; ++i) QTest::keyClick(hba, Qt::Key_Backspace);
    QTest::keyClicks(hba, QString::fromLatin1(c.tecleado));
    EXPECT_EQ(hba->text(), c.queda);
    ventana.reset();
  }
}

// A breed other than the first hides category and section, and a box the
// settings leave out is not asked: the save writes no category (-1) and RC 0
// for them, as for a new animal, whatever the row held.
TEST_F(CargaAnimales, HiddenRcAndCategoryAreWrittenAsNone) {
  Animal(QStringLiteral("10"));
  Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Alta = ?, Raza = 1, Categoria = 1, RC = 2345678"),
           {prueba_rebano::Valor(prueba_rebano::kHoy)});
  Abrir(true);
  Animal_Actual(QStringLiteral("10"));
  ventana = std::make_unique<frmCarga_Animales>(true, *config);
  // Changed after the window has loaded the animal, as loading may itself switch settings on;
  // Distribuir_Campos then hides the box.
  config->setValor(QStringLiteral("RC"), 0);
  ventana->Distribuir_Campos();
  Mostrar();
  ASSERT_TRUE(ventana->Categoria->isHidden());
  ASSERT_TRUE(ventana->RC->isHidden());
  {
    ScriptedDialogs ninguno;
    ventana->cmdAceptar_Click();
  }
  ASSERT_TRUE(ventana->Hubo_Cambios);
  // The row is read again from the database, because the check is about what was stored and not
  // about what the boxes hold.
  dao::Recordset fila = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Raza, Categoria, RC FROM Animales WHERE RP = '10'"), dao::RecordsetType::Snapshot);
  EXPECT_EQ(fila.Value(QStringLiteral("Raza")).toInt(), 1);
  EXPECT_EQ(fila.Value(QStringLiteral("Categoria")).toInt(), -1);
  EXPECT_EQ(fila.Value(QStringLiteral("RC")).toInt(), 0);
}

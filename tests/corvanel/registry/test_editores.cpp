// The entity and producer editors driven as a user would, headless, with
// scripted message boxes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "common/controls/command_button.h"
#include "common/platform/dialogs.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/informar_error.h"
#include "common/controls/clipped_texts.h"
#include "corvanel/registry/frmAM_Entidad.h"
#include "corvanel/registry/editor_personal.h"
#include "corvanel/registry/frmAM_Productor.h"
#include "corvanel/registry/frmPersonal.h"
#include "corvanel/registry/frmEntidades.h"
#include "corvanel/registry/frmProductores.h"
#include "corvanel/registry/frmResponsables.h"
#include "corvanel/registry/frmInseminadores.h"
#include "corvanel/registry/frmCircuitos.h"
#include "corvanel/registry/frmTablas.h"
#include "corvanel/registry/frmAM_Tipif_Tabla.h"
#include "corvanel/registry/frmTorosServicioNatural.h"
#include "corvanel/registry/frmAM_Toro_Servicio_Natural.h"
#include "corvanel/registry/registros_tambo.h"
#include "corvanel/farm/frmAM_Tambo.h"
#include "corvanel/registry/frmTambos.h"
#include "corvanel/milkrecording/frmAM_Control.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "corvanel/semen/frmTermos.h"
#include "corvanel/semen/frmAM_Compras_Semen.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "common/controls/flex_grid.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/frmCCMA.h"
#include "corvanel/herd/frmCarga_Animales.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/opciones_tambo.h"
#include "common/dao/transaction.h"
#include "common/controls/caja_hora.h"
#include "common/platform/settings_store.h"
#include "tests/corvanel/registry/registro_prueba.h"
#include "tests/support/motor_prueba.h"

namespace {

using prueba_registro::Registro_Prueba;
using testing_support::ScriptedDialogs;

// Adds lookups by object name to the registry fixture. The tests use the result without checking
// it, and findChild gives null when no child has that name and type, so renaming a widget in a
// window stops these tests with a crash, not a failed expectation.
class Editores : public Registro_Prueba {
 protected:
  static QLineEdit* Caja(QWidget& ventana, const char* nombre) {
    return ventana.findChild<QLineEdit*>(QString::fromLatin1(nombre));
  }
  static QComboBox* Combo(QWidget& ventana, const char* nombre) {
    return ventana.findChild<QComboBox*>(QString::fromLatin1(nombre));
  }
};

TEST_F(Editores, ProducerNumberIsShownWithTheMaskAndStoredAsANumber) {
  // The mask pads the number to four digits when the box is left: 7 becomes 0007. It shapes only
  // what is shown; the table receives the plain number 7, as the query at the end of the test
  // checks.
  Formato_Productor = QStringLiteral("0000");
  Entidad(1, QStringLiteral("UNO"));
  Productor(1, 12, QStringLiteral("DOCE"));
  Contexto(1, 12, 0);
  Abrir_Contexto();
  frmProductores lista;
  frmAM_Productor editor(lista);
  Mostrar(editor);
  QLineEdit* numero = Caja(editor, "txtNumero");
  EXPECT_TRUE(numero->hasFocus());
  {
    // The block limits the script to this one step, so the message is accounted for before the
    // test goes on to type a free number.
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El número de Productor 12 ya existe"), vb::vbOK);
    // The text 012 is read as the number 12, which is stored, so leaving the box is refused. Focus
    // comes back with the typed text selected and unpadded, and the next typing replaces it.
    Escribir(numero, QStringLiteral("012"));
    Pasar_Foco(Caja(editor, "Apellido"));
  }
  EXPECT_TRUE(numero->hasFocus());
  EXPECT_EQ(numero->selectedText(), QStringLiteral("012"));
  Escribir(numero, QStringLiteral("7"));
  Pasar_Foco(Caja(editor, "Apellido"));
  EXPECT_EQ(numero->text(), QStringLiteral("0007"));
  // Typing puts the surname in capitals and drops the comma and the digit. The comma matters
  // because the stored name uses it to separate surname and first names, as in PÉREZ, Juan Carlos.
  Escribir(Caja(editor, "Apellido"), QStringLiteral("pérez,1"));
  EXPECT_EQ(Caja(editor, "Apellido")->text(), QStringLiteral("PÉREZ"));
  EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Nuevo Productor: PÉREZ"));
  Escribir(Caja(editor, "Nombre"), QStringLiteral("juan carlos"));
  Pasar_Foco(Caja(editor, "txtDireccion"));
  EXPECT_EQ(Caja(editor, "Nombre")->text(), QStringLiteral("Juan Carlos"));
  // Accept joins the two name boxes into the one column Nombre_Prod, logs the operation, makes the
  // new producer the current one and clears the list's modifying flag; the lines below check each
  // of these.
  editor.cmdAceptar_Click();
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Productores WHERE N_Entidad = 1 AND N_Productor = 7 AND "
                                  "Nombre_Prod = 'PÉREZ, Juan Carlos'")),
            1);
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("14:1/7/0")});
  EXPECT_EQ(N_Productor_Corriente, 7);
  EXPECT_FALSE(lista.Modificando_Productor);
}

TEST_F(Editores, AcceptChecksTheNumberAgain) {
  // One producer mode: the list holds only the current producer, so a taken
  // number is known only from the table.
  Usar_Programa_Para = 3;
  // Producer 1 is the current one and producer 2 is taken, but the list does not hold it. The
  // check can refuse 2 only by asking the table.
  Entidad(1, QStringLiteral("UNO"));
  Productor(1, 1, QStringLiteral("UNO"));
  Productor(1, 2, QStringLiteral("DOS"));
  Contexto(1, 1, 0);
  Abrir_Contexto();
  frmProductores lista;
  frmAM_Productor editor(lista);
  Mostrar(editor);
  // setText moves no focus, so the check made on leaving the box does not run and Accept is the
  // only barrier left.
  Caja(editor, "txtNumero")->setText(QStringLiteral("2"));  // pasted, never left
  Caja(editor, "Apellido")->setText(QStringLiteral("NUEVO"));
  struct Caso {
    const char* numero;
    const char* mensaje;
  };
  // The three ways a number can be refused at Accept: taken, empty and zero. Each has its own
  // message, and after all of them the table still holds two producers, the log is empty and the
  // editor is open.
  for (const Caso& c : {Caso{"2", "El número de Productor 2 ya existe"}, Caso{"", "Debe ingresar el número de Productor"},
                        Caso{"0", "El número de Productor no puede ser 0"}}) {
    Caja(editor, "txtNumero")->setText(QString::fromLatin1(c.numero));
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QString::fromUtf8(c.mensaje), vb::vbOK);
    editor.cmdAceptar_Click();
    // The message may come up only after cmdAceptar_Click has returned, so the event loop runs
    // until the script is used up.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return dialogos.Remaining() == 0; }));
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Productores")), 2);
  EXPECT_TRUE(Registradas().isEmpty());
  EXPECT_TRUE(editor.isVisible());
}

// Cancel pressed with the mouse, or by its access key Alt+C, closes the
// editor without the checks of the field it left.
TEST_F(Editores, PressOnCancelSilencesTheChecks) {
  Entidad(1, QStringLiteral("UNO"));
  Contexto(1, 0, 0);
  Abrir_Contexto();
  // Both ways of cancelling get a fresh list and editor, so the state that the first one leaves
  // behind cannot help the second.
  for (const bool tecla : {false, true}) {
    SCOPED_TRACE(tecla ? "Alt+C" : "mouse");
    frmEntidades lista;
    frmAM_Entidad editor(lista);
    Mostrar(editor);
    // Entity 1 is stored, so leaving this box in the normal way would bring up the message about a
    // taken number. That makes the empty script below a real test.
    Escribir(Caja(editor, "txtNumero"), QStringLiteral("1"));  // taken
    ScriptedDialogs dialogos;  // no box at all
    QTest::keyClick(Caja(editor, "txtNumero"), Qt::Key_Escape);
    EXPECT_TRUE(editor.isVisible());  // Escape does nothing
    auto* cancelar = editor.findChild<Corvanelo::CommandButton*>(QStringLiteral("cmdCancelar"));
    if (tecla)
      QTest::keyClick(Caja(editor, "txtNumero"), Qt::Key_C, Qt::AltModifier);
    else
      QTest::mouseClick(cancelar, Qt::LeftButton);
    // Closing may be finished from the event loop, after the key or click has been handled, hence
    // the wait and not a direct check.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !editor.isVisible(); }));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Entidades")), 1);
  }
}

// A 35-letter name in wide letters shows whole: in the producers window's
// heading, and in the entity editor's title as it is typed.
TEST_F(Editores, ALongEntityNameShowsWholeInTheHeadings) {
  const QString nombre = QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ WWWWWWWWW");
  Entidad(1, nombre);
  Productor(1, 12, QStringLiteral("DOCE"));
  Contexto(1, 12, 0);
  Abrir_Contexto();
  {
    frmProductores lista;
    Mostrar(lista);
    EXPECT_TRUE(lista.findChild<QLabel*>(QStringLiteral("lblEntidad"))->text().endsWith(nombre));
    // An empty description means no clipped text was found. Comparing the description, not a
    // count, makes a failure print which texts were cut.
    EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(lista)).toStdString(), "");
    lista.close();
  }
  frmEntidades lista;
  frmAM_Entidad editor(lista);
  Mostrar(editor);
  Caja(editor, "Nombre")->setText(nombre);
  EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Nueva Entidad: ") + nombre);
  EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(editor)).toStdString(), "");
  editor.reject();
}

// For a look on a display: the producers window of an entity with a
// 35-letter name.
TEST_F(Editores, DISABLED_MostrarNombreLargo) {
  Entidad(1, QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ WWWWWWWWW"));
  Productor(1, 12, QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ WWWWWWWWW"));
  Contexto(1, 12, 0);
  Abrir_Contexto();
  frmProductores lista;
  Mostrar(lista);
  // googletest skips names that start with DISABLED_ unless told to run them. When run, the window
  // stays up until it is closed by hand, or for ten minutes at the most.
  testing_support::WaitUntil([&] { return !lista.isVisible(); }, 600000);
}

TEST_F(Editores, EntityEditorAddsAndChangesAnEntity) {
  // With this mask the typed 007 is shown as 7 once the box is left, the opposite of the padding
  // in the producer test.
  Formato_Entidad = QStringLiteral("##0");
  // The flag is on only while the entity is added, which stores Control_Oficial_SiNo = 1. It is
  // switched off before the edit, so the last query shows that a change keeps the stored value and
  // does not take it from the flag again.
  Control_Lechero_Oficial = true;
  Entidad(1, QStringLiteral("UNO"));
  Contexto(1, 0, 0);
  Abrir_Contexto();
  CL_Rutinas::Crear_Objeto_Datos();
  frmEntidades lista;
  {
    frmAM_Entidad editor(lista);
    Mostrar(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("ALTA DE ENTIDAD"));
    Escribir(Caja(editor, "txtNumero"), QStringLiteral("007"));
    // Differs from the stored UNO only in case, and must count as the same name.
    Escribir(Caja(editor, "Nombre"), QStringLiteral("uno"));
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Ese nombre de Entidad ya existe"), vb::vbOK);
      Pasar_Foco(Caja(editor, "txtDireccion"));
    }
    EXPECT_EQ(Caja(editor, "txtNumero")->text(), QStringLiteral("7"));
    Caja(editor, "Nombre")->setText(QStringLiteral("SIETE"));
    // Neither the province nor the locality was put in the tables by this test: both boxes accept
    // free text, and the typed locality is stored with the entity.
    Combo(editor, "Provincia")->setEditText(QStringLiteral("Santa Fe"));
    Combo(editor, "Localidad")->setEditText(QStringLiteral("Rafaela"));
    editor.cmdAceptar_Click();
  }
  Control_Lechero_Oficial = false;
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Entidades WHERE N_Entidad = 7 AND Nombre_Ent = 'SIETE' AND "
                                  "Control_Oficial_SiNo = 1 AND Localidad_Ent = 'Rafaela'")),
            1);
  EXPECT_EQ(N_Entidad_Corriente, 7);
  // The flag must be set before the editor is built, as it decides between adding and changing.
  // The row comes from N_Entidad_Corriente, which the add above left at 7.
  lista.Modificando_Entidad = true;
  {
    frmAM_Entidad editor(lista);
    Mostrar(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("MODIFICACIÓN DE DATOS DE ENTIDAD"));
    EXPECT_FALSE(Caja(editor, "txtNumero")->isEnabled());
    EXPECT_EQ(Combo(editor, "Localidad")->currentText(), QStringLiteral("Rafaela"));
    EXPECT_EQ(Combo(editor, "Localidad")->count(), 1);
    Caja(editor, "txtTelefono")->setText(QStringLiteral("555"));
    editor.cmdAceptar_Click();  // its own name is no repeat
  }
  EXPECT_FALSE(lista.Modificando_Entidad);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Entidades WHERE N_Entidad = 7 AND Telefono_Ent = '555' AND "
                                  "Control_Oficial_SiNo = 1")),
            1);
  // One entry for the add and one for the change, in that order. The refused name left no entry.
  EXPECT_EQ(Registradas(), (QStringList{QStringLiteral("11:7/0/0"), QStringLiteral("13:7/0/0")}));
}

}  // namespace

namespace {

TEST_F(Editores, TabMovesFromTheNumberToTheName) {
  Formato_Entidad = QStringLiteral("000");
  Contexto(0, 0, 0);
  Abrir_Contexto();
  frmEntidades lista;
  frmAM_Entidad editor(lista);
  Mostrar(editor);
  Escribir(Caja(editor, "txtNumero"), QStringLiteral("2"));
  // The key goes to whichever widget has the focus, as a real Tab would, so the test also depends
  // on the editor having put the focus in the number box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(Caja(editor, "Nombre")->hasFocus());
  // The mask is applied from the event loop after the focus has moved, so 002 is waited for while
  // the focus itself is checked at once.
  EXPECT_TRUE(testing_support::WaitUntil([&] { return Caja(editor, "txtNumero")->text() == QStringLiteral("002"); }));
}

TEST_F(Editores, AnEditKeepsStoredTextsLongerThanTheBoxes) {
  Entidad(1, QStringLiteral("UNO"));
  // As long as the column allows (50), longer than the boxes.
  const QString largo = QStringLiteral("PRODUCTOR DE APELLIDO LARGO, CON NOMBRES CORTOS");
  Productor(1, 1, largo, QStringLiteral("Santa Fe"), QStringLiteral("Localidad de nombre más largo que 35 letras"));
  Contexto(1, 1, 0);
  Abrir_Contexto();
  frmProductores lista;
  lista.Modificando_Productor = true;
  frmAM_Productor editor(lista);
  Mostrar(editor);
  // Accepts without touching a box. Nothing may be cut to the length of the boxes: the 47 letters
  // of the name, split between the surname and first-name boxes, and the 43 of the locality must
  // be stored again exactly, or the count below is 0.
  editor.cmdAceptar_Click();
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Productores WHERE Nombre_Prod = ? AND Localidad_Prod = ?"),
                   {largo, QStringLiteral("Localidad de nombre más largo que 35 letras")}),
            1);
  // An edit that changes nothing is still written and logged as a change.
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("16:1/1/0")});
}

}  // namespace

namespace {

TEST_F(Editores, APickedLocalityGoesWithItsProvinceATypedOneStays) {
  Entidad(1, QStringLiteral("UNO"));
  for (const char* sql : {"INSERT INTO Provincias (Nombre_Provincia) VALUES ('Salta')",
                          "INSERT INTO Provincias (Nombre_Provincia) VALUES ('Jujuy')",
                          "INSERT INTO Localidades (Nombre_Provincia, Nombre_Localidad) VALUES ('Salta', 'Cafayate')",
                          "INSERT INTO Localidades (Nombre_Provincia, Nombre_Localidad) VALUES ('Salta', 'Cachi')"})
    Ejecutar(QString::fromLatin1(sql));
  Contexto(1, 0, 0);
  Abrir_Contexto();
  frmEntidades lista;
  frmAM_Entidad editor(lista);
  Mostrar(editor);
  Caja(editor, "txtNumero")->setText(QStringLiteral("9"));
  QComboBox* provincia = Combo(editor, "Provincia");
  QComboBox* localidad = Combo(editor, "Localidad");
  EXPECT_EQ(provincia->count(), 2);
  provincia->setEditText(QStringLiteral("Salta"));
  // Setting the province fills the locality list with its own towns, here Cafayate and Cachi.
  EXPECT_EQ(localidad->count(), 2);
  localidad->setCurrentIndex(1);
  // Qt emits activated only when a user picks an entry, not for setCurrentIndex. The test emits it
  // by hand, since that signal is what tells a picked locality from a typed one.
  emit localidad->activated(1);  // picked from the list
  provincia->setEditText(QStringLiteral("Jujuy"));
  // Cachi or Cafayate would be wrong under Jujuy, so the picked text is cleared, and the list is
  // empty because no locality of Jujuy is stored.
  EXPECT_EQ(localidad->currentText(), QString());
  EXPECT_EQ(localidad->count(), 0);
  Escribir(localidad, QStringLiteral("Tilcara"));
  provincia->setEditText(QStringLiteral("Salta"));
  // Tilcara was typed, so it outlives the change of province even though Salta's list does not
  // contain it.
  EXPECT_EQ(localidad->currentText(), QStringLiteral("Tilcara"));
}

}  // namespace

namespace {

// A click on Aceptar with the number left empty: one message, the number's;
// the click that left the box does not run as well.
TEST_F(Editores, AcceptWithAnEmptyNumberGivesOneMessage) {
  Contexto(0, 0, 0);
  Abrir_Contexto();
  frmEntidades lista;
  frmAM_Entidad editor(lista);
  Mostrar(editor);
  ASSERT_TRUE(Caja(editor, "txtNumero")->hasFocus());
  auto* aceptar = editor.findChild<Corvanelo::CommandButton*>(QStringLiteral("cmdAceptar"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Debe ingresar el número de Entidad"), vb::vbOK);
    // The press takes the focus from the empty number box, which starts the check on leaving it,
    // and the click would then start Accept's own check of the same box.
    QTest::mouseClick(aceptar, Qt::LeftButton);
    // The message may come after mouseClick has returned. The wait ends at the first one, and the
    // size check then shows that there was no second.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !dialogos.Seen().empty(); }));
    EXPECT_EQ(dialogos.Seen().size(), 1u);
  }
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(Caja(editor, "txtNumero")->hasFocus());
}

}  // namespace

namespace {

// Two users edit one entity, producer or inspector: Aceptar is refused when another
// user changed the row since the editor showed it (the editor stays open
// and shows the row as stored now; a second Aceptar stores it), and when
// another user deleted it nothing is written.
TEST_F(Editores, ARowAnotherUserChangedOrDeletedSinceItWasShownIsNotWrittenOver) {
  // No pause between attempts, so a save that has to be repeated does not slow the test down.
  Funciones::Espera_Reintento_Ms = 0;
  struct Caso {
    const char* nombre;
    const char* tabla;
    const char* donde;
    const char* campo_nombre;
    const char* sufijo;  // of the columns: "Ent" for Telefono_Ent
    const char* caja;    // the box that shows the name field
    // Builds the list and the editor as locals, then calls the given steps with the editor and
    // with a function that presses Aceptar. Both are valid only until the steps return, because
    // the windows are destroyed right after.
    std::function<void(const std::function<void(Registro::Editor_Registro&, std::function<void()>)>&)> editar;
  };
  const Caso casos[] = {
      {"entity", "Entidades", "N_Entidad = 1", "Nombre_Ent", "Ent", "Nombre",
       [](const auto& pasos) {
         frmEntidades lista;
         lista.Modificando_Entidad = true;
         frmAM_Entidad editor(lista);
         pasos(editor, [&] { editor.cmdAceptar_Click(); });
       }},
      {"producer", "Productores", "N_Entidad = 1 AND N_Productor = 1", "Nombre_Prod", "Prod", "Apellido",
       [](const auto& pasos) {
         frmProductores lista;
         lista.Modificando_Productor = true;
         frmAM_Productor editor(lista);
         pasos(editor, [&] { editor.cmdAceptar_Click(); });
       }},
      {"inspector", "Inspectores", "N_Inspector = 1", "Nombre_Insp", "Insp", "Apellido",
       [](const auto& pasos) {
         frmPersonal lista;
         // Staff members are not part of the current context, so the list's selected number names
         // the row. Entities and producers take theirs from Contexto.
         lista.Inspector_Seleccionado = 1;
         lista.Modificando_Personal = true;
         frmAM_Inspectores editor(lista);
         pasos(editor, [&] { editor.cmdAceptar_Click(); });
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Producers go before the entity they belong to. All three tables are emptied and filled again
    // so that a row deleted by the previous case is back for the next.
    Ejecutar(QStringLiteral("DELETE FROM Productores"));
    Ejecutar(QStringLiteral("DELETE FROM Entidades"));
    Ejecutar(QStringLiteral("DELETE FROM Inspectores"));
    Ejecutar(QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp) VALUES (1, 'PÉREZ')"));
    Entidad(1, QStringLiteral("UNO"));
    Productor(1, 1, QStringLiteral("PÉREZ"), QStringLiteral("Santa Fe"), QStringLiteral("Rafaela"));
    Contexto(1, 1, 0);
    Abrir_Contexto();
    const QString tabla = QString::fromLatin1(c.tabla);
    const QString donde = QStringLiteral(" WHERE ") + QString::fromLatin1(c.donde);
    // Reads the phone from the table each time it is called, so the same function serves before
    // and after the save.
    const auto telefono = [&] {
      return Base_Datos.Scalar(QStringLiteral("SELECT Telefono_%1 FROM %2").arg(QLatin1String(c.sufijo), tabla) + donde)
          .toString();
    };
    c.editar([&](Registro::Editor_Registro& editor, const std::function<void()>& aceptar) {
      Mostrar(editor);
      Caja(editor, "txtTelefono")->setText(QStringLiteral("555"));
      // A second connection plays the other user. Its change is committed after the editor has
      // read the row and before Aceptar, which is exactly the gap the check must cover.
      dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
      otro.Execute(QStringLiteral("UPDATE %1 SET %2 = 'OTRO'").arg(tabla, QString::fromLatin1(c.campo_nombre)) + donde);
      {
        ScriptedDialogs dialogos;
        dialogos.Expect(platform::DialogKind::MessageBox,
                        QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                        vb::vbOK);
        aceptar();
      }
      EXPECT_TRUE(editor.isVisible());
      EXPECT_EQ(Caja(editor, c.caja)->text(), QStringLiteral("OTRO"));
      // The refused editor loads the row again, so the 555 typed before is gone from the box and
      // the other user's name appears. Nothing was stored or logged.
      EXPECT_EQ(Caja(editor, "txtTelefono")->text(), QString());
      EXPECT_EQ(telefono(), QString());
      EXPECT_EQ(Registradas(), QStringList());

      // The phone has to be typed again. This time the row matches what the editor shows, so the
      // second Aceptar passes with an empty script.
      Caja(editor, "txtTelefono")->setText(QStringLiteral("555"));
      {
        ScriptedDialogs ninguno;
        aceptar();
      }
      EXPECT_EQ(telefono(), QStringLiteral("555"));
      // The other user's name must still be there beside the new phone: the save was made on top
      // of the change, not over it.
      EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla) + donde +
                       QStringLiteral(" AND %1 = 'OTRO'").arg(QString::fromLatin1(c.campo_nombre))),
                1);
      otro.Close();
    });
    // The successful save above left a log entry. Emptying the log lets the second half check that
    // a refused save logs nothing.
    Ejecutar(QStringLiteral("DELETE FROM Operaciones"));
    Abrir_Contexto();
    c.editar([&](Registro::Editor_Registro& editor, const std::function<void()>& aceptar) {
      Mostrar(editor);
      Caja(editor, "txtTelefono")->setText(QStringLiteral("777"));
      dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
      otro.Execute(QStringLiteral("DELETE FROM %1").arg(tabla) + donde);
      otro.Close();
      {
        ScriptedDialogs dialogos;
        dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"),
                        vb::vbOK);
        aceptar();
      }
      // A save must not bring the deleted row back, so the count stays at 0.
      EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla) + donde), 0);
      EXPECT_EQ(Registradas(), QStringList());
    });
  }
}

}  // namespace

namespace {

// What a test does with an editor open on the row it edits.
struct Edicion {
  // The functions refer to windows that are locals of the opener, so an Edicion must not be kept
  // or called after the steps that received it have returned.
  std::function<void(const QString&)> Escribir;  // types the value into the edited box
  std::function<void()> Aceptar;
  std::function<void()> Cancelar;  // gives the edit up (the window or its entry box closes)
  // The program's own write of the row through a window the editor opens
  // (empty: the editor opens none that writes its row).
  std::function<void()> Programa;
};

// One editor that checks, as it saves, that its row is still stored as it
// showed it.
struct Editor_Fila {
  const char* nombre;
  QString tabla;
  QString donde;                  // " WHERE …": the row edited
  // The order matters to the test: the first three are saved and the last one is typed and then
  // cancelled. They must differ from each other and from the prepared value, or a save that did
  // nothing would go unnoticed.
  QStringList valores;            // four values typed into the edited box in turn
  // Gives the value in the form in which it was typed so that the two compare as text: a stored
  // time of 06:30:00 comes back as 0630.
  std::function<QString()> guardado;  // the edited field as stored, as typed
  QString otro_campo;             // a field the editor shows, which another user changes
  // Must differ from what preparar stores, as the test tells by this value whether the other
  // user's write went in.
  QVariant otro_valor;
  // Statements that store the row in another form of the values shown, and
  // whether the server can keep that form (its columns are typed).
  std::vector<std::pair<QString, bool>> formas;
  // Must work on a database in whatever state the previous case left it, because it runs again for
  // each form and once more before the two-user part.
  std::function<void()> preparar;  // stores the row, its context current
  // Opens the editor on the stored row, runs the given steps while it is open and lets it go
  // before returning, so each call is a separate edit.
  std::function<void(const std::function<void(Edicion&)>&)> abrir;
};

class Fila_Mostrada : public Editores {
 protected:
  void TearDown() override {
    // The hook is a global and refers to locals of the test. It is dropped first, so nothing done
    // during teardown or in a later test can call into variables that no longer exist.
    fila_mostrada::Gancho_Comprobada = {};
    // Opening the farm case can leave this global set, and later tests expect a farm without semen
    // stock.
    Tambo_Stock_Semen = false;
    Editores::TearDown();
  }
  static QString Texto(const QString& sql) { return Base_Datos.Scalar(sql).toString(); }
  static void Vaciar(const QStringList& tablas) {
    // The tables are emptied in the order given, so callers list the tables that refer to others
    // before those they refer to.
    for (const QString& t : tablas) Ejecutar(QStringLiteral("DELETE FROM ") + t);
  }
  // A modal window the editor's list or the editor opens: `pasos` run once it shows.
  static void En_Modal(const std::function<void(QWidget&)>& pasos, const std::function<void()>& abrir) {
    Al_Mostrarse(pasos);
    abrir();
  }
  // The editors, each with the row it edits.
  static std::vector<Editor_Fila> Casos();

  // An editor of the registry, opened from its list on the stored row.
  template <class Lista, class Editor>
  static void Abrir_Registro(bool Lista::*modificando, const std::function<void(Lista&)>& elegir,
                      const std::function<void(Edicion&)>& pasos) {
    Lista lista;
    // The flag is reached through a pointer to member because each list has its own. It must be
    // set, and the row chosen, before the editor is built, since the editor works out its mode and
    // its row as it loads.
    lista.*modificando = true;
    // Empty for entities and producers, whose row is the current one; the staff cases use it to
    // set the selected number.
    if (elegir) elegir(lista);
    Editor editor(lista);
    Mostrar(editor);
    Edicion e;
    e.Escribir = [&](const QString& v) { editor.template findChild<QLineEdit*>(QStringLiteral("txtTelefono"))->setText(v); };
    e.Aceptar = [&] { editor.cmdAceptar_Click(); };
    e.Cancelar = [&] {
      // A save may already have closed the editor, and then there is nothing left to cancel.
      if (editor.isVisible())
        QTest::mouseClick(editor.template findChild<Corvanelo::CommandButton*>(QStringLiteral("cmdCancelar")),
                          Qt::LeftButton);
    };
    pasos(e);
  }

  // A register of names (and its inline editor) on entry 1.
  template <class Ventana>
  static void Abrir_Nombres(const std::function<void(Edicion&)>& pasos, qint32 numero = 1) {
    Ventana ventana;
    Mostrar(ventana);
    // These registers edit in the window itself: an entry is selected, Modificar opens the entry
    // box on it, and the box has its own accept and cancel buttons. Without the selection,
    // Modificar would have no entry 1 to work on.
    ventana.Seleccionar_Numero(numero);
    ventana.cmdModificar_Click();
    Edicion e;
    e.Escribir = [&](const QString& v) { ventana.template findChild<QLineEdit*>(QStringLiteral("txtNombre"))->setText(v); };
    e.Aceptar = [&] { ventana.cmdAceptarDato_Click(); };
    e.Cancelar = [&] { ventana.cmdCancelarDato_Click(); };
    pasos(e);
  }

  // Deletes entry `numero` in the register of names the editor opens with
  // `abrir` (every question answered Yes), then closes it.
  static void Eliminar_En_Registro(qint32 numero, int preguntas, const std::function<void()>& abrir) {
    // Armed before `abrir` is called, because a modal window does not return until it is closed.
    // The steps therefore have to run from inside it, once it shows.
    Al_Mostrarse([numero, preguntas](QWidget& w) {
      // The cast is not checked: `abrir` must open a register of names and no other window.
      auto& ventana = static_cast<Registro::Lista_Nombres&>(w);
      ventana.Seleccionar_Numero(numero);
      {
        ScriptedDialogs si;
        // One Yes for each question the deletion asks. The number differs: one for a tank, two for
        // a circuit that a farm uses.
        for (int i = 0; i < preguntas; ++i) si.Answer(vb::vbYes);
        ventana.cmdEliminar_Click();
      }
      // Ends the modal window, which lets `abrir` return to the editor underneath.
      w.close();
    });
    abrir();
  }

  // A modal editor the list `abrir` opens; closed afterwards if still open.
  template <class Editor>
  static void En_Editor_Modal(const std::function<void(Editor&, Edicion&)>& preparar, const std::function<void(Edicion&)>& pasos,
                       const std::function<void()>& abrir) {
    // Capturing by reference is sound here because `abrir` returns only after the modal editor has
    // closed, while this function's arguments still exist.
    Al_Mostrarse([&](QWidget& w) {
      auto* editor = qobject_cast<Editor*>(&w);
      // A failed ASSERT returns from this lambda only, so the steps are skipped while the test
      // itself continues.
      ASSERT_NE(editor, nullptr);
      Edicion e;
      e.Aceptar = [editor] { editor->cmdAceptar_Click(); };
      e.Cancelar = [editor] {
        if (editor->isVisible()) editor->cmdCancelar_Click();
      };
      // Fills in Escribir, the one part that differs between editors, because each has its own box
      // for the edited field.
      preparar(*editor, e);
      pasos(e);
      // A refused save leaves the editor open, and `abrir` would then not return.
      if (editor->isVisible()) editor->reject();
    });
    abrir();
  }
};


// Every editor that checks its row as shown. (a) On one PC, two saves in a
// row, a Cancel and an edit after it, a row stored in another form of the
// values it shows and the program's own write through a window the editor
// opened: every save goes through with no message. (b) With a second
// connection: a writer that comes while the first holds its checked row is
// kept out until the first has written (nothing written over); a change or
// deletion committed before the first writer's check is refused with 3197
// or 3167 and nothing is written over.
TEST_F(Fila_Mostrada, EveryEditorSavesAlonePassesItsOwnChangesAndRefusesAnotherUsers) {
  Funciones::Espera_Reintento_Ms = 0;
  // The second connection gets a workspace of its own so that its short wait for locks does not
  // apply to the program's. Both run on one thread: while the hook runs, the first cannot finish
  // and release its row, so a longer wait could only delay the refusal.
  dao::Workspace espacio;
  espacio.SetBusyTimeout(50);
  for (const Editor_Fila& c : Casos()) {
    SCOPED_TRACE(c.nombre);
    const auto valor_otro = [&] {
      return Base_Datos.Scalar(QStringLiteral("SELECT %1 FROM %2").arg(c.otro_campo, c.tabla) + c.donde);
    };
    // One complete edit: open, type, let the program write the row through another window where
    // the editor has one, then save. The empty script stands for "no message", and the stored
    // value shows that the save was made.
    const auto escribir_y_aceptar = [&](const QString& valor) {
      c.abrir([&](Edicion& e) {
        e.Escribir(valor);
        if (e.Programa) e.Programa();
        ScriptedDialogs ninguno;
        e.Aceptar();
      });
      EXPECT_EQ(c.guardado(), valor);
    };
    // The first form, with no statement, is the row exactly as preparar stores it. The forms of
    // the case follow, each applied to a freshly prepared row.
    std::vector<std::pair<QString, bool>> formas{{QString(), true}};
    formas.insert(formas.end(), c.formas.begin(), c.formas.end());
    for (const auto& [forma, en_servidor] : formas) {
      // A server's typed columns refuse such statements, for example text in a numeric column, so
      // those forms are tried only where the database can hold them.
      if (testing_support::En_Servidor() && !en_servidor) continue;
      SCOPED_TRACE(forma.toStdString());
      c.preparar();
      if (!forma.isEmpty()) Ejecutar(forma);
      escribir_y_aceptar(c.valores[0]);
      escribir_y_aceptar(c.valores[1]);
      // The cancelled edit must store nothing, so the field keeps the second value. It must also
      // leave nothing behind that makes the next save believe the row has changed.
      c.abrir([&](Edicion& e) {
        e.Escribir(c.valores[3]);
        e.Cancelar();
      });
      EXPECT_EQ(c.guardado(), c.valores[1]);
      escribir_y_aceptar(c.valores[2]);
    }

    c.preparar();
    dao::Database otro = espacio.OpenDatabase(Funciones::Ruta_Base_Trabajo());
    // Starts at 0 so that the comparison with RecordLocked also fails when the hook was never
    // called.
    int rechazo = 0;
    // Runs inside the editor's save, after the row has been checked and before it is written. The
    // other connection tries its update at that moment and must be refused; if it got in, the save
    // would write over it unseen.
    fila_mostrada::Gancho_Comprobada = [&] {
      rechazo = testing_support::ErrorOf([&] {
        dao::RunInTransaction(otro, [&] {
          otro.Execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(c.tabla, c.otro_campo) + c.donde, {c.otro_valor});
        });
      });
    };
    c.abrir([&](Edicion& e) {
      e.Escribir(c.valores[0]);
      ScriptedDialogs ninguno;
      e.Aceptar();
    });
    // Removed at once: the next save would otherwise try the other user's write again from inside
    // the hook.
    fila_mostrada::Gancho_Comprobada = {};
    EXPECT_EQ(rechazo, vb::err::RecordLocked);
    EXPECT_EQ(c.guardado(), c.valores[0]);
    // The update that was kept out must not turn up afterwards either; the other field still has
    // its own value.
    EXPECT_FALSE(dao::SameValue(valor_otro(), c.otro_valor));

    c.abrir([&](Edicion& e) {
      e.Escribir(c.valores[1]);
      // Committed while the editor is open but before its check, so this time the editor is the
      // one that is refused.
      otro.Execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(c.tabla, c.otro_campo) + c.donde, {c.otro_valor});
      {
        ScriptedDialogs dialogos;
        dialogos.Expect(platform::DialogKind::MessageBox,
                        QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                        vb::vbOK);
        e.Aceptar();
      }
      // After the refusal the editor may still be open with the row loaded again; it is given up
      // here so that the last part starts with a new one.
      e.Cancelar();
    });
    // The typed value was not stored, and the line below shows that the other user's was kept.
    EXPECT_NE(c.guardado(), c.valores[1]);
    EXPECT_TRUE(dao::SameValue(valor_otro(), c.otro_valor));

    c.abrir([&](Edicion& e) {
      e.Escribir(c.valores[2]);
      // The row is now gone when the save checks it. This comes last in the case because nothing
      // is left to edit afterwards.
      otro.Execute(QStringLiteral("DELETE FROM %1").arg(c.tabla) + c.donde);
      ScriptedDialogs dialogos;
      dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"),
                      vb::vbOK);
      e.Aceptar();
    });
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.tabla) + c.donde), 0);
    otro.Close();
  }
}

}  // namespace

namespace {

QString Hora(const QVariant& v) {
  // A null or empty value gives an empty text, as in a box left blank. Otherwise only the time of
  // day counts, without the colon or seconds: 06:30:00 gives 0630.
  return vb::IsNull(v) || !v.isValid() ? QString() : CL_Rutinas::Campo_Fecha(v).toQTime().toString(QStringLiteral("HHmm"));
}

}  // namespace

// Builds one entry for each editor. The functions stored in an entry run long after this one has
// returned, so those that need its locals capture them by copy. Inside an opener, capturing by
// reference is right, because its windows outlive the steps.
std::vector<Editor_Fila> Fila_Mostrada::Casos() {
  const auto organizacion = [] {
    // Rows that refer to others go first: test days before farms, farms before tanks and circuits,
    // producers before entities. The rows inserted next are the base on which most cases build
    // their own.
    Vaciar({QStringLiteral("Operaciones"), QStringLiteral("Controles"), QStringLiteral("Tambos"),
            QStringLiteral("Termos"), QStringLiteral("Circuitos"), QStringLiteral("Productores"),
            QStringLiteral("Entidades"), QStringLiteral("Inspectores"), QStringLiteral("Laboratoristas")});
    Entidad(1, QStringLiteral("UNO"));
    Productor(1, 1, QStringLiteral("PÉREZ"), QStringLiteral("Santa Fe"), QStringLiteral("Rafaela"));
    Tambo(1, 1, 1, QStringLiteral("EL TAMBO"));
    Contexto(1, 1, 1);
  };
  // Returns a function that holds the statement and runs it at each call, so it reads what is
  // stored at the moment of the check, not when the list is built.
  const auto texto = [](const QString& sql) { return [sql] { return Texto(sql); }; };
  const auto nombres = [&](Registro::Tipo_Nombres tipo, const char* nombre) {
    // Takes the table and column names from the register's own description, so one entry works for
    // the different registers. Its one form only adds two blanks to the stored name, which the
    // check must not take for another user's change.
    const Registro::Clase_Nombres& c = Registro::Clase_De(tipo);
    const QString tabla = QString::fromLatin1(c.Tabla), numero = QString::fromLatin1(c.Campo_Numero),
                  campo = QString::fromLatin1(c.Campo_Nombre);
    const QString donde = QStringLiteral(" WHERE %1 = 1").arg(numero);
    Editor_Fila f{nombre, tabla, donde, {QStringLiteral("Ana"), QStringLiteral("Bea"), QStringLiteral("Ceci"),
                                         QStringLiteral("Dora")},
                  texto(QStringLiteral("SELECT %1 FROM %2").arg(campo, tabla) + donde), campo,
                  QStringLiteral("Juan Pablo"),
                  {{QStringLiteral("UPDATE %1 SET %2 = %2 || '  '").arg(tabla, campo), true}}, {}, {}};
    f.preparar = [=] {
      organizacion();
      Ejecutar(QStringLiteral("DELETE FROM ") + tabla);
      // Some registers are kept for each farm and need the keys of the current one, 1/1/1; the
      // others are numbered on their own.
      if (c.Por_Tambo)
        Ejecutar(QStringLiteral("INSERT INTO %1 (N_Entidad, N_Productor, N_Tambo, %2, %3) VALUES (1, 1, 1, 1, 'Juan')")
                     .arg(tabla, numero, campo));
      else
        Ejecutar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'Juan')").arg(tabla, numero, campo));
      Abrir_Contexto();
    };
    return f;
  };
  const auto personal = [&](const char* nombre, const char* tabla, const char* numero, const char* sufijo) {
    const QString t = QString::fromLatin1(tabla), n = QString::fromLatin1(numero), x = QString::fromLatin1(sufijo);
    const QString donde = QStringLiteral(" WHERE %1 = 1").arg(n);
    // The other user changes the name while the test types a phone, so a refusal shows that the
    // check covers the whole row and not just the edited field. The first form stores the shown
    // texts in small letters with trailing blanks; the second puts a word in the document number,
    // which only untyped columns accept.
    return Editor_Fila{
        nombre, t, donde, {QStringLiteral("555"), QStringLiteral("556"), QStringLiteral("557"), QStringLiteral("558")},
        texto(QStringLiteral("SELECT Telefono_%1 FROM %2").arg(x, t) + donde), QStringLiteral("Nombre_") + x,
        QStringLiteral("OTRO"),
        {{QStringLiteral("UPDATE %1 SET Nombre_%2 = 'pérez  ', Localidad_%2 = 'rafaela '").arg(t, x), true},
         {QStringLiteral("UPDATE %1 SET N_Doc = 'dañado'").arg(t), false}},
        [=] {
          organizacion();
          Ejecutar(QStringLiteral("INSERT INTO %1 (%2, Nombre_%3) VALUES (1, 'PÉREZ')").arg(t, n, x));
          Abrir_Contexto();
        },
        {}};
  };

  std::vector<Editor_Fila> casos;
  // The second form damages a column that this test never types into. Such a row must still be
  // saved without the message about another user, or its owner could no longer edit it.
  casos.push_back({"entity", QStringLiteral("Entidades"), QStringLiteral(" WHERE N_Entidad = 1"),
                   {QStringLiteral("555"), QStringLiteral("556"), QStringLiteral("557"), QStringLiteral("558")},
                   texto(QStringLiteral("SELECT Telefono_Ent FROM Entidades WHERE N_Entidad = 1")),
                   QStringLiteral("Nombre_Ent"), QStringLiteral("OTRO"),
                   {{QStringLiteral("UPDATE Entidades SET Nombre_Ent = 'uno   ', Provincia_Ent = 'santa fe  '"), true},
                    {QStringLiteral("UPDATE Entidades SET Control_Oficial_SiNo = 'dañado'"), false}},
                   [=] {
                     organizacion();
                     Abrir_Contexto();
                   },
                   [](const std::function<void(Edicion&)>& pasos) {
                     Abrir_Registro<frmEntidades, frmAM_Entidad>(&frmEntidades::Modificando_Entidad, {}, pasos);
                   }});
  // The second form changes the edited column itself: a phone with leading zeros and trailing
  // blanks must pass the check, and the new phone then replaces it.
  casos.push_back({"producer", QStringLiteral("Productores"), QStringLiteral(" WHERE N_Entidad = 1 AND N_Productor = 1"),
                   {QStringLiteral("555"), QStringLiteral("556"), QStringLiteral("557"), QStringLiteral("558")},
                   texto(QStringLiteral("SELECT Telefono_Prod FROM Productores WHERE N_Productor = 1")),
                   QStringLiteral("Nombre_Prod"), QStringLiteral("OTRO"),
                   {{QStringLiteral("UPDATE Productores SET Nombre_Prod = 'pérez ', Localidad_Prod = 'RAFAELA  '"), true},
                    {QStringLiteral("UPDATE Productores SET Telefono_Prod = '0042  '"), true}},
                   [=] {
                     organizacion();
                     Abrir_Contexto();
                   },
                   [](const std::function<void(Edicion&)>& pasos) {
                     Abrir_Registro<frmProductores, frmAM_Productor>(&frmProductores::Modificando_Productor, {}, pasos);
                   }});
  // `personal` leaves `abrir` empty, so it has to be set before the entry is copied into the list;
  // calling an empty std::function throws.
  Editor_Fila inspector = personal("inspector", "Inspectores", "N_Inspector", "Insp");
  inspector.abrir = [](const std::function<void(Edicion&)>& pasos) {
    Abrir_Registro<frmPersonal, frmAM_Inspectores>(
        &frmPersonal::Modificando_Personal, [](frmPersonal& l) { l.Inspector_Seleccionado = 1; }, pasos);
  };
  casos.push_back(inspector);
  // Uses the same list window and the same flag as the inspectors; the selected number and the
  // editor type decide which of the two tables is edited.
  Editor_Fila laboratorista = personal("laboratory technician", "Laboratoristas", "N_Laboratorista", "Lab");
  laboratorista.abrir = [](const std::function<void(Edicion&)>& pasos) {
    Abrir_Registro<frmPersonal, frmAM_Laboratoristas>(
        &frmPersonal::Modificando_Personal, [](frmPersonal& l) { l.Laboratorista_Seleccionado = 1; }, pasos);
  };
  casos.push_back(laboratorista);

  // The farm draws from tank 5 and is on circuit 7: deleting either through
  // the editor's own buttons sets the farm's field itself (and the user then
  // picks the other tank or circuit).
  const QString tambo = QStringLiteral(" WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1");
  casos.push_back(
      {"farm", QStringLiteral("Tambos"), tambo,
       {QStringLiteral("555"), QStringLiteral("556"), QStringLiteral("557"), QStringLiteral("558")},
       texto(QStringLiteral("SELECT Telefono_Tambo FROM Tambos") + tambo), QStringLiteral("Minimo_Gestacion"), 270,
       {{QStringLiteral("UPDATE Tambos SET Nombre_Est = 'el tambo  ', Localidad_Tambo = 'RAFAELA '"), true},
        {QStringLiteral("UPDATE Tambos SET Hora1_Ordene = '1899-12-30 06:30:00'"), false}},
       [=] {
         organizacion();
         // Switches circuits on, so that the farm editor works with the circuit the program's own
         // write is about to change.
         Guardar_Valor(QStringLiteral("Circuitos Si/No"), QStringLiteral("1"));
         // Two tanks and two circuits, since one of each is deleted during the test and the farm
         // has to move to the other.
         Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 5, 'Grande'), "
                                 "(1, 1, 6, 'Chico')"));
         Ejecutar(QStringLiteral("INSERT INTO Circuitos (Cod_Circuito, Nombre_Circuito) VALUES (7, 'NORTE'), (8, 'SUR')"));
         // The farm starts on tank 5 and circuit 7, the two entries that Programa deletes.
         // Minimo_Gestacion is 268, so the 270 written by the other user is a real change.
         Ejecutar(QStringLiteral("UPDATE Tambos SET Hora1_Ordene = '06:30:00', N_Ordenes = 1, No_Retorno_Servicio = 50, "
                                 "Librado_Servicio = 45, Celo_Posparto = 35, Minimo_Ciclo_Estral = 17, "
                                 "Maximo_Ciclo_Estral = 24, Dias_Abiertos = 150, DiasNoCeloVN = 30, Vaca_Repetidora = 3, "
                                 "Aviso_Parto = 30, Secado_Prenez = 60, Secado_Produccion_Prenada = 10, "
                                 "Secado_Vacias_Prod = 10, Minimo_Gestacion = 268, Maximo_Gestacion = 298, "
                                 "Periodicidad_Visita = 20, Llevar_Prod_Reprod = 2, N_Termo = 5, Stock_Semen_SiNo = 1, "
                                 "Cod_Circuito = 7") +
                  tambo);
         Abrir_Contexto();
       },
       [](const std::function<void(Edicion&)>& pasos) {
         frmTambos lista;
         lista.Modificando_Tambo = true;
         frmAM_Tambo f(lista);
         Mostrar(f);
         Edicion e;
         e.Escribir = [&](const QString& v) { f.Campo(QStringLiteral("txtTelefono"))->setText(v); };
         e.Aceptar = [&] { f.cmdAceptar_Click(); };
         e.Cancelar = [&] {
           if (f.isVisible())
             QTest::mouseClick(f.findChild<Corvanelo::CommandButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
         };
         // Does one step for each call, chosen by what is still stored. After preparar, the first
         // save deletes tank 5 and picks 6, the second deletes circuit 7 and picks 8, and the
         // third finds both gone and does nothing. Each deletion writes the farm's row while the
         // editor shows it, and the save that follows must not take that for another user's
         // change.
         e.Programa = [&] {
           if (Contar(QStringLiteral("SELECT COUNT(*) FROM Termos WHERE N_Termo = 5")) > 0) {
             Eliminar_En_Registro(5, 1, [&] { f.Editar_Termos_Click(); });
             // The farm keeps stock: the user picks its other tank.
             QComboBox* termo = f.Lista(QStringLiteral("Termo"));
             // The entry is found by the number stored with it, not by its position, as the list
             // has just lost tank 5.
             termo->setCurrentIndex(termo->findData(6));
           } else if (Contar(QStringLiteral("SELECT COUNT(*) FROM Circuitos WHERE Cod_Circuito = 7")) > 0) {
             Eliminar_En_Registro(7, 2, [&] { f.Editar_Circuitos_Click(); });
             QComboBox* circuito = f.Lista(QStringLiteral("Circuito"));
             circuito->setCurrentIndex(circuito->findData(8));
           }
         };
         pasos(e);
       }});

  Editor_Fila responsables = nombres(Registro::Tipo_Nombres::Responsables, "persons responsible");
  responsables.abrir = [](const auto& pasos) { Abrir_Nombres<frmResponsables>(pasos); };
  casos.push_back(responsables);
  Editor_Fila inseminadores = nombres(Registro::Tipo_Nombres::Inseminadores, "inseminators");
  inseminadores.abrir = [](const auto& pasos) { Abrir_Nombres<frmInseminadores>(pasos); };
  casos.push_back(inseminadores);
  Editor_Fila circuitos = nombres(Registro::Tipo_Nombres::Circuitos, "circuits");
  circuitos.abrir = [](const auto& pasos) { Abrir_Nombres<frmCircuitos>(pasos); };
  casos.push_back(circuitos);
  // Tanks belong to a producer, not to a farm, so neither of the two inserts in `nombres` fits and
  // the case is written out in full.
  const QString termo = QStringLiteral(" WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Termo = 1");
  casos.push_back({"tanks", QStringLiteral("Termos"), termo,
                   {QStringLiteral("Ana"), QStringLiteral("Bea"), QStringLiteral("Ceci"), QStringLiteral("Dora")},
                   texto(QStringLiteral("SELECT Termo FROM Termos") + termo), QStringLiteral("Termo"),
                   QStringLiteral("Otro"),
                   {{QStringLiteral("UPDATE Termos SET Termo = 'grande   '"), true}},
                   [=] {
                     organizacion();
                     Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) "
                                             "VALUES (1, 1, 1, 'Grande')"));
                     Abrir_Contexto();
                     // Opened after the row and the context are in place, so that the register
                     // window finds the tank of the current producer.
                     CL_Rutinas::Abrir_Termos();
                   },
                   [](const std::function<void(Edicion&)>& pasos) { Abrir_Nombres<frmTermos>(pasos); }});

  const QString control = QStringLiteral(" WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1");
  casos.push_back(
      {"test-day header", QStringLiteral("Controles"), control,
       {QStringLiteral("0630"), QStringLiteral("0700"), QStringLiteral("0715"), QStringLiteral("0745")},
       [=] { return Hora(Base_Datos.Scalar(QStringLiteral("SELECT Hora_Inicio_1Ordene FROM Controles") + control)); },
       QStringLiteral("N_Inspector"), 2,
       {{QStringLiteral("UPDATE Controles SET Fecha_Control = '2024-04-15 00:00:00'"), false},
        {QStringLiteral("UPDATE Controles SET Fecha_Control = '2024-04-15T00:00:00', CantidadOrdenes = '01'"), false}},
       [=] {
         organizacion();
         // Both inspectors exist because the other user moves the test day from the first to the
         // second.
         Ejecutar(QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp) VALUES (1, 'Pérez'), (2, 'Gómez')"));
         // One milking a day, in line with the single time that the edit types into the first box.
         Ejecutar(QStringLiteral("UPDATE Tambos SET N_Ordenes = 1"));
         Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, Fecha_Alta, "
                                 "N_Inspector) VALUES (1, 1, 1, ?, ?, 1)"),
                  {prueba_conjuntos::Dia(2024, 4, 15), prueba_conjuntos::Dia(2024, 4, 15)});
         Abrir_Contexto();
       },
       [](const std::function<void(Edicion&)>& pasos) {
         // The order counts: the test days are opened, the wanted one is made current, and only
         // then is its production opened and the window built on that record.
         CL_Rutinas::Abrir_Controles();
         Rs_Controles.FindFirst(QStringLiteral("Fecha_Control = ?"), {prueba_conjuntos::Dia(2024, 4, 15)});
         ASSERT_FALSE(Rs_Controles.NoMatch());
         CL_Rutinas::Abrir_Produccion_Control();
         frmCarga_Produccion ventana(true);
         ventana.Recién_Cargado = false;
         frmAM_Control& encabezado = ventana.Encabezado();
         // Set before Form_Load, which is called by hand here and has to load the stored test day
         // for changing, not prepare a new one.
         encabezado.Editando = true;
         encabezado.Form_Load();
         Edicion e;
         e.Escribir = [&](const QString& v) { encabezado.Horas[0]->setText(v); };
         e.Aceptar = [&] { encabezado.cmdAceptar_Click(); };
         e.Cancelar = [&] { encabezado.cmdCancelar_Click(); };
         pasos(e);
       }});

  // Tablas holds many code tables in one, so both the table and the code are needed, and the
  // form's update carries the same condition to leave the other codes alone.
  const QString codigo = QStringLiteral(" WHERE Tabla = 8 AND Codigo = 1");
  casos.push_back({"code tables", QStringLiteral("Tablas"), codigo,
                   {QStringLiteral("Penicilina A"), QStringLiteral("Penicilina B"), QStringLiteral("Penicilina C"),
                    QStringLiteral("Penicilina D")},
                   texto(QStringLiteral("SELECT Descripcion FROM Tablas") + codigo), QStringLiteral("Descrip_Abreviada"),
                   QStringLiteral("OTRA"),
                   {{QStringLiteral("UPDATE Tablas SET Descripcion = 'penicilina  ', Descrip_Abreviada = 'peni '") + codigo,
                     true}},
                   [=] {
                     organizacion();
                     Ejecutar(QStringLiteral("DELETE FROM Tablas WHERE Tabla = 8"));
                     Ejecutar(QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion, Descrip_Abreviada, Fija) "
                                             "VALUES (8, 1, 'Penicilina', 'PENI', 0)"));
                     // Comes after the rows are in place, so that what the program holds in memory
                     // agrees with the table that has just been rewritten.
                     CL_Rutinas::Cargar_Tipos_Evento();
                     Abrir_Contexto();
                   },
                   [](const std::function<void(Edicion&)>& pasos) {
                     frmTablas ventana;
                     // If the table or the code cannot be selected, the ASSERT leaves the opener
                     // before any step has run, and the comparisons in the test then fail as well.
                     ASSERT_TRUE(ventana.Seleccionar_Tabla(8));
                     ASSERT_TRUE(ventana.Seleccionar_Codigo(1));
                     En_Editor_Modal<frmAM_Tipif_Tabla>(
                         [](frmAM_Tipif_Tabla& editor, Edicion& e) {
                           e.Escribir = [&editor](const QString& v) { editor.txtDescripcion->setText(v); };
                         },
                         pasos, [&] { ventana.cmdModificar_Click(); });
                   }});

  const QString toro = QStringLiteral(" WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 AND N_Toro = -2");
  casos.push_back({"natural-service bulls", QStringLiteral("Toros_Servicio_Natural"), toro,
                   {QStringLiteral("Overo"), QStringLiteral("Pampa"), QStringLiteral("Tostado"), QStringLiteral("Zaino")},
                   texto(QStringLiteral("SELECT Nombre FROM Toros_Servicio_Natural") + toro), QStringLiteral("RP"),
                   QStringLiteral("R9"),
                   {{QStringLiteral("UPDATE Toros_Servicio_Natural SET Nombre = 'negro  ', RP = 'r1 '") + toro, true},
                    {QStringLiteral("UPDATE Toros_Servicio_Natural SET Fecha_Nacimiento = '2020-05-01 00:00:00'") + toro,
                     false}},
                   [=] {
                     organizacion();
                     Ejecutar(QStringLiteral("DELETE FROM Toros_Servicio_Natural"));
                     Ejecutar(QStringLiteral("INSERT INTO Toros_Servicio_Natural (N_Entidad, N_Productor, N_Tambo, N_Toro, "
                                             "Nombre, RP, Muerto_O_Vendido) VALUES (1, 1, 1, -2, 'Negro', 'R1', 0)"));
                     Abrir_Contexto();
                   },
                   [](const std::function<void(Edicion&)>& pasos) {
                     frmTorosServicioNatural ventana;
                     Mostrar(ventana);
                     // The window keeps the current bull by number, and Seleccionar_Corriente
                     // moves the grid to it. Modificar then opens the editor on that row.
                     ventana.Toro_Corriente = -2;
                     ventana.Seleccionar_Corriente();
                     En_Editor_Modal<frmAM_Toro_Servicio_Natural>(
                         [](frmAM_Toro_Servicio_Natural& editor, Edicion& e) {
                           e.Escribir = [&editor](const QString& v) { editor.txtNombre()->setText(v); };
                         },
                         pasos, [&] { ventana.cmdModificar_Click(); });
                     // Removes the window positions kept in the settings, so this case leaves none
                     // for the tests after it.
                     vb::DeleteSetting(QStringLiteral("Posiciones Pantallas"));
                   }});

  // The animal as the list finds it, its RP as stored whatever blanks follow.
  const QString animal = QStringLiteral(" WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 AND TRIM(RP) = 'A1'");
  casos.push_back(
      {"animal", QStringLiteral("Animales"), animal,
       {QStringLiteral("Rosa"), QStringLiteral("Lola"), QStringLiteral("Mora"), QStringLiteral("Nina")},
       texto(QStringLiteral("SELECT Nombre_Animal FROM Animales") + animal), QStringLiteral("HBA_Padre"), 123456,
       {{QStringLiteral("UPDATE Animales SET Nombre_Animal = 'negra  ', RP_Madre = 'm1 '") + animal, true},
        {QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = '2020-01-01 00:00:00'") + animal, false},
        {QStringLiteral("UPDATE Animales SET RP = 'A1  '") + animal, true}},
       [=] {
         organizacion();
         Vaciar({QStringLiteral("Eventos"), QStringLiteral("Animales")});
         Animal(QStringLiteral("A1"));
         Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Alta = ?, Raza = 0, Categoria = 0, Nombre_Animal = 'Negra'") +
                      animal,
                  {prueba_conjuntos::Dia(2021, 1, 1)});
         Abrir_Contexto();
       },
       [=](const std::function<void(Edicion&)>& pasos) {
         CL_Rutinas::Abrir_Animales(true, true);
         CL_Rutinas::Abrir_Eventos(true, true);
         // The search uses the RP read back from the table, blanks included, so it finds the
         // animal in each of the forms.
         Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {Base_Datos.Scalar(QStringLiteral("SELECT RP FROM Animales") + animal)});
         ASSERT_FALSE(Rs_Animales.NoMatch());
         // Declared before the window that receives it, so it is destroyed after it.
         frmCCMA configuracion(true);
         frmCarga_Animales ventana(true, configuracion);
         ASSERT_TRUE(ventana.Cargado());
         Edicion e;
         e.Escribir = [&](const QString& v) { ventana.Nombre->setText(v); };
         e.Aceptar = [&] { ventana.cmdAceptar_Click(); };
         e.Cancelar = [] {};  // the window goes unsaved
         pasos(e);
       }});

  // A service of cow M1, modified in the event entry.
  const QString evento =
      QStringLiteral(" WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 AND RP = 'M1' AND Cod_Evento = 2");
  // The dates count back from today so that the case does not age: the cow is born 1200 days ago,
  // a little over three years, and the service is 50 days old. For the same reason the forms
  // append a time to the stored date and do not write a fixed one.
  const QDate hoy = QDate::currentDate();
  casos.push_back(
      {"event modify", QStringLiteral("Eventos"), evento,
       {QStringLiteral("123"), QStringLiteral("124"), QStringLiteral("125"), QStringLiteral("126")},
       texto(QStringLiteral("SELECT HBA_Toro FROM Eventos") + evento), QStringLiteral("Codigo_Comentario"), 7,
       {{QStringLiteral("UPDATE Eventos SET Fecha_Evento = Fecha_Evento || ' 00:00:00'") + evento, false},
        {QStringLiteral("UPDATE Eventos SET Fecha_Evento = Fecha_Evento || 'T00:00:00'") + evento, false}},
       [=] {
         organizacion();
         Vaciar({QStringLiteral("Eventos"), QStringLiteral("Animales")});
         Animal(QStringLiteral("M1"), QVariant::fromValue(vb::Date::FromQDate(hoy.addDays(-1200))));
         Ejecutar(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                                 "Codigo1, Codigo2, Codigo3, Codigo4, Codigo5, Codigo_Comentario, HBA_Toro) "
                                 "VALUES (1, 1, 1, 'M1', ?, 2, 0, 0, 0, 0, 0, 0, 0)"),
                  {QVariant::fromValue(vb::Date::FromQDate(hoy.addDays(-50)))});
         // The predefined codes are brought up to date first, because the event types are then
         // loaded from them.
         CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
         CL_Rutinas::Cargar_Tipos_Evento();
         Abrir_Contexto();
       },
       [=](const std::function<void(Edicion&)>& pasos) {
         CL_Rutinas::Abrir_Animales(true, true);
         CL_Rutinas::Abrir_Eventos(true, true);
         // The current animal is a global. It is cleared so that the window does not start on one
         // left over from another case, and cleared again after the steps.
         RP_Corriente.clear();
         Tambo_Stock_Semen = false;  // as the farm editor left it: the farm keeps no stock
         frmCarga_Eventos ventana;
         // The order matters: the RP brings up the cow's history, the tick makes selecting a row
         // mean changing it, and selecting the row then loads the event. The ASSERT below confirms
         // that the window really is modifying and not adding.
         ventana.RP->setText(QStringLiteral("M1"));
         ventana.chkModificar->setChecked(true);
         // The database assigns the event number, so it is looked up before the grid is searched
         // for it.
         const qint32 n = Base_Datos.Scalar(QStringLiteral("SELECT N_Evento FROM Eventos") + evento).toInt();
         ventana.Grilla_Historia->setRow(ventana.Buscar_Fila_Evento(n));
         ASSERT_TRUE(ventana.Modificando_Evento);
         Edicion e;
         e.Escribir = [&](const QString& v) { ventana.HBA_Toro->setText(v); };
         e.Aceptar = [&] { ventana.cmdAceptar_Click(); };
         e.Cancelar = [] {};  // the window goes unsaved
         pasos(e);
         RP_Corriente.clear();
       }});

  // A purchase of one item, opened on the invoice as the semen window lists
  // it (its number and centre as stored).
  const QString compra = QStringLiteral(" WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Termo = 1 AND HBA_Toro = 1234");
  // The first two forms write the invoice number 00000077 as 0077 and as 77. They are the same
  // invoice, and neither the search for the purchase nor the check may treat them as different.
  casos.push_back(
      {"semen purchase", QStringLiteral("Compras_Semen"), compra,
       {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")},
       texto(QStringLiteral("SELECT Cantidad_Comprada FROM Compras_Semen") + compra), QStringLiteral("Fecha_Factura"),
       prueba_conjuntos::Dia(2016, 2, 2),
       {{QStringLiteral("UPDATE Compras_Semen SET N_Factura = '0077', Centro_Inseminacion = 'ciavt '") + compra, true},
        {QStringLiteral("UPDATE Compras_Semen SET N_Factura = '77'") + compra, true},
        {QStringLiteral("UPDATE Compras_Semen SET Fecha_Factura = '2015-01-01 00:00:00'") + compra, false}},
       [=] {
         organizacion();
         Vaciar({QStringLiteral("Compras_Semen"), QStringLiteral("Stock_Semen"), QStringLiteral("Centros_Inseminacion")});
         Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 1, 'Grande')"));
         Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion (Centro_Inseminacion) VALUES ('CIAVT')"));
         Ejecutar(QStringLiteral("INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Cantidad_Stock) "
                                 "VALUES (1, 1, 1, 1234, 50)"));
         // The quantity starts at 1, so the first typed value, 2, is already a change. The invoice
         // date is 2015-01-01, and the other user moves it to 2016-02-02.
         Ejecutar(QStringLiteral("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, N_Factura, Fecha_Factura, "
                                 "Centro_Inseminacion, HBA_Toro, Cantidad_Comprada) VALUES (1, 1, 1, '00000077', ?, "
                                 "'CIAVT', 1234, 1)"),
                  {prueba_conjuntos::Dia(2015, 1, 1)});
         Abrir_Contexto();
       },
       [=](const std::function<void(Edicion&)>& pasos) {
         // Reads the invoice number and centre as they are stored now, since a form may have
         // rewritten them, and hands them to the editor as the pair that names the invoice.
         dao::Recordset listada = Base_Datos.OpenRecordset(
             QStringLiteral("SELECT N_Factura, Centro_Inseminacion FROM Compras_Semen") + compra,
             dao::RecordsetType::Snapshot);
         ASSERT_FALSE(listada.Eof());
         frmAM_Compras_Semen editor(nullptr, 1, std::pair{listada.TextValue(0), listada.TextValue(1)});
         listada.Close();
         Edicion e;
         // The purchase has a single item, so its quantity is in the first box.
         e.Escribir = [&](const QString& v) { editor.txtCantidad[0]->setText(v); };
         e.Aceptar = [&] { editor.cmdAceptar_Click(); };
         e.Cancelar = [&] { editor.reject(); };
         pasos(e);
       }});

  return casos;
}

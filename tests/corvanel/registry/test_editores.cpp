// The entity and producer editors driven as a user would, headless, with
// scripted message boxes.

#include <gtest/gtest.h>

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
#include "tests/corvanel/registry/registro_prueba.h"

namespace {

using prueba_registro::Registro_Prueba;
using testing_support::ScriptedDialogs;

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
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El número de Productor 12 ya existe"), vb::vbOK);
    Escribir(numero, QStringLiteral("012"));
    Pasar_Foco(Caja(editor, "Apellido"));
  }
  EXPECT_TRUE(numero->hasFocus());
  EXPECT_EQ(numero->selectedText(), QStringLiteral("012"));
  Escribir(numero, QStringLiteral("7"));
  Pasar_Foco(Caja(editor, "Apellido"));
  EXPECT_EQ(numero->text(), QStringLiteral("0007"));
  Escribir(Caja(editor, "Apellido"), QStringLiteral("pérez,1"));
  EXPECT_EQ(Caja(editor, "Apellido")->text(), QStringLiteral("PÉREZ"));
  EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Nuevo Productor: PÉREZ"));
  Escribir(Caja(editor, "Nombre"), QStringLiteral("juan carlos"));
  Pasar_Foco(Caja(editor, "txtDireccion"));
  EXPECT_EQ(Caja(editor, "Nombre")->text(), QStringLiteral("Juan Carlos"));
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
  Entidad(1, QStringLiteral("UNO"));
  Productor(1, 1, QStringLiteral("UNO"));
  Productor(1, 2, QStringLiteral("DOS"));
  Contexto(1, 1, 0);
  Abrir_Contexto();
  frmProductores lista;
  frmAM_Productor editor(lista);
  Mostrar(editor);
  Caja(editor, "txtNumero")->setText(QStringLiteral("2"));  // pasted, never left
  Caja(editor, "Apellido")->setText(QStringLiteral("NUEVO"));
  struct Caso {
    const char* numero;
    const char* mensaje;
  };
  for (const Caso& c : {Caso{"2", "El número de Productor 2 ya existe"}, Caso{"", "Debe ingresar el número de Productor"},
                        Caso{"0", "El número de Productor no puede ser 0"}}) {
    Caja(editor, "txtNumero")->setText(QString::fromLatin1(c.numero));
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QString::fromUtf8(c.mensaje), vb::vbOK);
    editor.cmdAceptar_Click();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return dialogos.Remaining() == 0; }));
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Productores")), 2);
  EXPECT_TRUE(Registradas().isEmpty());
  EXPECT_TRUE(editor.isVisible());
}

TEST_F(Editores, PressOnCancelSilencesTheChecks) {
  Entidad(1, QStringLiteral("UNO"));
  Contexto(1, 0, 0);
  Abrir_Contexto();
  frmEntidades lista;
  frmAM_Entidad editor(lista);
  Mostrar(editor);
  Escribir(Caja(editor, "txtNumero"), QStringLiteral("1"));  // taken
  ScriptedDialogs dialogos;  // no box at all
  QTest::keyClick(Caja(editor, "txtNumero"), Qt::Key_Escape);
  EXPECT_TRUE(editor.isVisible());  // Escape does nothing
  auto* cancelar = editor.findChild<Corvanelo::CommandButton*>(QStringLiteral("cmdCancelar"));
  QTest::mouseClick(cancelar, Qt::LeftButton);
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !editor.isVisible(); }));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Entidades")), 1);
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
  testing_support::WaitUntil([&] { return !lista.isVisible(); }, 600000);
}

TEST_F(Editores, EntityEditorAddsAndChangesAnEntity) {
  Formato_Entidad = QStringLiteral("##0");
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
    Escribir(Caja(editor, "Nombre"), QStringLiteral("uno"));
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Ese nombre de Entidad ya existe"), vb::vbOK);
      Pasar_Foco(Caja(editor, "txtDireccion"));
    }
    EXPECT_EQ(Caja(editor, "txtNumero")->text(), QStringLiteral("7"));
    Caja(editor, "Nombre")->setText(QStringLiteral("SIETE"));
    Combo(editor, "Provincia")->setEditText(QStringLiteral("Santa Fe"));
    Combo(editor, "Localidad")->setEditText(QStringLiteral("Rafaela"));
    editor.cmdAceptar_Click();
  }
  Control_Lechero_Oficial = false;
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Entidades WHERE N_Entidad = 7 AND Nombre_Ent = 'SIETE' AND "
                                  "Control_Oficial_SiNo = 1 AND Localidad_Ent = 'Rafaela'")),
            1);
  EXPECT_EQ(N_Entidad_Corriente, 7);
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
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(Caja(editor, "Nombre")->hasFocus());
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
  editor.cmdAceptar_Click();
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Productores WHERE Nombre_Prod = ? AND Localidad_Prod = ?"),
                   {largo, QStringLiteral("Localidad de nombre más largo que 35 letras")}),
            1);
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
  EXPECT_EQ(localidad->count(), 2);
  localidad->setCurrentIndex(1);
  emit localidad->activated(1);  // picked from the list
  provincia->setEditText(QStringLiteral("Jujuy"));
  EXPECT_EQ(localidad->currentText(), QString());
  EXPECT_EQ(localidad->count(), 0);
  Escribir(localidad, QStringLiteral("Tilcara"));
  provincia->setEditText(QStringLiteral("Salta"));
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
    QTest::mouseClick(aceptar, Qt::LeftButton);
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
  Funciones::Espera_Reintento_Ms = 0;
  struct Caso {
    const char* nombre;
    const char* tabla;
    const char* donde;
    const char* campo_nombre;
    const char* sufijo;  // of the columns: "Ent" for Telefono_Ent
    const char* caja;    // the box that shows the name field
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
         lista.Inspector_Seleccionado = 1;
         lista.Modificando_Personal = true;
         frmAM_Inspectores editor(lista);
         pasos(editor, [&] { editor.cmdAceptar_Click(); });
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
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
    const auto telefono = [&] {
      return Base_Datos.Scalar(QStringLiteral("SELECT Telefono_%1 FROM %2").arg(QLatin1String(c.sufijo), tabla) + donde)
          .toString();
    };
    c.editar([&](Registro::Editor_Registro& editor, const std::function<void()>& aceptar) {
      Mostrar(editor);
      Caja(editor, "txtTelefono")->setText(QStringLiteral("555"));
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
      EXPECT_EQ(Caja(editor, "txtTelefono")->text(), QString());
      EXPECT_EQ(telefono(), QString());
      EXPECT_EQ(Registradas(), QStringList());

      Caja(editor, "txtTelefono")->setText(QStringLiteral("555"));
      {
        ScriptedDialogs ninguno;
        aceptar();
      }
      EXPECT_EQ(telefono(), QStringLiteral("555"));
      EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla) + donde +
                       QStringLiteral(" AND %1 = 'OTRO'").arg(QString::fromLatin1(c.campo_nombre))),
                1);
      otro.Close();
    });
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
      EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla) + donde), 0);
      EXPECT_EQ(Registradas(), QStringList());
    });
  }
}

}  // namespace

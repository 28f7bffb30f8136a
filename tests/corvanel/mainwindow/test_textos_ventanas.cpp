// Every caption, heading and status text of the program's windows shows
// whole at the default font: each window is opened on a small farm and the
// texts its widgets cannot hold are listed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

#include "common/controls/clipped_texts.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/herd/frmCCMA.h"
#include "corvanel/herd/frmCarga_Animales.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/milkrecording/frmAM_Control.h"
#include "corvanel/milkrecording/frmControles.h"
#include "corvanel/registry/frmAM_Entidad.h"
#include "corvanel/registry/frmEntidades.h"
#include "corvanel/registry/frmFormato_Fecha.h"
#include "corvanel/registry/frmPreferencias.h"
#include "corvanel/registry/frmSeleccionar.h"
#include "corvanel/registry/frmProductores.h"
#include "corvanel/registry/frmTambos.h"
#include "corvanel/semen/frmSemen.h"
#include "test_support.h"
#include "tests/corvanel/herd/rebano_prueba.h"

namespace {

// The fixture fills a small farm with an animal, an event and a semen tank, and opens the shared
// result sets the windows read. Each test then goes through a table of windows; Cortados shows
// one, lets it settle and returns a description of the texts that do not fit, empty when all do.
// The second test stretches the stored names first and opens the result sets again, so that the
// windows show the long ones.
class TextosVentanas : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    Cargar_Catalogos();
    CL_Rutinas::Cargar_Palabras_Tambo();
    Animal_De(QStringLiteral("12"), 900);
    Agregar({QStringLiteral("12"), QDate(2024, 1, 1), 0, 5, 0, 0, 0, 0, true});
    // A tank for the semen window.
    Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 1, 'Grande')"));
    // There is no WHERE, so every farm present gets the tank just inserted and has its semen stock
    // switched on.
    Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = 1, Stock_Semen_SiNo = 1"));
    // The result sets are opened after the rows are written with direct SQL, so that they include
    // them.
    Abrir_Organizacion();
    Cargar();
    CL_Rutinas::Abrir_Operaciones();
    CL_Rutinas::Abrir_Tambos();
  }

  // Shows the window, lets its first activation run, and lists what it cuts.
  static QString Cortados(QWidget& ventana) {
    ventana.show();
    // The wait runs the event loop, which the first activation and pending layout work need.
    // Measured straight after show, the widgets might not have their final sizes or texts.
    QTest::qWait(30);
    const QString lista = controls::DescribeClippedTexts(controls::FindClippedTexts(ventana));
    ventana.hide();
    return lista;
  }
};

TEST_F(TextosVentanas, EveryWindowShowsItsTextsWhole) {
  struct Ventana {
    const char* nombre;
    std::function<QString()> abrir;
  };
  // This window and the next are passed by name to the constructors of other windows in the table,
  // so they are declared outside it and live until the test ends.
  frmCCMA configuracion(false);
  frmEntidades entidades;
  // Each entry builds its window only when called, inside the loop, so construction also runs
  // under the dialog script and the error handling there.
  const std::vector<Ventana> ventanas{
      {"frmMenu", [] { frmMenu v; return Cortados(v); }},
      {"frmEntidades", [&] { return Cortados(entidades); }},
      {"frmAM_Entidad", [&] { frmAM_Entidad v(entidades); return Cortados(v); }},
      {"frmProductores", [] { frmProductores v; return Cortados(v); }},
      {"frmTambos", [] { frmTambos v; return Cortados(v); }},
      {"frmAnimales", [] { frmAnimales v; return Cortados(v); }},
      {"frmCarga_Animales", [&] { frmCarga_Animales v(false, configuracion); return Cortados(v); }},
      {"frmCCMA", [&] { return Cortados(configuracion); }},
      {"frmCarga_Eventos", [] { frmCarga_Eventos v; return Cortados(v); }},
      {"frmFichaAnimal", [] { Animal_Actual(QStringLiteral("12")); frmFichaAnimal v; return Cortados(v); }},
      {"frmSemen", [] { frmSemen v; return Cortados(v); }},
      {"frmControles", [] { frmControles v; return Cortados(v); }},
      {"frmAM_Control", [] { frmAM_Control v; return Cortados(v); }},
      {"frmFormato_Fecha", [] { frmFormato_Fecha v; return Cortados(v); }},
      {"frmPreferencias", [] { Preferencias_Menu menu; frmPreferencias v(menu); return Cortados(v); }},
  };
  for (const Ventana& v : ventanas) {
    SCOPED_TRACE(v.nombre);
    QString cortados;
    // Each window gets a script of its own with no dialog expected, in place before the window is
    // built.
    testing_support::ScriptedDialogs dialogos;
    // A window that throws is recorded as a failure with its name, and the loop goes on to the
    // rest. The list stays empty in that case, so the check below adds no second failure.
    try {
      cortados = v.abrir();
    } catch (const std::exception& e) {
      ADD_FAILURE() << v.nombre << " no abre: " << e.what();
    }
    EXPECT_TRUE(cortados.isEmpty()) << cortados.toStdString();
  }
}

// Names of 35 letters (entity, producer, two farms, a tank and a centre):
// the windows that show them show them whole.
TEST_F(TextosVentanas, NamesOf35LettersShowWhole) {
  // W is among the widest letters in a proportional font, so a name made only of it needs about
  // the most room a name of that length can take.
  const QString ancho(35, u'W');
  Ejecutar(QStringLiteral("UPDATE Entidades SET Nombre_Ent = ?"), {QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ WWWWWWWWW")});
  Ejecutar(QStringLiteral("UPDATE Productores SET Nombre_Prod = ?"), {QStringLiteral("Juan Bautista Fernández de Maximili")});
  // This runs before the second farm is inserted. Having no WHERE, it would otherwise overwrite
  // that farm's name too.
  Ejecutar(QStringLiteral("UPDATE Tambos SET Nombre_Est = ?"), {ancho});
  Ejecutar(QStringLiteral("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est, N_Termo, Stock_Semen_SiNo) "
                          "VALUES (1, 1, 2, ?, 1, 1)"),
           {QStringLiteral("ESTANCIA LA MARAVILLOSA DEL MWO MWO")});
  Ejecutar(QStringLiteral("UPDATE Termos SET Termo = ?"), {QString(20, u'W')});
  // The centre's name is stored with a purchase, so the semen window needs a purchase row for tank
  // 1 to have that name to show.
  Ejecutar(QStringLiteral("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, N_Factura, Centro_Inseminacion, "
                          "HBA_Toro, Cantidad_Comprada) VALUES (1, 1, 1, '000012345678', ?, 1234, 10)"),
           {QStringLiteral("CENTRO DE INSEMINACION WAMBA MAMWEW")});
  // SetUp opened these result sets with the short names; they are opened again to take the new
  // names and the second farm.
  Abrir_Organizacion();
  CL_Rutinas::Abrir_Tambos();
  struct Ventana {
    const char* nombre;
    std::function<QString()> abrir;
  };
  const std::vector<Ventana> ventanas{
      {"frmTambos", [] { frmTambos v; return Cortados(v); }},
      {"frmSeleccionar", [] { frmSeleccionar v; return Cortados(v); }},
      {"frmSemen", [] { frmSemen v; return Cortados(v); }},
  };
  for (const Ventana& v : ventanas) {
    SCOPED_TRACE(v.nombre);
    testing_support::ScriptedDialogs dialogos;
    // Comparing with an empty text makes a failure print the list of cut texts. Exceptions are not
    // caught here, so one ends the test.
    EXPECT_EQ(v.abrir().toStdString(), "");
  }
}

}  // namespace

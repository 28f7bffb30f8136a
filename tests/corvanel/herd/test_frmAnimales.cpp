// The animal list window over a real working database: the empty farm, the
// cells and colours of sold animals, the header sort, the keyboard changes
// and their refill; and a showing to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <optional>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/dao/pg_connection.h"
#include "common/platform/vb_format.h"
#include "common/util/cl_funciones.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/filas_animales.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/herd/frmCarga_Animales.h"
#include "corvanel/registry/lista_registro.h"
#include "grilla_prueba.h"
#include "rebano_prueba.h"
#include "tests/support/motor_prueba.h"

using testing_support::ScriptedDialogs;

namespace {

class ListaAnimales : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    Cargar_Catalogos();
  }
  void TearDown() override {
    ventana.reset();
    RP_Corriente.clear();
    Rebano::TearDown();
  }
  // Opens the shared result sets and the window, and activates it.
  void Abrir() {
    Abrir_Organizacion();
    Cargar();
    Abrir_Ventana();
  }
  // The window opened and activated over the result sets as they are.
  void Abrir_Ventana() {
    ventana = std::make_unique<frmAnimales>();
    ventana->Form_Activate();
  }
  controls::FlexGrid& Grilla() const { return *ventana->Grilla_Animales; }
  int Fila_De(const QString& rp) const {
    for (int r = 1; r < Grilla().Rows(); ++r)
      if (Grilla().TextMatrix(r, 0) == rp) return r;
    return -1;
  }
  void Seleccionar(const QString& rp) {
    Grilla().setRow(Fila_De(rp));
    ventana->Grilla_Animales_Seleccion();
  }
  std::unique_ptr<frmAnimales> ventana;
};

TEST_F(ListaAnimales, AFarmWithoutAnimalsShowsTheDisabledGrid) {
  Abrir();
  EXPECT_FALSE(Grilla().isEnabled());
  EXPECT_EQ(Grilla().Rows(), 2);
  EXPECT_EQ(Grilla().TextMatrix(0, 0), "RP");
  EXPECT_EQ(ventana->Barra_Estado->currentMessage(), "No hay animales");
  EXPECT_FALSE(ventana->cmdEventos->isEnabled());
  EXPECT_FALSE(ventana->cmdFicha->isEnabled());
  EXPECT_FALSE(ventana->cmdModificar->isEnabled());
  EXPECT_TRUE(ventana->cmdAltas->isEnabled());
  for (QAction* a : ventana->tbr1->actions())
    if (!a->isSeparator()) { EXPECT_FALSE(a->isEnabled()); }
  // Of the optional columns only the name shows.
  for (int c : {1, 8, 9, 10, 12}) EXPECT_EQ(Grilla().ColWidth(c), 0) << c;
  EXPECT_GT(Grilla().ColWidth(2), 0);
}

TEST_F(ListaAnimales, SoldAnimalReadsVendidaInRedAndLightOrangeWhenSelected) {
  Animal_De(QStringLiteral("10"), 900);
  Animal_De(QStringLiteral("11"), 900);
  Agregar({QStringLiteral("10"), prueba_rebano::Hace(20), 9});
  Agregar({QStringLiteral("10"), prueba_rebano::Hace(10), 16});
  Abrir();
  ventana->Mostrar_Descartados->setChecked(true);
  ventana->Mostrar_Descartados_Click();
  EXPECT_EQ(ventana->Barra_Estado->currentMessage(), "2 animales");
  const int r = Fila_De(QStringLiteral("10"));
  ASSERT_GT(r, 0);
  EXPECT_EQ(Grilla().TextMatrix(r, 3), "Vendida");
  for (int c : {1, 4, 5}) EXPECT_TRUE(Grilla().TextMatrix(r, c).isEmpty()) << c;
  EXPECT_EQ(Grilla().CellData(r, 0).foreColor, 255u);
  Seleccionar(QStringLiteral("10"));
  EXPECT_EQ(Grilla().CellData(r, 0).foreColor, 8438015u);
  EXPECT_EQ(Grilla().CellData(r, 0).backColor, Registro::kColor_Resaltado);
  EXPECT_EQ(RP_Corriente, "10");
  EXPECT_TRUE(ventana->cmdModificar->isEnabled());
  // A history: the Eliminar button is not offered.
  EXPECT_FALSE(ventana->cmdEliminar->isVisibleTo(ventana.get()));
  // Without the box ticked the sold animal is not listed.
  ventana->Mostrar_Descartados->setChecked(false);
  ventana->Mostrar_Descartados_Click();
  EXPECT_EQ(ventana->Barra_Estado->currentMessage(), "1 animal");
  EXPECT_EQ(Vista_Listado_Animales, 1);
}

TEST_F(ListaAnimales, EachRowShowsTheAnimalsStateAsOfTodayAndItsStoredFields) {
  Animal_De(QStringLiteral("30"), 900);
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Aurora', RC = 123, RP_Madre = 'M1', HBA_Padre = 456 "
                          "WHERE RP = '30'"));
  Agregar({QStringLiteral("30"), prueba_rebano::Hace(30), 0, 0, 0, 0, 0, 0, true});
  Animal_De(QStringLiteral("31"), 900);
  Agregar({QStringLiteral("31"), prueba_rebano::Hace(200), 0, 0, 0, 0, 0, 0, true});
  Agregar({QStringLiteral("31"), prueba_rebano::Hace(10), 4});
  Animal_De(QStringLiteral("32"), 100);
  Animal_De(QStringLiteral("33"), 900);
  Agregar({QStringLiteral("33"), prueba_rebano::Hace(5), 16});
  Abrir();
  ventana->Mostrar_Descartados->setChecked(true);
  ventana->Mostrar_Descartados_Click();
  struct Caso {
    const char* rp;
    QString nacimiento;
    const char* partos;
    const char* dias;
    const char* nombre;
    const char* rc;
    const char* madre;
    const char* padre;
  };
  const auto nacido = [](int dias) { return vb::ShortDateText(prueba_rebano::FechaVb(prueba_rebano::Hace(dias))); };
  for (const Caso& c : {Caso{"30", nacido(900), "1", "30", "Aurora", "123", "M1", "456"},
                        Caso{"31", nacido(900), "1", "Seca", "", "", "", ""},
                        Caso{"32", nacido(100), "0", "", "", "", "", ""},
                        Caso{"33", QStringLiteral("Muerta"), "", "", "", "", "", ""}}) {
    const int r = Fila_De(QString::fromLatin1(c.rp));
    ASSERT_GT(r, 0) << c.rp;
    const QDate dia = QDate::fromString(Grilla().TextMatrix(r, filas_animales::kCol_Clave_Nacimiento), u"yyyyMMdd");
    EXPECT_EQ(Grilla().TextMatrix(r, filas_animales::kCol_Nacimiento), c.nacimiento) << c.rp;
    if (!filas_animales::Es_Descartada(c.nacimiento)) {
      EXPECT_EQ(vb::ShortDateText(prueba_rebano::FechaVb(dia)), c.nacimiento) << c.rp;
    }
    EXPECT_EQ(Grilla().TextMatrix(r, 4), QString::fromLatin1(c.partos)) << c.rp;
    EXPECT_EQ(Grilla().TextMatrix(r, 5), QString::fromLatin1(c.dias)) << c.rp;
    EXPECT_EQ(Grilla().TextMatrix(r, filas_animales::kCol_Nombre), QString::fromLatin1(c.nombre)) << c.rp;
    EXPECT_EQ(Grilla().TextMatrix(r, filas_animales::kCol_Clave_RP), CL_Funciones::Clave_Orden_RP(c.rp)) << c.rp;
    EXPECT_EQ(Grilla().TextMatrix(r, 8), QString::fromLatin1(c.rc)) << c.rp;
    EXPECT_EQ(Grilla().TextMatrix(r, 9), QString::fromLatin1(c.madre)) << c.rp;
    EXPECT_EQ(Grilla().TextMatrix(r, 10), QString::fromLatin1(c.padre)) << c.rp;
  }
}

// An event whose code is damage (a Null; on a file a text or a number
// beyond the field), marked as a calving is, starts no lactation: the cow
// counts her one calving and her days in milk from it. A code no event
// type has is read by its mark.
TEST_F(ListaAnimales, AnEventWhoseCodeIsDamageCountsNoCalvingWhateverItsMark) {
  QStringList formas{QStringLiteral("999"), QStringLiteral("NULL")};
  if (!testing_support::En_Servidor()) formas << QStringLiteral("'abc'") << QStringLiteral("70000");
  const auto rp = [](int i) { return QStringLiteral("4%1").arg(i); };
  for (int i = 0; i < formas.size(); ++i) {
    Animal_De(rp(i), 900);
    Agregar({rp(i), prueba_rebano::Hace(200), 0, 0, 0, 0, 0, 0, true});
    const qint32 evento = Agregar({rp(i), prueba_rebano::Hace(10), 0, 5, 0, 0, 0, 0, true});
    Ejecutar(QStringLiteral("UPDATE Eventos SET Cod_Evento = %1 WHERE N_Evento = ?").arg(formas[i]), {evento});
  }
  Abrir();
  for (int i = 0; i < formas.size(); ++i) {
    const bool danado = formas[i] != QLatin1String("999");
    const int r = Fila_De(rp(i));
    ASSERT_GT(r, 0) << formas[i].toStdString();
    EXPECT_EQ(Grilla().TextMatrix(r, 4), danado ? QStringLiteral("1") : QStringLiteral("2")) << formas[i].toStdString();
    EXPECT_EQ(Grilla().TextMatrix(r, 5), danado ? QStringLiteral("200") : QStringLiteral("10")) << formas[i].toStdString();
  }
}

TEST_F(ListaAnimales, HeaderClicksSortByTheHiddenRpKey) {
  for (const char* rp : {"9", "10", "100", "2"}) Animal_De(QString::fromLatin1(rp), 900);
  Abrir();
  const auto orden = [&] {
    QStringList rps;
    for (int r = 1; r < Grilla().Rows(); ++r) rps << Grilla().TextMatrix(r, 0);
    return rps;
  };
  EXPECT_EQ(orden(), (QStringList{"2", "9", "10", "100"}));
  ventana->Ordenar_Por_Encabezado(100);  // first click: ascending again
  EXPECT_EQ(orden(), (QStringList{"2", "9", "10", "100"}));
  ventana->Ordenar_Por_Encabezado(100);
  EXPECT_EQ(orden(), (QStringList{"100", "10", "9", "2"}));
}

TEST_F(ListaAnimales, CtrlF8RenumbersAndTheListFollowsTheNewRp) {
  Animal_De(QStringLiteral("A1"), 900);
  Animal_De(QStringLiteral("B2"), 900);
  Abrir();
  // Nothing while no animal is selected.
  EXPECT_FALSE(ventana->Tecla_Previa(119, 2));
  Seleccionar(QStringLiteral("A1"));
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbYes).Answer(vb::vbOK, QStringLiteral("a12")).Answer(vb::vbOK);
  EXPECT_FALSE(ventana->Tecla_Previa(119, 3));  // Ctrl+Shift: nothing
  EXPECT_TRUE(ventana->Tecla_Previa(119, 2));
  EXPECT_GT(Fila_De(QStringLiteral("A12")), 0);
  EXPECT_EQ(Fila_De(QStringLiteral("A1")), -1);
  EXPECT_EQ(RP_Corriente, "A12");
  EXPECT_EQ(ventana->Fila_Resaltada(), 0);
}

// An animal renamed through its editor (Modificar Datos, a new name typed,
// Aceptar): the list's row shows the new name as soon as the editor closes,
// without waiting for the window's next activation.
TEST_F(ListaAnimales, AnAnimalRenamedThroughItsEditorShowsItsNewNameAtOnce) {
  Animal_De(QStringLiteral("A1"), 900);
  Animal_De(QStringLiteral("B2"), 900);
  Abrir();
  Seleccionar(QStringLiteral("B2"));
  ASSERT_TRUE(ventana->cmdModificar->isEnabled());
  bool guardado = false;
  QTimer editor;
  editor.setInterval(5);
  QObject::connect(&editor, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* carga = qobject_cast<frmCarga_Animales*>(w); carga && carga->isVisible() && !guardado) {
        guardado = true;
        carga->Nombre->setText(QStringLiteral("Lucera"));
        carga->cmdAceptar_Click();
      }
  });
  editor.start();
  ScriptedDialogs ninguno;
  ventana->cmdModificar_Click();
  editor.stop();
  ASSERT_TRUE(guardado);
  EXPECT_EQ(Grilla().TextMatrix(Fila_De(QStringLiteral("B2")), filas_animales::kCol_Nombre), QStringLiteral("Lucera"));
  EXPECT_EQ(Grilla().TextMatrix(Fila_De(QStringLiteral("A1")), filas_animales::kCol_Nombre), QString());
}

// An event whose code another program stored as Null (damage) is history
// too.
TEST_F(ListaAnimales, EliminarIsOfferedOnlyWithoutHistoryAndDeletes) {
  Animal_De(QStringLiteral("A1"), 900);
  Animal_De(QStringLiteral("B2"), 900);
  Animal_De(QStringLiteral("C3"), 900);
  Agregar({QStringLiteral("B2"), prueba_rebano::Hace(3), 3});
  Ejecutar(QStringLiteral("UPDATE Eventos SET Cod_Evento = NULL WHERE N_Evento = ?"),
           {Agregar({QStringLiteral("C3"), prueba_rebano::Hace(3), 3})});
  Abrir();
  for (const char* rp : {"B2", "C3"}) {
    Seleccionar(QString::fromLatin1(rp));
    EXPECT_FALSE(ventana->cmdEliminar->isVisibleTo(ventana.get())) << rp;
  }
  Seleccionar(QStringLiteral("A1"));
  EXPECT_TRUE(ventana->cmdEliminar->isVisibleTo(ventana.get()));
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbYes);
  ventana->cmdEliminar_Click();
  EXPECT_EQ(Fila_De(QStringLiteral("A1")), -1);
  EXPECT_EQ(ventana->Barra_Estado->currentMessage(), "2 animales");
}

// Another user adds, removes or renames animals of the farm while the list is open:
// shown again (activated), the list and the event cache hold the farm's
// animals as stored now, names included.
TEST_F(ListaAnimales, ShownAgainTheListFollowsAnimalsAnotherUserAddedRemovedOrChanged) {
  struct Caso {
    const char* nombre;
    QStringList agregados;
    QStringList quitados;
    QStringList listados;
    QString nombre_B2;  // the name another user gives B2, if any
  };
  const Caso casos[] = {
      {"added", {QStringLiteral("C3")}, {}, {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}, {}},
      {"removed", {}, {QStringLiteral("A1")}, {QStringLiteral("B2")}, {}},
      {"one for another", {QStringLiteral("C3")}, {QStringLiteral("A1")}, {QStringLiteral("B2"), QStringLiteral("C3")},
       {}},
      {"renamed", {}, {}, {QStringLiteral("A1"), QStringLiteral("B2")}, QStringLiteral("Lucera")},
      {"none", {}, {}, {QStringLiteral("A1"), QStringLiteral("B2")}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    Animal_De(QStringLiteral("A1"), 900);
    Animal_De(QStringLiteral("B2"), 900);
    Abrir();
    Seleccionar(QStringLiteral("B2"));
    ASSERT_EQ(ventana->Barra_Estado->currentMessage(), "2 animales");
    dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
    for (const QString& rp : c.agregados)
      otro.Execute(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, "
                                  "N_Evento_Alta) VALUES (1, 1, 1, ?, ?, -1)"),
                   {rp, prueba_rebano::Valor(prueba_rebano::Hace(900))});
    for (const QString& rp : c.quitados) otro.Execute(QStringLiteral("DELETE FROM Animales WHERE RP = ?"), {rp});
    if (!c.nombre_B2.isEmpty())
      otro.Execute(QStringLiteral("UPDATE Animales SET Nombre_Animal = ? WHERE RP = 'B2'"), {c.nombre_B2});
    otro.Close();

    QEvent activada(QEvent::WindowActivate);
    QCoreApplication::sendEvent(ventana.get(), &activada);
    QStringList listados, en_memoria;
    for (int r = 1; r < Grilla().Rows(); ++r) listados << Grilla().TextMatrix(r, 0);
    for (qint32 i = 0; i < Cantidad_Animales_En_Memoria; ++i) en_memoria << Animales_En_Memoria[static_cast<size_t>(i)].RP;
    listados.sort();
    EXPECT_EQ(listados, c.listados);
    EXPECT_EQ(en_memoria, c.listados);
    EXPECT_EQ(Grilla().TextMatrix(Fila_De(QStringLiteral("B2")), filas_animales::kCol_Nombre), c.nombre_B2);
    EXPECT_EQ(ventana->Barra_Estado->currentMessage(), c.listados.size() == 1
                                                           ? QStringLiteral("1 animal")
                                                           : QString::number(c.listados.size()) + QStringLiteral(" animales"));
    // The animal selected stays current.
    EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), QStringLiteral("B2"));
    ventana.reset();
  }
}

// Selecting an animal reads its rows from the database; on a server that
// answers slowly the windows go on meanwhile, and one that is activated
// then (the end of a wait does it) would read the list again in the middle
// of that selection, on its connection. The list stays shown while the
// selection reads, and another user's new animal is listed once the
// selection is over.
TEST_F(ListaAnimales, ActivatedWhileASelectionReadsTheListStaysShownAndFollowsOthersAfterIt) {
  Animal_De(QStringLiteral("A1"), 900);
  Animal_De(QStringLiteral("B2"), 900);
  Abrir();
  ASSERT_FALSE(ventana->cmdModificar->isEnabled());
  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  otro.Execute(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, "
                              "N_Evento_Alta) VALUES (1, 1, 1, 'C3', ?, -1)"),
               {prueba_rebano::Valor(prueba_rebano::Hace(900))});
  otro.Close();
  // The selection enables "Modificar Datos" once it has read the animal's
  // rows: the window is activated right then.
  struct Durante : QObject {
    frmAnimales* ventana = nullptr;
    bool visto = false, grilla_oculta = true;
    int filas = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::EnabledChange && !visto) {
        visto = true;
        grilla_oculta = ventana->Grilla_Animales->isHidden();
        QEvent activada(QEvent::WindowActivate);
        QCoreApplication::sendEvent(ventana, &activada);
        filas = ventana->Grilla_Animales->Rows() - 1;
      }
      return false;
    }
  } durante;
  durante.ventana = ventana.get();
  ventana->cmdModificar->installEventFilter(&durante);
  Seleccionar(QStringLiteral("B2"));
  ventana->cmdModificar->removeEventFilter(&durante);
  ASSERT_TRUE(durante.visto);
  EXPECT_FALSE(durante.grilla_oculta);
  EXPECT_EQ(durante.filas, 2);
  EXPECT_TRUE(testing_support::WaitUntil([&] { return Grilla().Rows() - 1 == 3; }));
  EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), QStringLiteral("B2"));
}

// Another computer's events and a name on the farm since the event cache
// read it (the main window's load): the list's first showing reads into the
// cache the events of those animals alone, without the load window and
// without opening the farm's events again (a read of every one of them),
// reads the animal renamed alone (on a server, two statements in all), and
// shows and holds what a load of the whole farm gives.
TEST_F(ListaAnimales, FirstShownAfterOthersWroteItReadsTheirAnimalsAloneAndShowsWhatAWholeLoadShows) {
  Base_Datos.BeginTrans();
  for (int a = 1; a <= 30; ++a) {
    const QString rp = QString::number(a);
    Animal_De(rp, 900);
    for (int e = 0; e < 15; ++e) Agregar({rp, prueba_rebano::Hace(800 - 40 * e), 2});
  }
  Base_Datos.CommitTrans();
  Abrir_Organizacion();
  Cargar();
  // Where the farm's events stand: an opening again would leave them on
  // their first row.
  Rs_Eventos.MoveLast();
  const qint64 ultima = Rs_Eventos.AbsolutePosition();
  ASSERT_GT(ultima, 400);
  Escribir_Como_Otro(
      {QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento) VALUES "
                      "(1, 1, 1, '3', '2024-05-20', 9)"),
       QStringLiteral("UPDATE Eventos SET Cod_Evento = 16 WHERE N_Evento = (SELECT MAX(N_Evento) FROM Eventos "
                      "WHERE RP = '5')"),
       QStringLiteral("DELETE FROM Eventos WHERE N_Evento = (SELECT MIN(N_Evento) FROM Eventos WHERE RP = '7')"),
       QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Lucera' WHERE RP = '9'")});
  if (HasFatalFailure()) return;

  prueba_conjuntos::Ventanas_Mostradas carga(QStringLiteral("frmAviso_Carga"));
  const quint64 sentencias = dao::PgConnection::StatementsSent();
  Abrir_Ventana();
  if (prueba_bases::Base_Servidor_Actual) {
    EXPECT_LE(dao::PgConnection::StatementsSent() - sentencias, 2u);
  }
  EXPECT_EQ(carga.veces, 0);
  EXPECT_EQ(Rs_Eventos.AbsolutePosition(), ultima);
  const QStringList mostradas = testing_support::Celdas(Grilla());
  const QStringList memoria = prueba_conjuntos::Volcado_Memoria();
  EXPECT_EQ(mostradas.filter(QRegularExpression(QStringLiteral("^[35]\\|"))).size(), 0);  // sold, dead
  EXPECT_EQ(Grilla().TextMatrix(Fila_De(QStringLiteral("9")), filas_animales::kCol_Nombre), QStringLiteral("Lucera"));
  ventana.reset();

  CL_Rutinas::Tambo_Eventos_En_Memoria.clear();
  CL_Rutinas::Tambo_Animales_En_Memoria.clear();
  Cargar();
  EXPECT_EQ(prueba_conjuntos::Volcado_Memoria(), memoria);
  Abrir_Ventana();
  EXPECT_EQ(testing_support::Celdas(Grilla()), mostradas);
}

// Another user's change of some animals (their records or their events)
// while the list is open: shown again, the list makes again the rows of
// those animals alone (the rows of the others keep a mark put on them), and
// reads as a fill of the list with the same settings does, cell by cell,
// colour by colour and row by row. A change the rows cannot follow one by
// one (a column shown that was not, another day) fills the list.
TEST_F(ListaAnimales, ShownAgainAfterOthersChangedSomeAnimalsOnlyTheirRowsAreMadeAgainAsAFillShowsThem) {
  const auto evento = [](const char* rp, const char* fecha, int codigo) {
    return QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                          "IniciaNuevaLactancia) VALUES (1, 1, 1, '%1', '%2', %3, %4)")
        .arg(QLatin1String(rp), QLatin1String(fecha))
        .arg(codigo)
        .arg(codigo == 0 ? 1 : 0);
  };
  constexpr int kParto = 0, kVenta = 9, kSin_Orden = -1;
  struct Caso {
    const char* nombre;
    bool descartados;  // "Mostrar vendidas y muertas" ticked
    int columna;       // the column whose header sorted the list
    QStringList otro;  // the other user's statements
    QStringList rehechas;  // the animals whose rows are made again (besides the one selected); none: a fill
    bool por_filas = true;
    int dias_despues = 0;  // shown again that many days later
  };
  const Caso casos[] = {
      {"added", false, kSin_Orden,
       {QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, N_Evento_Alta, "
                       "Nombre_Animal) VALUES (1, 1, 1, '5', '2022-01-01', -1, 'Vaca 5')")},
       {QStringLiteral("5")}},
      {"deleted", false, kSin_Orden, {QStringLiteral("DELETE FROM Animales WHERE RP = '3'")}, {}},
      {"the one selected deleted", false, kSin_Orden,
       {QStringLiteral("DELETE FROM Eventos WHERE RP = '2'"), QStringLiteral("DELETE FROM Animales WHERE RP = '2'")},
       {}},
      {"renumbered", false, kSin_Orden, {QStringLiteral("UPDATE Animales SET RP = '7' WHERE RP = '1'")},
       {QStringLiteral("7")}},
      {"renamed, sorted by name", false, filas_animales::kCol_Nombre,
       {QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Aurora' WHERE RP = '100'")}, {QStringLiteral("100")}},
      {"a calving, sorted by calvings", false, 4, {evento("11", "2024-05-20", kParto)}, {QStringLiteral("11")}},
      {"a calving, sorted by days in lactation, sold shown", true, 5, {evento("1", "2024-05-20", kParto)},
       {QStringLiteral("1")}},
      {"a sale, sold shown, sorted by birth", true, filas_animales::kCol_Nacimiento,
       {evento("9", "2024-05-25", kVenta)}, {QStringLiteral("9")}},
      {"a sale, sold hidden, sorted by calvings", false, 4, {evento("9", "2024-05-25", kVenta)},
       {QStringLiteral("9")}},
      {"a sale undone, sold hidden", false, kSin_Orden,
       {QStringLiteral("DELETE FROM Eventos WHERE RP = '20' AND Cod_Evento = 9")}, {QStringLiteral("20")}},
      {"a dam where no animal had one", false, kSin_Orden,
       {QStringLiteral("UPDATE Animales SET RP_Madre = 'M1' WHERE RP = '3'")}, {}, false},
      {"the next day", false, 5, {evento("11", "2024-05-20", kParto)}, {}, false, 1},
  };
  // The header of column `c` clicked.
  const auto ordenar = [](frmAnimales& v, int c) {
    if (c == kSin_Orden) return;
    float x = 0;
    for (int i = 0; i < c; ++i) x += static_cast<float>(v.Grilla_Animales->ColWidth(i));
    v.Ordenar_Por_Encabezado(x + static_cast<float>(v.Grilla_Animales->ColWidth(c)) / 2);
  };
  // What the list shows: cells, colours and the count.
  const auto vista = [](const frmAnimales& v) {
    const controls::FlexGrid& g = *v.Grilla_Animales;
    QStringList colores;
    for (int r = 0; r < g.Rows(); ++r)
      for (int c = 0; c < g.Cols(); ++c)
        colores << QStringLiteral("%1/%2").arg(g.CellData(r, c).foreColor).arg(g.CellData(r, c).backColor);
    return testing_support::Celdas(g) + colores + QStringList{v.Barra_Estado->currentMessage()};
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    const QStringList rps{"1", "2", "3", "9", "10", "11", "20", "100"};
    for (int i = 0; i < rps.size(); ++i) Animal_De(rps[i], 700 + 30 * (i % 3));
    Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Vaca ' || RP"));
    for (const auto& [rp, dias] : {std::pair{"2", 100}, {"3", 300}, {"9", 400}, {"9", 50}, {"10", 60}, {"100", 200}})
      Agregar({QString::fromLatin1(rp), prueba_rebano::Hace(dias), kParto, 0, 0, 0, 0, 0, true});
    Agregar({QStringLiteral("20"), prueba_rebano::Hace(20), kVenta});
    Abrir();
    if (c.descartados) {
      ventana->Mostrar_Descartados->setChecked(true);
      ventana->Mostrar_Descartados_Click();
    }
    ordenar(*ventana, c.columna);
    Seleccionar(QStringLiteral("2"));
    ASSERT_EQ(RP_Corriente, "2");
    for (int r = 1; r < Grilla().Rows(); ++r) Grilla().setRowData(r, 1);
    Escribir_Como_Otro(c.otro);
    if (HasFatalFailure()) return;

    std::optional<testing_support::FixedClock> otro_dia;
    if (c.dias_despues != 0) otro_dia.emplace(prueba_rebano::FechaVb(prueba_rebano::kHoy.addDays(c.dias_despues)));
    QEvent activada(QEvent::WindowActivate);
    QCoreApplication::sendEvent(ventana.get(), &activada);
    const QStringList mostrada = vista(*ventana);
    QStringList rehechas, marcadas;
    for (int r = 1; r < Grilla().Rows(); ++r)
      (Grilla().RowData(r) == 1 ? marcadas : rehechas) << Grilla().TextMatrix(r, filas_animales::kCol_RP);
    const bool seleccionada_sigue = Fila_De(QStringLiteral("2")) > 0;
    if (seleccionada_sigue) {
      EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), QStringLiteral("2"));
    }
    if (c.por_filas) {
      QStringList esperadas = c.rehechas;
      if (seleccionada_sigue) esperadas << QStringLiteral("2");
      // (Those of a sale hidden are not shown.)
      esperadas.removeIf([&](const QString& rp) { return Fila_De(rp) < 0; });
      esperadas.sort();
      rehechas.sort();
      EXPECT_EQ(rehechas, esperadas);
    } else {
      // A fill makes every row anew (the first one's record aside).
      EXPECT_LE(marcadas.size(), 1);
    }
    ventana.reset();

    // A fill of a list with the same settings.
    Abrir_Ventana();
    if (c.descartados) {
      ventana->Mostrar_Descartados->setChecked(true);
      ventana->Mostrar_Descartados_Click();
    }
    ordenar(*ventana, c.columna);
    ventana->Mostrar_Animales();
    EXPECT_EQ(mostrada, vista(*ventana));
    ventana.reset();
  }
}

// Shows the list for a look (run by hand on a display).
TEST_F(ListaAnimales, DISABLED_Show) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET Realiza_Loteo_SiNo = 1"));
  for (int i = 1; i <= 30; ++i) Animal_De(QString::number(i), 400 + 20 * i);
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Rosa', Lote_1 = 'Lote A', RP_Madre = '77'"));
  Agregar({QStringLiteral("3"), prueba_rebano::Hace(20), 9});
  Abrir_Organizacion();
  Cargar();
  frmAnimales lista;
  lista.show();
  testing_support::WaitUntil([] { return false; }, 600000);
}

}  // namespace

namespace {

// A farm name of 35 wide letters shows whole in the heading: the window
// widens for it and the toolbar beside it; on a screen too narrow even for
// that, the window is as wide as the screen and the name ends in "…", the
// whole heading in the label's tool tip.
TEST_F(ListaAnimales, ALongFarmNameShowsWholeInTheHeading) {
  const QString nombre = QString(35, u'W');
  Ejecutar(QStringLiteral("UPDATE Tambos SET Nombre_Est = ?"), {nombre});
  Abrir();
  const QString texto = ventana->lblTambo->text();
  const QString cola = QStringLiteral("       <  ");
  if (!texto.contains(nombre + cola)) {
    EXPECT_EQ(ventana->width(), ventana->screen()->availableGeometry().width()) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("W…") + cola)) << texto.toStdString();
    EXPECT_TRUE(ventana->lblTambo->toolTip().contains(nombre + cola));
  } else {
    EXPECT_TRUE(ventana->lblTambo->toolTip().isEmpty());
  }
  EXPECT_LE(ventana->lblTambo->geometry().right(), ventana->width());
  EXPECT_GE(ventana->lblTambo->width(), QFontMetrics(ventana->lblTambo->font()).horizontalAdvance(texto));
  // The toolbar beside it, not over it.
  EXPECT_GT(ventana->tbr1->x(), ventana->lblTambo->geometry().right());
}

}  // namespace

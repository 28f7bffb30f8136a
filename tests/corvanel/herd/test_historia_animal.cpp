// The event history of an animal in a grid: order, date, description and
// detail of each row, and the scrolling and the events result set afterwards.

#include <initializer_list>
#include <tuple>

#include "common/controls/flex_grid.h"
#include "common/dao/recordset.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/historia_animal.h"
#include "corvanel/model/codigos_evento.h"
#include "tests/corvanel/herd/rebano_prueba.h"
#include "tests/support/motor_prueba.h"

namespace {

using prueba_rebano::Ev;

class HistoriaAnimal : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    Cargar_Catalogos();
    Animal(QStringLiteral("1"));
    grilla_.setCols(4);
    grilla_.resize(400, 120);
    grilla_.show();  // the grid's rows are laid out in its size
  }
  void TearDown() override {
    Tambo_Stock_Semen = false;
    Usar_HBA = true;
    Rebano::TearDown();
  }
  // Shows the animal's history from a freshly opened Rs_Eventos.
  void Mostrar(const QString& rp = QStringLiteral("1")) {
    CL_Rutinas::Abrir_Eventos(false, false);
    QString RP = rp;
    CL_Rutinas::Mostrar_Historia_Animal(grilla_, RP);
  }
  // Columns 0 to 3 of a row, joined by "|".
  QString Fila(int fila) const {
    QStringList celdas;
    for (int c = 0; c < 4; ++c) celdas << grilla_.TextMatrix(fila, c);
    return celdas.join(QLatin1Char('|'));
  }
  QString Detalle(int fila) const { return grilla_.TextMatrix(fila, 2); }

  controls::FlexGrid grilla_;
};

TEST_F(HistoriaAnimal, WithoutEventsOnlyTheHeadingRow) {
  Animal(QStringLiteral("2"));
  Agregar({.rp = "2", .cod = 3});
  Mostrar();
  EXPECT_EQ(grilla_.Rows(), 1);
  EXPECT_EQ(grilla_.TextMatrix(0, 0), "Fecha");
  EXPECT_EQ(grilla_.TextMatrix(0, 1), "Evento");
  EXPECT_TRUE(grilla_.Visible());
}

// The registration comes first even when a calving is earlier; then the
// events by date and code, each with its date, description, detail and number.
TEST_F(HistoriaAnimal, RegistrationFirstThenByDate) {
  const qint32 parto = Agregar({.rp = "1", .fecha = QDate(2023, 2, 1), .cod = 0, .c1 = 1, .lactancia = true});
  const qint32 alta = Agregar({.rp = "1", .fecha = QDate(2023, 3, 1), .cod = 100, .partos = 2});
  const qint32 celo = Agregar({.rp = "1", .fecha = QDate(2023, 4, 1), .cod = 3});
  Mostrar();
  ASSERT_EQ(grilla_.Rows(), 4);
  EXPECT_EQ(Fila(1), QStringLiteral("01/03/23|Partos al Inicio|2|%1").arg(alta));
  EXPECT_EQ(Fila(2), QStringLiteral("01/02/23|Parto|Macho|%1").arg(parto));
  EXPECT_EQ(Fila(3), QStringLiteral("01/04/23|Celo||%1").arg(celo));
  grilla_.setRow(1);
  grilla_.setCol(0);
  EXPECT_EQ(grilla_.CellAlignment(), 3);
  grilla_.setCol(1);
  EXPECT_EQ(grilla_.CellAlignment(), 0);
}

TEST_F(HistoriaAnimal, CalvesOfACalving) {
  const struct {
    int sexo;
    QVariant cria, cria2;
    const char* detalle;
  } casos[] = {
      {5, QStringLiteral("1234"), vb::Null(), "RP cría: 1234"},
      {5, QStringLiteral("??"), vb::Null(), "RP cría: pendiente"},
      {5, vb::Null(), vb::Null(), ""},
      {2, QStringLiteral("10"), QStringLiteral("11"), "RP 10 y 11"},
      {2, QStringLiteral("??"), QStringLiteral("??"), "RP pendientes"},
      {2, QStringLiteral("10"), QStringLiteral("??"), "RP 10 y pendiente"},
      {2, QStringLiteral("??"), QStringLiteral("11"), "RP pendiente y 11"},
      {2, QStringLiteral("10"), vb::Null(), "RP 10"},
      {2, vb::Null(), QStringLiteral("??"), "RP pendiente y ??"},
      {0, vb::Null(), vb::Null(), "No Info. de sexo"},
      {3, vb::Null(), vb::Null(), "Mell. H-M"},
      {4, vb::Null(), vb::Null(), "Mell. M-M"},
      {9, vb::Null(), vb::Null(), ""},
  };
  for (const auto& c : casos) {
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar({.rp = "1", .cod = 0, .c1 = c.sexo, .cria = c.cria, .cria2 = c.cria2});
    Mostrar();
    EXPECT_EQ(Detalle(1), QString::fromUtf8(c.detalle)) << c.detalle;
  }
}

// An event whose code no event type has (999, -5: damage another program
// left), or whose code another program stored as none the field holds (a
// Null, and on a file a text, a fraction, a number beyond its 16 bits),
// shows as unknown with its date and number and no calf, never as a
// calving (0, the default code), after the registration as every event;
// the others as ever; the damage is named once however often the history
// is shown.
TEST_F(HistoriaAnimal, AnEventOfACodeNoTypeHasShowsAsUnknownAndIsNamedOnce) {
  const dao::DamagedValueHandler previo = dao::SetDamagedValueHandler({});
  Funciones::Vigilar_Datos_Danados();
  const QStringList formas = testing_support::En_Servidor() ? QStringList{"999", "-5", "NULL"}
                                                            : QStringList{"999", "-5",    "NULL", "'parto'",
                                                                          "0.4", "70000", "9.4",  "x'00'"};
  // The registration first: the others are sought apart from it.
  const qint32 alta = Agregar({.rp = "1", .fecha = QDate(2023, 1, 15), .cod = 100, .partos = 2});
  QStringList esperadas{QStringLiteral("15/01/23|Partos al Inicio|2|%1").arg(alta)};
  for (int i = 0; i < formas.size(); ++i) {
    const QDate fecha(2023, 2, 1 + i);
    const qint32 n = Agregar({.rp = "1", .fecha = fecha, .cod = Codigo_Evento::Parto, .c1 = 0});
    Ejecutar(QStringLiteral("UPDATE Eventos SET Cod_Evento = %1 WHERE N_Evento = ?").arg(formas[i]), {n});
    esperadas << fecha.toString(QStringLiteral("dd/MM/yy")) +
                     QStringLiteral("|Evento desconocido||%1").arg(n);
  }
  const qint32 celo = Agregar({.rp = "1", .fecha = QDate(2023, 4, 1), .cod = 3});
  esperadas << QStringLiteral("01/04/23|Celo||%1").arg(celo);
  testing_support::ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox,
                  QStringLiteral("el campo Cod_Evento de la tabla Eventos fue dañado fuera del programa"), vb::vbOK);
  for (int vez = 0; vez < 2; ++vez) {
    Mostrar();
    ASSERT_EQ(grilla_.Rows(), esperadas.size() + 1);
    for (int f = 1; f < grilla_.Rows(); ++f)
      EXPECT_EQ(Fila(f), esperadas[f - 1]) << formas.value(f - 2).toStdString();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return dialogos.Seen().size() == 1; }));
  }
  dao::SetDamagedValueHandler(previo);
}

TEST_F(HistoriaAnimal, BullOfAService) {
  Ejecutar(
      QStringLiteral("INSERT INTO Toros_Servicio_Natural (N_Entidad, N_Productor, N_Tambo, N_Toro, Nombre) "
                     "VALUES (1, 1, 1, -3, 'Pampa')"));
  Ejecutar(
      QStringLiteral("INSERT INTO Toros_Servicio_Natural (N_Entidad, N_Productor, N_Tambo, N_Toro, Nombre, "
                     "Muerto_O_Vendido) VALUES (1, 1, 1, -4, 'Viejo', 1)"));
  const struct {
    qint32 toro;
    bool hba;
    const char* detalle;
  } casos[] = {{-3, true, "Pampa"},           {-4, true, ""},  // dead or sold: not looked at
               {0, true, "Sin Inf. de toro"}, {-1, true, "Sin Inf. de toro"},
               {12345, true, "HBA: 12345"},   {12345, false, "Toro: 12345"}};
  for (const auto& c : casos) {
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar({.rp = "1", .cod = 2, .toro = c.toro});
    Usar_HBA = c.hba;
    Mostrar();
    EXPECT_EQ(Detalle(1), QString::fromUtf8(c.detalle)) << c.toro;
  }
}

// On a farm that keeps semen stock, the bull's nickname from the stock of
// its tank.
TEST_F(HistoriaAnimal, NicknameFromTheSemenStock) {
  Ejecutar(
      QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 2, 'T')"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = 2"));
  Ejecutar(
      QStringLiteral("INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Apodo) "
                     "VALUES (1, 1, 2, 500, 'Negro'), (1, 1, 2, 600, '  ')"));
  CL_Rutinas::Abrir_Tambos();
  Tambo_Stock_Semen = true;
  Agregar({.rp = "1", .fecha = QDate(2023, 1, 1), .cod = 2, .toro = 500});
  Agregar({.rp = "1", .fecha = QDate(2023, 2, 1), .cod = 2, .toro = 600});
  Agregar({.rp = "1", .fecha = QDate(2023, 3, 1), .cod = 2, .toro = 700});
  Mostrar();
  EXPECT_EQ(Detalle(1), "Negro (500)");
  EXPECT_EQ(Detalle(2), "600");
  EXPECT_EQ(Detalle(3), "HBA: 700");
}

TEST_F(HistoriaAnimal, InseminatorAnalysisAndAbortion) {
  Ejecutar(
      QStringLiteral("INSERT INTO Inseminadores (N_Entidad, N_Productor, N_Tambo, N_Inseminador, "
                     "Nombre_Inseminador) VALUES (1, 1, 1, 3, 'Juan')"));
  Agregar({.rp = "1", .fecha = QDate(2023, 1, 1), .cod = 2, .toro = 5, .inseminador = 3});
  Agregar({.rp = "1", .fecha = QDate(2023, 1, 2), .cod = 2, .toro = 5, .inseminador = 4});
  Agregar({.rp = "1", .fecha = QDate(2023, 1, 3), .cod = 2, .toro = -1, .inseminador = 3});
  Agregar({.rp = "1", .fecha = QDate(2023, 1, 4), .cod = 13, .c2 = 1});
  Agregar({.rp = "1", .fecha = QDate(2023, 1, 5), .cod = 15, .lactancia = true});
  Agregar({.rp = "1", .fecha = QDate(2023, 1, 6), .cod = 15});
  Mostrar();
  EXPECT_EQ(grilla_.TextMatrix(1, 1), "Servicio - Juan");
  EXPECT_EQ(grilla_.TextMatrix(2, 1), "Servicio");
  EXPECT_EQ(grilla_.TextMatrix(3, 1), "Servicio");
  EXPECT_EQ(Detalle(4), "Positivo");
  EXPECT_EQ(Fila(5).section(u'|', 1, 2), "Aborto|Inicia lactancia");
  EXPECT_EQ(Detalle(6), "");
}

// Twelve events: the grid scrolls so that its first visible data row is row 8.
TEST_F(HistoriaAnimal, ManyEventsScrollToTheLastOnes) {
  for (int i = 0; i < 12; ++i) Agregar({.rp = "1", .fecha = QDate(2023, 1, 1).addDays(i), .cod = 3});
  Mostrar();
  EXPECT_EQ(grilla_.Rows(), 13);
  EXPECT_EQ(grilla_.TopRow(), 8);
}

// Rs_Eventos goes back to the row it stood on, unless that was its first.
TEST_F(HistoriaAnimal, TheEventsResultSetGoesBackToItsRow) {
  Animal(QStringLiteral("2"));
  for (int i = 0; i < 3; ++i) Agregar({.rp = "1", .fecha = QDate(2023, 1, 1).addDays(i), .cod = 3});
  for (int i = 0; i < 3; ++i) Agregar({.rp = "2", .fecha = QDate(2023, 1, 1).addDays(i), .cod = 3});
  CL_Rutinas::Abrir_Eventos(false, false);
  Rs_Eventos.Move(1);
  QString rp = QStringLiteral("2");
  CL_Rutinas::Mostrar_Historia_Animal(grilla_, rp);
  EXPECT_EQ(Rs_Eventos.AbsolutePosition(), 1);
  EXPECT_EQ(grilla_.Rows(), 4);
  Rs_Eventos.MoveFirst();
  CL_Rutinas::Mostrar_Historia_Animal(grilla_, rp);
  EXPECT_NE(Rs_Eventos.AbsolutePosition(), 0);
}

// Events written since the farm's events were opened (by another window or
// computer) are shown: the history reads them again first. The result set
// still goes back to its row when nothing was written since.
TEST_F(HistoriaAnimal, EventsWrittenSinceTheOpeningAreShown) {
  Animal(QStringLiteral("2"));
  for (int i = 0; i < 3; ++i) Agregar({.rp = "2", .fecha = QDate(2023, 1, 1).addDays(i), .cod = 3});
  Mostrar(QStringLiteral("2"));
  ASSERT_EQ(grilla_.Rows(), 4);
  const qint32 nuevo = Agregar({.rp = "2", .fecha = QDate(2023, 2, 1), .cod = 3});
  QString rp = QStringLiteral("2");
  CL_Rutinas::Mostrar_Historia_Animal(grilla_, rp);
  ASSERT_EQ(grilla_.Rows(), 5);
  EXPECT_EQ(Fila(4), QStringLiteral("01/02/23|Celo||%1").arg(nuevo));
  Rs_Eventos.MoveFirst();
  Rs_Eventos.Move(1);
  CL_Rutinas::Mostrar_Historia_Animal(grilla_, rp);
  EXPECT_EQ(Rs_Eventos.AbsolutePosition(), 1);
  EXPECT_EQ(grilla_.Rows(), 5);
}

// Another computer's event on the animal (written through a connection of
// its own) is shown by the next history, read from the animal's rows alone:
// Rs_Eventos is not opened again (it keeps its rows and its row for its
// other users) and the descriptions read the rows shown. A palpation
// without any information is named after its own type, not after the type
// of Rs_Eventos's row.
TEST_F(HistoriaAnimal, AnotherConnectionsEventIsShownFromTheAnimalsRowsAlone) {
  Animal(QStringLiteral("2"));
  for (int i = 0; i < 3; ++i) Agregar({.rp = "1", .fecha = QDate(2023, 1, 1).addDays(i), .cod = 3});
  const qint32 celo = Agregar({.rp = "2", .fecha = QDate(2023, 1, 1), .cod = 3});
  Mostrar(QStringLiteral("2"));
  ASSERT_EQ(grilla_.Rows(), 2);
  const dao::Recordset abierto = Rs_Eventos;
  Rs_Eventos.MoveLast();
  const qint64 filas = Rs_Eventos.RecordCount();
  const qint64 fila = Rs_Eventos.AbsolutePosition();

  qint64 tacto = 0;
  {
    dao::Database otra = Conexion();
    otra.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                                "Codigo1, Codigo2, Codigo3, Codigo4) VALUES (1, 1, 1, '2', ?, 5, 0, 0, 0, 0)"),
                 {prueba_rebano::Valor(QDate(2023, 2, 1))});
    tacto = otra.LastInsertId();
    otra.Close();
  }
  testing_support::Esperar_Cambios_De_Otro();
  ASSERT_FALSE(CL_Rutinas::Eventos_Al_Dia());

  QString rp = QStringLiteral("2");
  CL_Rutinas::Mostrar_Historia_Animal(grilla_, rp);
  ASSERT_EQ(grilla_.Rows(), 3);
  EXPECT_EQ(Fila(1), QStringLiteral("01/01/23|Celo||%1").arg(celo));
  EXPECT_EQ(Fila(2), QStringLiteral("01/02/23|Tacto rectal S/inf.||%1").arg(tacto));
  EXPECT_TRUE(Rs_Eventos.Is(abierto));
  EXPECT_EQ(Rs_Eventos.RecordCount(), filas);
  EXPECT_EQ(Rs_Eventos.AbsolutePosition(), fila);
  EXPECT_FALSE(CL_Rutinas::Eventos_Al_Dia());
}

// The events of one animal as a new opening of the farm's events holds
// them: the same rows (an RP spelled in other letter case is the same
// animal; other animals' and other farms' rows are not), in the same
// order (date with an event without a date first, code, then number) and
// with the same columns.
TEST_F(HistoriaAnimal, AnAnimalsEventsAreTheFarmsEventsOfItsRP) {
  Tambo(1, 1, 2, QStringLiteral("Otro"));
  Animal(QStringLiteral("A1"));
  Animal(QStringLiteral("A10"));
  Animal(QStringLiteral("A1"), prueba_conjuntos::Dia(2020, 1, 1), vb::Null(), -1, 2);
  for (const auto& [rp, fecha, cod] : std::initializer_list<std::tuple<const char*, QDate, int>>{
           {"A1", QDate(2023, 3, 1), 3}, {"A1", QDate(2023, 3, 1), 2}, {"A1", QDate(2023, 3, 1), 2},
           {"A1", QDate(2023, 1, 1), 100}, {"A10", QDate(2023, 1, 1), 3}})
    Agregar({.rp = rp, .fecha = fecha, .cod = cod});
  for (const int tambo : {1, 2})
    Ejecutar(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Cod_Evento) "
                            "VALUES (1, 1, ?, 'A1', 3)"),
             {tambo});
  // Every field of each row, in order.
  const auto volcado = [](dao::Recordset rs, const QString& rp) {
    QStringList lineas;
    QStringList nombres;
    for (int c = 0; c < rs.FieldCount(); ++c) nombres << rs.FieldAt(c).name;
    lineas << nombres.join(u',');
    for (rs.FindFirst(QStringLiteral("[RP] = ?"), {rp}); !rs.NoMatch(); rs.FindNext(QStringLiteral("[RP] = ?"), {rp})) {
      QStringList valores;
      for (int c = 0; c < rs.FieldCount(); ++c) valores << rs.Value(c).toString();
      lineas << valores.join(u'|');
    }
    return lineas;
  };
  CL_Rutinas::Abrir_Eventos(false, false);
  const QStringList del_tambo = volcado(Rs_Eventos, QStringLiteral("A1"));
  ASSERT_EQ(del_tambo.size(), 1 + 5);
  for (const char* rp : {"A1", "a1"}) {
    const dao::Recordset propios = CL_Rutinas::Eventos_Del_Animal(QString::fromLatin1(rp));
    EXPECT_EQ(propios.RecordCount(), 5) << rp;
    EXPECT_EQ(volcado(propios, QStringLiteral("A1")), del_tambo) << rp;
  }
}

// An empty RP is the current animal's; Rs_Eventos is opened when it is not.
TEST_F(HistoriaAnimal, EmptyRPIsTheCurrentAnimal) {
  Agregar({.rp = "1", .cod = 3});
  CL_Rutinas::Abrir_Animales(false, false);
  Animal_Actual(QStringLiteral("1"));
  ASSERT_TRUE(Rs_Eventos.IsNothing());
  QString rp;
  CL_Rutinas::Mostrar_Historia_Animal(grilla_, rp);
  EXPECT_EQ(rp, "1");
  EXPECT_EQ(grilla_.Rows(), 2);
}

}  // namespace

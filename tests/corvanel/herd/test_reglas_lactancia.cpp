// Rules read from an animal's stored events: lactation start of an abortion,
// calves to register, the sire of a calving and sale or death.

#include "corvanel/herd/reglas_lactancia.h"
#include "tests/corvanel/herd/rebano_prueba.h"
#include "tests/support/motor_prueba.h"

namespace {

using prueba_rebano::Ev;
using prueba_rebano::FechaVb;
using prueba_rebano::Hace;
using prueba_rebano::kHoy;

class ReglasLactancia : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    Animal(QStringLiteral("1"));
  }
  // Whether an abortion today of animal 1 starts a lactation.
  static bool Aborto_Hoy(qint32 N_Evento = 0, qint32 codPendiente = -1, const QDate& fechaPendiente = {},
                         bool lactanciaPendiente = false) {
    return CL_Funciones::Inicia_Nueva_Lactancia(
        QStringLiteral("1"), 15, FechaVb(kHoy), N_Evento, codPendiente,
        fechaPendiente.isValid() ? FechaVb(fechaPendiente) : vb::Date::Zero(), lactanciaPendiente);
  }
  static void Ventana_Gestacion(const QVariant& minimo, const QVariant& maximo) {
    Ejecutar(QStringLiteral("UPDATE Tambos SET Minimo_Gestacion = ?, Maximo_Gestacion = ?"),
             {minimo, maximo});
    CL_Rutinas::Abrir_Tambos();
  }
  struct Sire {
    qint32 toro;
    vb::Date servicio;
    qint32 evento;
  };
  // The sire of a calving of animal 1 today.
  static Sire Servicio_Del_Parto(qint32 servicioExcluido = 0, qint32 partoExcluido = 0) {
    Sire s{0, vb::Date(1.0), -7};
    s.toro = CL_Funciones::Buscar_Servicio_Del_Parto(QStringLiteral("1"), FechaVb(kHoy), s.servicio,
                                                     servicioExcluido, partoExcluido, s.evento);
    return s;
  }
};

TEST_F(ReglasLactancia, CalvingAlwaysOtherEventsNever) {
  Agregar({.rp = "1", .fecha = Hace(10), .cod = 0, .lactancia = true});
  for (int codigo : {0, 2, 3, 4, 5, 9, 100, -1}) {
    const bool inicia = CL_Funciones::Inicia_Nueva_Lactancia(QStringLiteral("1"), codigo, FechaVb(kHoy), 0,
                                                             -1, vb::Date::Zero(), false);
    EXPECT_EQ(inicia, codigo == 0) << codigo;
  }
}

// Days from the previous event: a service counts from 152 days, a calving or
// abortion that started a lactation from 200.
TEST_F(ReglasLactancia, AbortionByDaysFromThePreviousEvent) {
  const struct {
    int cod;
    bool lactancia;
    int dias;
    bool inicia;
  } casos[] = {{2, false, 151, false}, {2, false, 152, true},  {0, true, 199, false},
               {0, true, 200, true},   {15, true, 199, false}, {15, true, 200, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cod * 1000 + c.dias);
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar({.rp = "1", .fecha = Hace(c.dias), .cod = c.cod, .lactancia = c.lactancia});
    EXPECT_EQ(Aborto_Hoy(), c.inicia);
  }
}

TEST_F(ReglasLactancia, AbortionWithoutEarlierServiceCalvingOrAbortionStartsOne) {
  EXPECT_TRUE(Aborto_Hoy());
  Agregar({.rp = "1", .fecha = Hace(30), .cod = 3});
  Agregar({.rp = "1", .fecha = Hace(20), .cod = 5, .c1 = 4});
  // A service on the abortion's own day is not earlier.
  Agregar({.rp = "1", .fecha = kHoy, .cod = 2});
  EXPECT_TRUE(Aborto_Hoy());
  // The routine leaves the animal's events open.
  EXPECT_TRUE(Hay_Eventos_Animal);
  EXPECT_FALSE(Rs_Eventos_Animal.IsNothing());
}

// On the same day the service (the higher code) is the previous event.
TEST_F(ReglasLactancia, OnTheSameDayTheServiceIsThePreviousEvent) {
  Agregar({.rp = "1", .fecha = Hace(160), .cod = 0, .lactancia = true});
  Agregar({.rp = "1", .fecha = Hace(160), .cod = 2});
  EXPECT_TRUE(Aborto_Hoy());
}

// After a calving or abortion that started no lactation, the last lactation
// start before the abortion decides (200 days).
TEST_F(ReglasLactancia, AfterAnEventWithoutMarkTheLastLactationStartDecides) {
  for (auto [inicio, inicia] : {std::pair{250, true}, std::pair{150, false}}) {
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar({.rp = "1", .fecha = Hace(inicio), .cod = 0, .lactancia = true});
    Agregar({.rp = "1", .fecha = Hace(100), .cod = 15});
    EXPECT_EQ(Aborto_Hoy(), inicia) << inicio;
  }
  // No lactation start at all.
  Ejecutar(QStringLiteral("DELETE FROM Eventos"));
  Agregar({.rp = "1", .fecha = Hace(100), .cod = 15});
  EXPECT_TRUE(Aborto_Hoy());
}

// An event whose code is damage (a Null; on a file a text or a number
// beyond the field) is no lactation start, whatever its mark: the last
// start before the abortion is the calving before it.
TEST_F(ReglasLactancia, AnEventWhoseCodeIsDamageIsNoLactationStart) {
  QStringList formas{QStringLiteral("NULL")};
  if (!testing_support::En_Servidor()) formas << QStringLiteral("'abc'") << QStringLiteral("70000");
  for (const QString& forma : formas) {
    SCOPED_TRACE(forma.toStdString());
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar({.rp = "1", .fecha = Hace(250), .cod = 0, .lactancia = true});
    const qint32 danado = Agregar({.rp = "1", .fecha = Hace(150), .cod = 0, .lactancia = true});
    Ejecutar(QStringLiteral("UPDATE Eventos SET Cod_Evento = %1 WHERE N_Evento = ?").arg(forma), {danado});
    Agregar({.rp = "1", .fecha = Hace(100), .cod = 15});
    EXPECT_TRUE(Aborto_Hoy());
  }
}

// The event under test, when stored, is left out by its number.
TEST_F(ReglasLactancia, TheOwnRowIsLeftOut) {
  Agregar({.rp = "1", .fecha = Hace(160), .cod = 2});
  const qint32 propio = Agregar({.rp = "1", .fecha = Hace(10), .cod = 15, .lactancia = true});
  EXPECT_FALSE(Aborto_Hoy());
  EXPECT_TRUE(Aborto_Hoy(propio));
}

TEST_F(ReglasLactancia, PendingEvent) {
  Agregar({.rp = "1", .fecha = Hace(300), .cod = 0, .lactancia = true});
  // A pending service 160 days before, later than every stored one.
  EXPECT_TRUE(Aborto_Hoy(0, 2, Hace(160)));
  EXPECT_FALSE(Aborto_Hoy(0, 2, Hace(151)));
  // A stored event later than the pending one wins.
  Agregar({.rp = "1", .fecha = Hace(100), .cod = 2});
  EXPECT_FALSE(Aborto_Hoy(0, 2, Hace(160)));
  // Only a pending event, nothing stored: it decides.
  Ejecutar(QStringLiteral("DELETE FROM Eventos"));
  EXPECT_FALSE(Aborto_Hoy(0, 2, Hace(100)));
  EXPECT_TRUE(Aborto_Hoy(0, 2, Hace(152)));
  // A stored abortion without mark after the last lactation start (150 days).
  Agregar({.rp = "1", .fecha = Hace(150), .cod = 0, .lactancia = true});
  Agregar({.rp = "1", .fecha = Hace(120), .cod = 15});
  EXPECT_FALSE(Aborto_Hoy());
  // A marked pending abortion after it is the previous event: 110 days.
  EXPECT_FALSE(Aborto_Hoy(0, 15, Hace(110), true));
  // A marked pending event before it: the pending lactation start counts.
  EXPECT_TRUE(Aborto_Hoy(0, 15, Hace(210), true));
}

TEST_F(ReglasLactancia, CalvesToRegister) {
  // Rows: sex 0 to 6; columns: state 4, 1, 5, and 0, 2, 3.
  const int tabla[7][6] = {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 2, 1, 2, 2, 2}, {0, 1, 1, 1, 1, 1},
                           {0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}};
  const int estados[6] = {4, 1, 5, 0, 2, 3};
  for (int sexo = 0; sexo < 7; ++sexo)
    for (int e = 0; e < 6; ++e)
      EXPECT_EQ(CL_Funciones::Cantidad_Crias_A_Registrar(sexo, estados[e]), tabla[sexo][e])
          << sexo << "/" << estados[e];
  EXPECT_EQ(CL_Funciones::Cantidad_Crias_A_Registrar(-1, 2), 0);
  EXPECT_EQ(CL_Funciones::Cantidad_Crias_A_Registrar(5, 99), 1);
}

// With the window 268–298 a service 269 to 297 days before the calving gives
// the sire; 268 or 298 days none, and the zero service date.
TEST_F(ReglasLactancia, SireByTheGestationWindow) {
  Ventana_Gestacion(268, 298);
  for (auto [dias, sire] :
       {std::pair{269, true}, std::pair{268, false}, std::pair{297, true}, std::pair{298, false}}) {
    SCOPED_TRACE(dias);
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar({.rp = "1", .fecha = Hace(400), .cod = 2, .toro = 111});
    const qint32 n = Agregar({.rp = "1", .fecha = Hace(dias), .cod = 2, .toro = 4321});
    const Sire s = Servicio_Del_Parto();
    EXPECT_EQ(s.toro, sire ? 4321 : 0);
    EXPECT_EQ(s.servicio, sire ? FechaVb(Hace(dias)) : vb::Date::Zero());
    if (sire) { EXPECT_EQ(s.evento, n); }
    EXPECT_TRUE(Rs_Eventos_Animal.IsNothing());
  }
}

TEST_F(ReglasLactancia, NoSireWithoutQualifyingService) {
  Ventana_Gestacion(268, 298);
  Sire s = Servicio_Del_Parto();  // no event at all
  EXPECT_EQ(s.toro, 0);
  EXPECT_TRUE(s.servicio.IsZero());
  EXPECT_TRUE(Rs_Eventos_Animal.IsNothing());

  // A calving on the service's day or after it: the service led to that one.
  for (int parto : {280, 200}) {
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar({.rp = "1", .fecha = Hace(280), .cod = 2, .toro = 9});
    const qint32 n = Agregar({.rp = "1", .fecha = Hace(parto), .cod = 0, .lactancia = true});
    EXPECT_EQ(Servicio_Del_Parto().toro, 0) << parto;
    EXPECT_EQ(Servicio_Del_Parto(0, n).toro, 9) << parto;  // unless that calving is left out
  }
  // The only qualifying service left out: the one before it is outside the window.
  Ejecutar(QStringLiteral("DELETE FROM Eventos"));
  Agregar({.rp = "1", .fecha = Hace(350), .cod = 2, .toro = 1});
  const qint32 n = Agregar({.rp = "1", .fecha = Hace(280), .cod = 2, .toro = 2});
  EXPECT_EQ(Servicio_Del_Parto(n).toro, 0);
  // A window without limits gives no sire.
  Ventana_Gestacion(vb::Null(), 298);
  EXPECT_EQ(Servicio_Del_Parto().toro, 0);
}

TEST_F(ReglasLactancia, TheAnimalsEventsAreReleasedAfterAnError) {
  Agregar({.rp = "1", .fecha = Hace(280), .cod = 2, .toro = 2});
  Rs_Tambos = dao::Recordset();
  EXPECT_EQ(testing_support::ErrorOf([] { Servicio_Del_Parto(); }), vb::err::ObjectVariableNotSet);
  EXPECT_TRUE(Rs_Eventos_Animal.IsNothing());
}

// The earliest sale or death of the animal on the current farm, the RP bound
// as a value (a quote in it is just a character).
TEST_F(ReglasLactancia, SaleOrDeath) {
  Animal(QStringLiteral("O'2"));
  Animal(QStringLiteral("3"));
  Tambo(1, 1, 2, QStringLiteral("Otro"));
  Animal(QStringLiteral("1"), prueba_conjuntos::Dia(2020, 1, 1), vb::Null(), -1, 2);
  Agregar({.rp = "1", .fecha = Hace(20), .cod = 16});
  Agregar({.rp = "1", .fecha = Hace(20), .cod = 9});
  Agregar({.rp = "O'2", .fecha = Hace(30), .cod = 16});
  Agregar({.rp = "O'2", .fecha = Hace(10), .cod = 9});
  Agregar({.rp = "3", .fecha = Hace(10), .cod = 4});
  const struct {
    const char* rp;
    bool hay;
    qint32 tipo;
  } casos[] = {{"1", true, 1}, {"O'2", true, 2}, {"3", false, 0}, {"x' OR '1'='1", false, 0}};
  for (const auto& c : casos) {
    QString rp = QString::fromLatin1(c.rp);
    qint32 tipo = 7;
    EXPECT_EQ(CL_Funciones::Tiene_Muerte_O_Venta(rp, tipo), c.hay) << c.rp;
    EXPECT_EQ(tipo, c.tipo) << c.rp;
  }
  // Another farm's events do not count.
  Ejecutar(QStringLiteral("DELETE FROM Eventos WHERE RP = '1'"));
  Ejecutar(
      QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento) "
                     "VALUES (1, 1, 2, '1', '2024-01-01', 9)"));
  QString rp = QStringLiteral("1");
  qint32 tipo = 0;
  EXPECT_FALSE(CL_Funciones::Tiene_Muerte_O_Venta(rp, tipo));
  // An empty RP is the current animal's, and comes back holding it.
  CL_Rutinas::Abrir_Animales(false, false);
  Animal_Actual(QStringLiteral("O'2"));
  rp.clear();
  EXPECT_TRUE(CL_Funciones::Tiene_Muerte_O_Venta(rp, tipo));
  EXPECT_EQ(rp, "O'2");
}

}  // namespace

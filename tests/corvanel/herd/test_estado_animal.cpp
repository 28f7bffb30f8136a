// An animal's state from the event cache as of a fixed today (1 June 2024),
// the texts of its status panel, and sale or death in the cache.

#include "common/util/fechas_texto.h"
#include "corvanel/herd/estado_animal.h"
#include "tests/corvanel/herd/rebano_prueba.h"

namespace {

using prueba_rebano::Ev;
using prueba_rebano::FechaVb;
using prueba_rebano::Hace;

class EstadoAnimal : public prueba_rebano::Rebano {
 protected:
  static void Calcular(QString rp) { CL_Rutinas::Calcular_Estado_Animal_En_Memoria(rp); }
  // The panel of the animal, from its row of Rs_Animales.
  static Textos_Estado_Animal Panel(const QString& rp) {
    Animal_Actual(rp);
    return CL_Funciones::Resumen_Estado_Animal();
  }
  static QString Corta(const QDate& dia) { return Funciones::Fecha_Corta(FechaVb(dia)); }
  static void Esperar_Reinicio_Salvo_Lactancia() {
    EXPECT_EQ(Partos_Animal, 0);
    EXPECT_FALSE(Vendida_O_Muerta_Animal);
    EXPECT_FALSE(Hay_Ultimo_Parto_Animal);
    EXPECT_TRUE(Fecha_Ultimo_Parto_Animal.IsZero());
    EXPECT_EQ(Dias_Lactancia_Animal, -1);
    EXPECT_EQ(Servicios_Animal, 0);
    EXPECT_TRUE(Fecha_Ultimo_Servicio_Animal.IsZero());
    EXPECT_EQ(Toro_Ultimo_Servicio_Animal, 0);
    EXPECT_EQ(Tacto_Animal, 0);
    EXPECT_EQ(Dias_Gestacion_Animal, -1);
    for (qint16 intervalo : {IPP_Animal, IPPs_Animal, IPPc_Animal, IPC_Animal}) EXPECT_EQ(intervalo, -1);
  }
  static bool Vacio(const Textos_Estado_Animal& t) {
    for (const QString* s : {&t.Partos, &t.Ultimo_Parto, &t.Dias_Lactancia, &t.En_Lactancia, &t.IPP, &t.IPPs,
                             &t.IPPc, &t.IPC, &t.Servicios, &t.Ultimo_Servicio, &t.Descartado,
                             &t.Dias_Gestacion, &t.Tacto, &t.Toro, &t.Parto_Probable})
      if (!s->isEmpty()) return false;
    return true;
  }
};

// Without events the age alone decides: 450 days or more is undetermined,
// under that not in milk; the panel stays empty either way.
TEST_F(EstadoAnimal, WithoutEventsTheAgeDecides) {
  const struct {
    int edad;
    qint16 lactancia;
  } casos[] = {{450, -1}, {449, 0}, {5000, -1}, {0, 0}};
  for (const auto& caso : casos) {
    const QString rp = QString::number(caso.edad);
    Animal_De(rp, caso.edad);
  }
  Cargar();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.edad);
    Calcular(QString::number(caso.edad));
    EXPECT_EQ(En_Lactancia_Animal, caso.lactancia);
    Esperar_Reinicio_Salvo_Lactancia();
    EXPECT_TRUE(Vacio(Panel(QString::number(caso.edad))));
  }
}

// With events and no dry-off: in milk from 450 days of age.
TEST_F(EstadoAnimal, WithEventsInMilkFrom450DaysOfAge) {
  for (int edad : {450, 449}) {
    Animal_De(QString::number(edad), edad);
    Agregar({.rp = QString::number(edad), .fecha = Hace(10), .cod = 3});
  }
  Cargar();
  Calcular(QStringLiteral("450"));
  EXPECT_EQ(En_Lactancia_Animal, 1);
  EXPECT_EQ(Dias_Lactancia_Animal, -1);
  const Textos_Estado_Animal t = Panel(QStringLiteral("450"));
  EXPECT_EQ(t.En_Lactancia, "En Lactancia");
  EXPECT_EQ(t.Dias_Lactancia, QString::fromUtf8("Días Lact.: Desc."));
  Calcular(QStringLiteral("449"));
  EXPECT_EQ(En_Lactancia_Animal, 0);
  EXPECT_EQ(Panel(QStringLiteral("449")).En_Lactancia, "Seca");
}

TEST_F(EstadoAnimal, CalvingsAtRegistrationAddToLaterLactations) {
  Animal_De(QStringLiteral("1"), 2000);
  Agregar({.rp = "1", .fecha = Hace(900), .cod = 100, .c1 = -1, .partos = 2});
  Agregar({.rp = "1", .fecha = Hace(100), .cod = 0, .lactancia = true});
  Cargar();
  Calcular(QStringLiteral("1"));
  EXPECT_EQ(Partos_Animal, 3);
  EXPECT_TRUE(Hay_Ultimo_Parto_Animal);
  EXPECT_EQ(Fecha_Ultimo_Parto_Animal, FechaVb(Hace(100)));
  EXPECT_EQ(Dias_Lactancia_Animal, 100);
  EXPECT_EQ(IPP_Animal, -2);
  const Textos_Estado_Animal t = Panel(QStringLiteral("1"));
  EXPECT_EQ(t.Partos, "Partos: 3");
  EXPECT_EQ(t.Ultimo_Parto, QString::fromUtf8("Último parto: ") + Corta(Hace(100)));
  EXPECT_EQ(t.Dias_Lactancia, QString::fromUtf8("Días Lact.: 100"));
  EXPECT_EQ(t.IPP, "IPP: No calc.");
}

TEST_F(EstadoAnimal, DryOffCountsOnlyAfterTheLastLactationStart) {
  Animal_De(QStringLiteral("1"), 2000);
  Agregar({.rp = "1", .fecha = Hace(300), .cod = 0, .lactancia = true});
  Agregar({.rp = "1", .fecha = Hace(20), .cod = 4});
  Animal_De(QStringLiteral("2"), 2000);
  Agregar({.rp = "2", .fecha = Hace(300), .cod = 4});
  Agregar({.rp = "2", .fecha = Hace(50), .cod = 0, .lactancia = true});
  Cargar();

  Calcular(QStringLiteral("1"));
  EXPECT_EQ(Dias_Lactancia_Animal, -2);
  EXPECT_EQ(En_Lactancia_Animal, 0);
  const Textos_Estado_Animal seca = Panel(QStringLiteral("1"));
  EXPECT_EQ(seca.En_Lactancia, "Seca");
  EXPECT_EQ(seca.Dias_Lactancia, "Seca");

  Calcular(QStringLiteral("2"));
  EXPECT_EQ(Dias_Lactancia_Animal, 50);
  EXPECT_EQ(En_Lactancia_Animal, 1);
}

// The interval between the last two lactation starts, and its text from 2 days on.
TEST_F(EstadoAnimal, IntervalBetweenTheLastTwoLactationStarts) {
  const struct {
    int dias;  // between the two starts; 0: a single one
    qint16 ipp;
    const char* texto;
  } casos[] = {{400, 400, "IPP: 400"}, {0, -2, "IPP: No calc."}, {1, 1, "IPP: No calc."}, {2, 2, "IPP: 2"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.dias);
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    Animal_De(QStringLiteral("1"), 3000);
    if (caso.dias > 0) Agregar({.rp = "1", .fecha = Hace(30 + caso.dias), .cod = 0, .lactancia = true});
    // An abortion that starts a lactation counts as a start too.
    Agregar({.rp = "1", .fecha = Hace(30), .cod = 15, .lactancia = true});
    Cargar();
    Calcular(QStringLiteral("1"));
    EXPECT_EQ(IPP_Animal, caso.ipp);
    EXPECT_EQ(Panel(QStringLiteral("1")).IPP, QString::fromLatin1(caso.texto));
  }
}

// A pregnancy diagnosis after a service 100 days ago; a later abortion
// (which here starts no lactation) undoes it.
TEST_F(EstadoAnimal, PregnancyDiagnosisAndALaterAbortion) {
  Cargar_Catalogos();
  Animal_De(QStringLiteral("1"), 2000);
  Agregar({.rp = "1", .fecha = Hace(200), .cod = 0, .lactancia = true});
  Agregar({.rp = "1", .fecha = Hace(160), .cod = 3});
  Agregar({.rp = "1", .fecha = Hace(130), .cod = 2, .toro = 555});
  Agregar({.rp = "1", .fecha = Hace(100), .cod = 2, .toro = 12345});
  Agregar({.rp = "1", .fecha = Hace(60), .cod = 5, .c1 = 4});
  Cargar();
  Calcular(QStringLiteral("1"));
  EXPECT_EQ(Tacto_Animal, 4);
  EXPECT_EQ(Servicios_Animal, 2);
  EXPECT_EQ(Dias_Gestacion_Animal, 100);
  EXPECT_EQ(Toro_Ultimo_Servicio_Animal, 12345);
  EXPECT_EQ(IPPs_Animal, 70);
  EXPECT_EQ(IPPc_Animal, 40);
  EXPECT_EQ(IPC_Animal, 100);
  Textos_Estado_Animal t = Panel(QStringLiteral("1"));
  EXPECT_EQ(t.Tacto, QString::fromUtf8("* Preñada"));
  EXPECT_EQ(t.Dias_Gestacion, QString::fromUtf8("Días Gest.: 100"));
  EXPECT_EQ(t.Parto_Probable, QStringLiteral("Parto prob.: ") + Corta(Hace(100).addDays(280)));
  EXPECT_EQ(t.Toro, "Toro: 12345");
  EXPECT_EQ(t.Servicios, "Servicios: 2");
  EXPECT_EQ(t.Ultimo_Servicio, QString::fromUtf8("Último Serv.: ") + Corta(Hace(100)));
  EXPECT_EQ(t.IPPs, "IPPs: 70");
  EXPECT_EQ(t.IPPc, "IPPc: 40");
  EXPECT_EQ(t.IPC, "IPC: 100");

  Agregar({.rp = "1", .fecha = Hace(10), .cod = 15});
  Cargar();
  Calcular(QStringLiteral("1"));
  EXPECT_EQ(Tacto_Animal, -1);
  EXPECT_EQ(Dias_Gestacion_Animal, -1);
  t = Panel(QStringLiteral("1"));
  EXPECT_TRUE(t.Tacto.isEmpty());
  EXPECT_EQ(t.Dias_Gestacion, QString::fromUtf8("Días Gest.: No calc."));
  EXPECT_EQ(t.Parto_Probable, "Parto prob.: Sin inf.");
  EXPECT_TRUE(t.Toro.isEmpty());
  EXPECT_EQ(t.IPC, "IPC: No calc.");
}

TEST_F(EstadoAnimal, DiagnosisCodesOutsideOneToFiveAreIgnored) {
  Animal_De(QStringLiteral("1"), 2000);
  Agregar({.rp = "1", .fecha = Hace(60), .cod = 5, .c1 = 1});
  Agregar({.rp = "1", .fecha = Hace(30), .cod = 5, .c1 = 8});
  Agregar({.rp = "1", .fecha = Hace(20), .cod = 5, .c1 = 0});
  Cargar();
  Calcular(QStringLiteral("1"));
  EXPECT_EQ(Tacto_Animal, 1);
}

// A pregnancy diagnosis with no service since the last lactation start has
// no probable calving (so "Sin inf." unless the animal was born on the farm)
// and no bull.
TEST_F(EstadoAnimal, PregnancyWithoutServiceHasNoProbableCalvingNorBull) {
  Cargar_Catalogos();
  Animal_De(QStringLiteral("1"), 2000);
  Animal_De(QStringLiteral("2"), 2000, 7);
  for (const char* rp : {"1", "2"}) {
    Agregar({.rp = rp, .fecha = Hace(300), .cod = 2, .toro = 999});
    Agregar({.rp = rp, .fecha = Hace(200), .cod = 0, .lactancia = true});
    Agregar({.rp = rp, .fecha = Hace(50), .cod = 5, .c1 = 5});
  }
  Cargar();
  Calcular(QStringLiteral("1"));
  EXPECT_EQ(Tacto_Animal, 5);
  EXPECT_TRUE(Fecha_Ultimo_Servicio_Animal.IsZero());
  EXPECT_EQ(Toro_Ultimo_Servicio_Animal, 0);
  EXPECT_EQ(IPPs_Animal, -2);
  Textos_Estado_Animal t = Panel(QStringLiteral("1"));
  EXPECT_EQ(t.Dias_Gestacion, QString::fromUtf8("Días Gest.: No calc."));
  EXPECT_EQ(t.Parto_Probable, "Parto prob.: Sin inf.");
  EXPECT_EQ(t.Ultimo_Servicio, QString::fromUtf8("Último Serv.: Sin inf."));
  EXPECT_TRUE(t.Toro.isEmpty());
  EXPECT_EQ(t.Servicios, "Servicios: 0");
  // Born on the farm: nothing instead of "Sin inf.".
  t = Panel(QStringLiteral("2"));
  EXPECT_TRUE(t.Parto_Probable.isEmpty());
  EXPECT_TRUE(t.Ultimo_Servicio.isEmpty());
  EXPECT_TRUE(t.Toro.isEmpty());
}

TEST_F(EstadoAnimal, WithoutLactationStartIntervalsAreNotComputed) {
  Animal_De(QStringLiteral("1"), 2000);
  Agregar({.rp = "1", .fecha = Hace(90), .cod = 3});
  Agregar({.rp = "1", .fecha = Hace(80), .cod = 2, .toro = 1});
  Cargar();
  Calcular(QStringLiteral("1"));
  EXPECT_EQ(Servicios_Animal, 1);
  EXPECT_EQ(IPPs_Animal, -1);
  EXPECT_EQ(IPPc_Animal, -2);
  EXPECT_EQ(IPP_Animal, -1);
  const Textos_Estado_Animal t = Panel(QStringLiteral("1"));
  EXPECT_EQ(t.Ultimo_Parto, QString::fromUtf8("Último parto: Sin inf."));
  EXPECT_EQ(t.IPPs, "IPPs: No calc.");
  EXPECT_EQ(t.IPPc, "IPPc: No calc.");
  EXPECT_EQ(t.IPP, "IPP: No calc.");
}

// A sold or dead animal shows its calvings and "Descartado" only.
TEST_F(EstadoAnimal, SoldOrDeadShowsCalvingsAndDescartadoOnly) {
  Animal_De(QStringLiteral("1"), 2000);
  Agregar({.rp = "1", .fecha = Hace(300), .cod = 0, .lactancia = true});
  Agregar({.rp = "1", .fecha = Hace(20), .cod = 9});
  Cargar();
  Calcular(QStringLiteral("1"));
  EXPECT_TRUE(Vendida_O_Muerta_Animal);
  EXPECT_EQ(En_Lactancia_Animal, 1);
  Textos_Estado_Animal t = Panel(QStringLiteral("1"));
  EXPECT_EQ(t.Partos, "Partos: 1");
  EXPECT_EQ(t.Descartado, "Descartado");
  t.Partos.clear();
  t.Descartado.clear();
  EXPECT_TRUE(Vacio(t));
}

// The second animal's intervals, last service and bull never come from the first.
TEST_F(EstadoAnimal, TwoAnimalsInARowDoNotMix) {
  Animal_De(QStringLiteral("1"), 2000);
  Agregar({.rp = "1", .fecha = Hace(400), .cod = 0, .lactancia = true});
  Agregar({.rp = "1", .fecha = Hace(200), .cod = 0, .lactancia = true});
  Agregar({.rp = "1", .fecha = Hace(150), .cod = 2, .toro = 77});
  Agregar({.rp = "1", .fecha = Hace(100), .cod = 5, .c1 = 4});
  Animal_De(QStringLiteral("2"), 2000);
  Agregar({.rp = "2", .fecha = Hace(10), .cod = 3});
  Cargar();
  Calcular(QStringLiteral("1"));
  ASSERT_EQ(Toro_Ultimo_Servicio_Animal, 77);
  Calcular(QStringLiteral("2"));
  EXPECT_EQ(En_Lactancia_Animal, 1);
  EXPECT_EQ(Partos_Animal, 0);
  EXPECT_FALSE(Hay_Ultimo_Parto_Animal);
  EXPECT_EQ(Servicios_Animal, 0);
  EXPECT_TRUE(Fecha_Ultimo_Servicio_Animal.IsZero());
  EXPECT_EQ(Toro_Ultimo_Servicio_Animal, 0);
  EXPECT_EQ(Tacto_Animal, 0);
  EXPECT_EQ(Dias_Gestacion_Animal, -1);
  EXPECT_EQ(IPP_Animal, -1);
  EXPECT_EQ(IPC_Animal, -1);
  // No service since the last lactation start: not computed.
  EXPECT_EQ(IPPs_Animal, -2);
  EXPECT_EQ(IPPc_Animal, -2);
}

// An RP the cache lacks is computed as an animal without events, never as
// the animal the cache stood on.
TEST_F(EstadoAnimal, AnRPNotCachedIsAnAnimalWithoutEvents) {
  Animal_De(QStringLiteral("1"), 2000);
  Agregar({.rp = "1", .fecha = Hace(10), .cod = 9});
  Cargar();
  Calcular(QStringLiteral("1"));
  ASSERT_TRUE(Vendida_O_Muerta_Animal);
  Calcular(QStringLiteral("99"));
  Esperar_Reinicio_Salvo_Lactancia();
  EXPECT_EQ(En_Lactancia_Animal, -1);
  QString rp = QStringLiteral("99");
  qint32 tipo = 5;
  EXPECT_FALSE(CL_Funciones::Tiene_Muerte_O_Venta_En_Memoria(rp, tipo));
  EXPECT_EQ(tipo, 0);
}

// An empty RP stands for the current animal of Rs_Animales, and comes back
// holding its RP.
TEST_F(EstadoAnimal, AnEmptyRPIsTheCurrentAnimal) {
  Animal_De(QStringLiteral("1"), 2000);
  Animal_De(QStringLiteral("2"), 2000);
  Agregar({.rp = "2", .fecha = Hace(10), .cod = 16});
  Cargar();
  Animal_Actual(QStringLiteral("2"));
  QString rp;
  CL_Rutinas::Calcular_Estado_Animal_En_Memoria(rp);
  EXPECT_EQ(rp, "2");
  EXPECT_TRUE(Vendida_O_Muerta_Animal);
  rp.clear();
  qint32 tipo = 0;
  EXPECT_TRUE(CL_Funciones::Tiene_Muerte_O_Venta_En_Memoria(rp, tipo));
  EXPECT_EQ(rp, "2");
  EXPECT_EQ(tipo, 2);
}

// The first sale or death in date order decides.
TEST_F(EstadoAnimal, TheFirstSaleOrDeathDecides) {
  const struct {
    int primero, segundo;
    qint32 tipo;
  } casos[] = {{9, 16, 1}, {16, 9, 2}};
  for (const auto& caso : casos) {
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    Animal_De(QStringLiteral("1"), 2000);
    Agregar({.rp = "1", .fecha = Hace(30), .cod = 3});
    Agregar({.rp = "1", .fecha = Hace(20), .cod = caso.primero});
    Agregar({.rp = "1", .fecha = Hace(10), .cod = caso.segundo});
    Cargar();
    QString rp = QStringLiteral("1");
    qint32 tipo = 0;
    EXPECT_TRUE(CL_Funciones::Tiene_Muerte_O_Venta_En_Memoria(rp, tipo));
    EXPECT_EQ(tipo, caso.tipo);
  }
}

// A day count beyond 16 bits, as the state holds it, stays at the bound: a
// calving long ago, or one stored without its date (the zero date), never
// stops the animal being shown.
TEST_F(EstadoAnimal, DayCountsBeyond16BitsStayAtTheBound) {
  const std::pair<const char*, QDate> partos[] = {{"1", QDate(1900, 1, 1)}, {"2", QDate(1899, 12, 30)}};
  for (const auto& [rp, fecha] : partos) {
    Animal_De(QString::fromLatin1(rp), 2000);
    Agregar({.rp = QString::fromLatin1(rp), .fecha = fecha, .cod = 0, .lactancia = true});
  }
  Cargar();
  for (const auto& [rp, fecha] : partos) {
    SCOPED_TRACE(rp);
    Calcular(QString::fromLatin1(rp));
    EXPECT_EQ(Dias_Lactancia_Animal, 32767);
  }
}

}  // namespace

// The animal list of the event cache: its views, its order by the RP sort
// key, and the search of an RP in it.

#include "corvanel/herd/conjuntos_rodeo.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace {

using prueba_conjuntos::Conjuntos;

class ListadoAnimales : public Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Tambo_Corriente();
  }
  // Caches the animals (in the database's RP order) and builds the list.
  static void Cachear(const QStringList& rps, qint16 vista = 0) {
    Animales(rps);
    CL_Rutinas::Abrir_Animales(true, true);
    Vista_Listado_Animales = vista;
    CL_Rutinas::Armar_Listado_Animales();
  }
};

TEST_F(ListadoAnimales, OrdenPorNumeroLetraYLargo) {
  const struct {
    QStringList rps;
    QStringList orden;
  } casos[] = {
      {{"A12", "12", "B5", "012", "5"}, {"5", "B5", "12", "012", "A12"}},
      {{"9", "10", "100", "A5", "5", "05"}, {"5", "05", "A5", "9", "10", "100"}},
  };
  for (const auto& caso : casos) {
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    Cachear(caso.rps);
    EXPECT_EQ(Listado(Cantidad_Animales_En_Memoria), caso.orden);
    EXPECT_EQ(Listado_Animales(Tabla_Listado_Animales::kFila_Clave, 0),
              CL_Funciones::Clave_Orden_RP(caso.orden.first()));
    // The search finds each RP at its place in that order.
    for (qsizetype i = 0; i < caso.orden.size(); ++i) {
      CL_Rutinas::Buscar_Animal_En_Listado(caso.orden[i]);
      EXPECT_EQ(Indice_Listado_Animales, i) << caso.orden[i].toStdString();
    }
  }
}

// Equal keys keep the cache order: the cache holds 1B before 1A when the
// animals come in that order.
TEST_F(ListadoAnimales, ClavesIgualesConservanElOrdenDeLaCache) {
  Cachear({"1A", "1B"});
  ASSERT_EQ(CL_Funciones::Clave_Orden_RP("1A"), CL_Funciones::Clave_Orden_RP("1B"));
  EXPECT_EQ(Listado(2), (QStringList{"1A", "1B"}));
  std::swap(Animales_En_Memoria[0], Animales_En_Memoria[1]);
  CL_Rutinas::Armar_Listado_Animales();
  EXPECT_EQ(Listado(2), (QStringList{"1B", "1A"}));
}

TEST_F(ListadoAnimales, SinAnimalesNoHayNadaListado) {
  Cachear({}, 1);
  EXPECT_EQ(Cantidad_Listado_Sin_Bajas, 0);
  EXPECT_EQ(Cantidad_Listado_En_Lactancia, 0);
  EXPECT_EQ(Listado_Animales.Columnas(), 0);
  CL_Rutinas::Buscar_Animal_En_Listado(QString());
  EXPECT_EQ(Indice_Listado_Animales, -1);
}

// Views 1 and 2 list what the animal state says of each animal; an RP not in
// the view is not found even though it is cached.
TEST_F(ListadoAnimales, VistasSinBajasYEnLactancia) {
  CL_Rutinas::Gancho_Tiene_Muerte_O_Venta_En_Memoria = [](const QString& rp) { return rp == "2"; };
  CL_Rutinas::Gancho_En_Lactancia_En_Memoria = [](const QString& rp) { return rp != "3"; };
  Cachear({"3", "2", "10"}, 1);
  EXPECT_EQ(Cantidad_Listado_Sin_Bajas, 2);
  EXPECT_EQ(Cantidad_Listado_En_Lactancia, 0);
  EXPECT_EQ(Listado(2), (QStringList{"3", "10"}));
  EXPECT_TRUE(Listado_Animales(Tabla_Listado_Animales::kFila_RP, 2).isEmpty());
  CL_Rutinas::Buscar_Animal_En_Listado(QStringLiteral("2"));
  EXPECT_EQ(Indice_Listado_Animales, -1);

  Vista_Listado_Animales = 2;
  CL_Rutinas::Armar_Listado_Animales();
  EXPECT_EQ(Cantidad_Listado_Sin_Bajas, 0);
  EXPECT_EQ(Cantidad_Listado_En_Lactancia, 2);
  EXPECT_EQ(Listado(2), (QStringList{"2", "10"}));

  Vista_Listado_Animales = 0;
  CL_Rutinas::Armar_Listado_Animales();
  EXPECT_EQ(Listado(3), (QStringList{"2", "3", "10"}));
  EXPECT_EQ(Cantidad_Listado_En_Lactancia, 0);
}

TEST_F(ListadoAnimales, OtraVistaOVistaSinCalculoNoListaNada) {
  Cachear({"1", "2"}, 7);
  EXPECT_TRUE(Listado_Animales(Tabla_Listado_Animales::kFila_RP, 0).isEmpty());
  CL_Rutinas::Buscar_Animal_En_Listado(QStringLiteral("1"));
  EXPECT_EQ(Indice_Listado_Animales, -1);
  for (qint16 vista : {1, 2}) {
    Vista_Listado_Animales = vista;
    CL_Rutinas::Armar_Listado_Animales();
    EXPECT_TRUE(Listado_Animales(Tabla_Listado_Animales::kFila_RP, 0).isEmpty()) << vista;
  }
}

TEST_F(ListadoAnimales, FueraDeLaTablaEsElError9) {
  Cachear({"1"});
  for (auto [fila, columna] : {std::pair{0, 1}, std::pair{2, 0}, std::pair{0, -1}})
    EXPECT_EQ(testing_support::ErrorOf([&] { (void)Listado_Animales(fila, columna); }), vb::err::SubscriptOutOfRange);
}

}  // namespace

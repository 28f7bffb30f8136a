// The animal list of the event cache: its views, its order by the RP sort
// key, and the search of an RP in it.

#include "tests/corvanel/herd/rebano_prueba.h"

namespace {

using prueba_rebano::Ev;
using prueba_rebano::Hace;

class ListadoAnimales : public prueba_rebano::Rebano {
 protected:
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

// View 1 leaves out the animals with a sale or death at any date; view 2
// lists those in milk (a sold one too) and those of 450 days or more without
// events, and leaves out one dried off after its last lactation start and a
// young one. An RP not in the view is not found even though it is cached.
TEST_F(ListadoAnimales, VistasSinBajasYEnLactancia) {
  Animal_De(QStringLiteral("3"), 2000);   // no event
  Animal_De(QStringLiteral("2"), 2000);   // sold in milk
  Animal_De(QStringLiteral("10"), 2000);  // dried off
  Animal_De(QStringLiteral("4"), 100);    // young, no event
  Agregar({.rp = "2", .fecha = Hace(200), .cod = 0, .lactancia = true});
  Agregar({.rp = "2", .fecha = Hace(3000), .cod = 9});
  Agregar({.rp = "10", .fecha = Hace(300), .cod = 0, .lactancia = true});
  Agregar({.rp = "10", .fecha = Hace(30), .cod = 4});
  Vista_Listado_Animales = 1;
  Cargar();
  EXPECT_EQ(Cantidad_Listado_Sin_Bajas, 3);
  EXPECT_EQ(Cantidad_Listado_En_Lactancia, 0);
  EXPECT_EQ(Listado(3), (QStringList{"3", "4", "10"}));
  EXPECT_TRUE(Listado_Animales(Tabla_Listado_Animales::kFila_RP, 3).isEmpty());
  CL_Rutinas::Buscar_Animal_En_Listado(QStringLiteral("2"));
  EXPECT_EQ(Indice_Listado_Animales, -1);

  Vista_Listado_Animales = 2;
  CL_Rutinas::Armar_Listado_Animales();
  EXPECT_EQ(Cantidad_Listado_Sin_Bajas, 0);
  EXPECT_EQ(Cantidad_Listado_En_Lactancia, 2);
  EXPECT_EQ(Listado(2), (QStringList{"2", "3"}));

  Vista_Listado_Animales = 0;
  CL_Rutinas::Armar_Listado_Animales();
  EXPECT_EQ(Listado(4), (QStringList{"2", "3", "4", "10"}));
  EXPECT_EQ(Cantidad_Listado_En_Lactancia, 0);
}

TEST_F(ListadoAnimales, OtraVistaNoListaNada) {
  Cachear({"1", "2"}, 7);
  EXPECT_TRUE(Listado_Animales(Tabla_Listado_Animales::kFila_RP, 0).isEmpty());
  CL_Rutinas::Buscar_Animal_En_Listado(QStringLiteral("1"));
  EXPECT_EQ(Indice_Listado_Animales, -1);
}

TEST_F(ListadoAnimales, FueraDeLaTablaEsElError9) {
  Cachear({"1"});
  for (auto [fila, columna] : {std::pair{0, 1}, std::pair{2, 0}, std::pair{0, -1}})
    EXPECT_EQ(testing_support::ErrorOf([&] { (void)Listado_Animales(fila, columna); }), vb::err::SubscriptOutOfRange);
}

}  // namespace

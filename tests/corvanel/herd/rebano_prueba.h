#pragma once
// What the tests of the herd rules share: the shared result sets' fixture
// with farm 1 of producer 1 of entity 1 current, today fixed at 1 June 2024,
// the built-in code tables in the catalogues, and events stored with every
// field a test names.

#include <QDate>

#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace prueba_rebano {

inline const QDate kHoy(2024, 6, 1);

inline vb::Date FechaVb(const QDate& dia) {
  return vb::Date::FromQDate(dia);
}
inline QVariant Valor(const QDate& dia) {
  return QVariant::fromValue(FechaVb(dia));
}
// The day `dias` days before today.
inline QDate Hace(int dias) {
  return kHoy.addDays(-dias);
}

// One event row; fields not named take these values.
struct Ev {
  QString rp;
  QDate fecha = kHoy;
  int cod = 2;
  int c1 = 0;
  int c2 = 0;
  int c3 = 0;
  int c4 = 0;
  qint32 toro = 0;
  bool lactancia = false;
  int partos = 0;
  QVariant cria = vb::Null();
  QVariant cria2 = vb::Null();
  QVariant inseminador = vb::Null();
};

class Rebano : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Tambo_Corriente();
  }

  // The built-in code tables and event types in the catalogues.
  static void Cargar_Catalogos() {
    CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
    CL_Rutinas::Cargar_Tipos_Evento();
  }

  // Stores the event and gives its N_Evento.
  static qint32 Agregar(const Ev& e) {
    Ejecutar(
        QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                       "Codigo1, Codigo2, Codigo3, Codigo4, Codigo5, Codigo_Comentario, HBA_Toro, RP_Cria, "
                       "RP_Cria_2, N_Partos, N_Inseminador, IniciaNuevaLactancia) "
                       "VALUES (1, 1, 1, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?)"),
        {e.rp, Valor(e.fecha), e.cod, e.c1, e.c2, e.c3, e.c4, e.toro, e.cria, e.cria2, e.partos,
         e.inseminador, e.lactancia});
    return static_cast<qint32>(Base_Datos.LastInsertId());
  }
  // An animal born `edad` days before today.
  static void Animal_De(const QString& rp, int edad, const QVariant& eventoAlta = -1) {
    Animal(rp, Valor(Hace(edad)), vb::Null(), eventoAlta);
  }
  // Loads the cache from the stored animals and events.
  static void Cargar() {
    CL_Rutinas::Abrir_Animales(true, true);
    CL_Rutinas::Abrir_Eventos(true, true);
  }
  // Puts Rs_Animales on the animal.
  static void Animal_Actual(const QString& rp) {
    Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {rp});
    ASSERT_FALSE(Rs_Animales.NoMatch()) << rp.toStdString();
  }

 private:
  testing_support::FixedClock reloj_{FechaVb(kHoy)};
};

}  // namespace prueba_rebano

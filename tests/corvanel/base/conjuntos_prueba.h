#pragma once
// What the tests of the shared result sets, the look-up lists and the event
// cache share: a working database made from the blank template and opened
// into Base_Datos, rows of the organisation, animals and events put in with
// a few calls, and every shared value put back afterwards.

#include <QCoreApplication>
#include <QWidget>
#include <functional>

#include "common/controls/carga_con_progreso.h"
#include "common/platform/vb_variant.h"
#include "common/util/cl_funciones.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/listado_animales.h"
#include "tests/corvanel/base/base_prueba.h"

namespace prueba_conjuntos {

inline QVariant Dia(int anio, int mes, int dia) { return QVariant::fromValue(vb::Date::FromQDate(QDate(anio, mes, dia))); }

// One event row; what is not given stays as the table's default.
struct Evento {
  QString rp;
  QVariant fecha = QVariant();  // none: 1 January 2023
  int cod = 2;
  QVariant rpCria = vb::Null();
  QVariant responsable = vb::Null();
  QVariant inseminador = vb::Null();
  bool iniciaLactancia = false;
};

// What the event cache holds and the animal list it makes, one line per
// animal (its record, then every field of each of its events), then the
// list: two caches that give the same lines read the same.
inline QStringList Volcado_Memoria() {
  QStringList lineas;
  for (qint32 i = 0; i < Cantidad_Animales_En_Memoria; ++i) {
    const Animal_En_Memoria& a = Animales_En_Memoria[static_cast<size_t>(i)];
    QString linea = QStringLiteral("%1 %2 %3 %4 %5:")
                        .arg(a.RP)
                        .arg(a.Fecha_Nacimiento.serial)
                        .arg(a.Origen)
                        .arg(a.Alta_Por_Parto)
                        .arg(a.Cantidad_Eventos);
    for (const Evento_En_Memoria& e : a.Eventos)
      linea += QStringLiteral(" [%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16 %17]")
                   .arg(e.Fecha_Evento.serial)
                   .arg(e.Cod_Evento)
                   .arg(e.Codigo1)
                   .arg(e.Codigo2)
                   .arg(e.Codigo3)
                   .arg(e.Codigo4)
                   .arg(e.Codigo5)
                   .arg(e.HBA_Toro)
                   .arg(e.N_Responsable)
                   .arg(e.Codigo_Comentario)
                   .arg(Texto_RP_Cria(e.RP_Cria).toUtf8().toHex(), Texto_RP_Cria(e.RP_Cria_2).toUtf8().toHex())
                   .arg(e.N_Partos)
                   .arg(e.IniciaNuevaLactancia)
                   .arg(e.N_Inseminador)
                   .arg(e.N_Evento);
    lineas << linea;
  }
  QString listado = QStringLiteral("listado %1 %2:").arg(Cantidad_Listado_Sin_Bajas).arg(Cantidad_Listado_En_Lactancia);
  for (qint32 i = 0; i < Listado_Animales.Columnas(); ++i)
    listado += u' ' + Listado_Animales(Tabla_Listado_Animales::kFila_RP, i);
  return lineas << listado;
}

// Counts the times a window of that name is shown.
class Ventanas_Mostradas : public QObject {
 public:
  explicit Ventanas_Mostradas(QString nombre) : nombre_(std::move(nombre)) { qApp->installEventFilter(this); }
  ~Ventanas_Mostradas() override { qApp->removeEventFilter(this); }
  int veces = 0;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::Show && objeto->isWidgetType() && objeto->objectName() == nombre_) ++veces;
    return false;
  }

 private:
  QString nombre_;
};

class Conjuntos : public prueba_bases::BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    CL_Rutinas::Abrir_Bases();
  }

  void TearDown() override {
    CL_Rutinas::Soltar_Conjuntos();
    // The flags say what the result sets held: with the sets gone, none holds a row.
    for (bool* hay : {&Hay_Entidades, &Hay_Productores, &Hay_Tambos, &Hay_Termos, &Hay_Stock_Semen,
                      &Hay_Compras_Semen, &Hay_Responsables, &Hay_Inseminadores, &Hay_Toros_Servicio_Natural,
                      &Hay_Animales, &Hay_Eventos, &Hay_Eventos_Animal, &Hay_Controles, &Hay_Produccion_Control,
                      &Hay_Circuitos, &Hay_Laboratoristas, &Hay_Inspectores, &Hay_Toros})
      *hay = false;
    Usar_Programa_Para = 1;
    Nombre_Tambo_Corriente.clear();
    Vector_Origenes.assign(1, Origen_Animal{});
    CL_Rutinas::Tambo_Animales_En_Memoria.clear();
    CL_Rutinas::Tambo_Eventos_En_Memoria.clear();
    CL_Rutinas::Vaciar_Animales_En_Memoria();
    Carga_Con_Aviso = false;
    Vista_Listado_Animales = 0;
    Listado_Animales.Recrear(0);
    controls::Carga_Con_Progreso::Intervalo_Ceder_Ms = 10;
    BaseTrabajo::TearDown();
  }

  static void Ejecutar(const QString& sql, const QVariantList& valores = {}) { Base_Datos.Execute(sql, valores); }

  static void Entidad(int e, const QString& nombre, const QString& provincia = {}, const QString& localidad = {}) {
    Ejecutar(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent, Provincia_Ent, Localidad_Ent) VALUES (?, ?, ?, ?)"),
             {e, nombre, provincia, localidad});
  }
  static void Productor(int e, int p, const QString& nombre, const QString& provincia = {}, const QString& localidad = {}) {
    Ejecutar(QStringLiteral("INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod, Provincia_Prod, "
                            "Localidad_Prod) VALUES (?, ?, ?, ?, ?)"),
             {e, p, nombre, provincia, localidad});
  }
  static void Tambo(int e, int p, int t, const QString& nombre, const QString& provincia = {},
                    const QString& localidad = {}) {
    Ejecutar(QStringLiteral("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est, Provincia_Tambo, "
                            "Localidad_Tambo) VALUES (?, ?, ?, ?, ?, ?)"),
             {e, p, t, nombre, provincia, localidad});
  }
  // Entity 1, producer 1, farm 1, made current.
  static void Tambo_Corriente() {
    Entidad(1, QStringLiteral("Entidad"));
    Productor(1, 1, QStringLiteral("Productor"));
    Tambo(1, 1, 1, QStringLiteral("El Tambo"));
    Contexto(1, 1, 1);
  }
  // The shared result sets of the organisation: entities, producers, farms.
  static void Abrir_Organizacion() {
    CL_Rutinas::Abrir_Entidades();
    CL_Rutinas::Abrir_Productores();
    CL_Rutinas::Abrir_Tambos();
  }
  static void Contexto(int e, int p, int t) {
    N_Entidad_Corriente = e;
    N_Productor_Corriente = p;
    N_Tambo_Corriente = t;
  }

  static void Animal(const QString& rp, const QVariant& nacimiento = Dia(2020, 1, 1), const QVariant& origen = vb::Null(),
                     const QVariant& eventoAlta = -1, int t = 1) {
    Ejecutar(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, Cod_Origen, "
                            "N_Evento_Alta) VALUES (1, 1, ?, ?, ?, ?, ?)"),
             {t, rp, nacimiento, origen, eventoAlta});
  }
  static void Animales(const QStringList& rps) {
    for (const QString& rp : rps) Animal(rp);
  }
  static void Agregar_Evento(const Evento& e, int t = 1) {
    Ejecutar(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                            "Codigo1, Codigo2, Codigo3, Codigo4, Codigo5, Codigo_Comentario, HBA_Toro, RP_Cria, N_Partos, "
                            "N_Responsable, N_Inseminador, IniciaNuevaLactancia) "
                            "VALUES (1, 1, ?, ?, ?, ?, 1, 2, 3, 4, 5, 6, 1234, ?, 0, ?, ?, ?)"),
             {t, e.rp, e.fecha.isValid() ? e.fecha : Dia(2023, 1, 1), e.cod, e.rpCria, e.responsable, e.inseminador,
              e.iniciaLactancia});
  }
  // `cuantos` events spread over the animals, in one transaction.
  static void Eventos_Repartidos(const QStringList& rps, int cuantos, int t = 1) {
    Base_Datos.BeginTrans();
    for (int i = 0; i < cuantos; ++i)
      Agregar_Evento({rps[i % rps.size()], QVariant::fromValue(vb::Date::FromQDate(QDate(2020, 1, 1).addDays(i)))}, t);
    Base_Datos.CommitTrans();
  }

  // Another computer's writes, in one transaction: on a server through a
  // session of its own, whose notices name its rows (waited for until
  // they are read); on a file, which no other computer shares, through the
  // program's own connection, whose writes name their rows too.
  static void Escribir_Como_Otro(const QStringList& sentencias) {
    if (prueba_bases::Base_Servidor_Actual) {
      const quint64 antes = Base_Datos.ChangeCount();
      testing_support::Sesion_Aparte otro(prueba_bases::Base_Servidor_Actual->Servidor());
      ASSERT_TRUE(otro.Ejecutar(QStringLiteral("BEGIN; ") + sentencias.join(QStringLiteral("; ")) +
                                QStringLiteral("; COMMIT")));
      ASSERT_TRUE(testing_support::WaitUntil([&] {
        return Base_Datos.MayHaveChanged(QStringLiteral("Eventos"), antes) ||
               Base_Datos.MayHaveChanged(QStringLiteral("Animales"), antes);
      }));
      return;
    }
    Base_Datos.BeginTrans();
    for (const QString& sentencia : sentencias) Ejecutar(sentencia);
    Base_Datos.CommitTrans();
  }

  // The RPs of the cached animals, in cache order.
  static QStringList RPs_En_Memoria() {
    QStringList rps;
    for (qint32 i = 0; i < Cantidad_Animales_En_Memoria; ++i) rps << Animales_En_Memoria[static_cast<size_t>(i)].RP;
    return rps;
  }
  static const Animal_En_Memoria& En_Memoria(const QString& rp) {
    CL_Rutinas::Posicionar_Animal_En_Memoria(rp);
    EXPECT_EQ(RP_Animal_En_Memoria, rp);
    return Animales_En_Memoria[static_cast<size_t>(Indice_Animal_En_Memoria)];
  }
  // The RPs of the animal list in use.
  static QStringList Listado(qint32 cantidad) {
    QStringList rps;
    for (qint32 i = 0; i < cantidad; ++i) rps << Listado_Animales(Tabla_Listado_Animales::kFila_RP, i);
    return rps;
  }
};

}  // namespace prueba_conjuntos

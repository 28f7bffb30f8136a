// The progress windows of the queries: the queue window with its bar and
// its queries run once, the one-walk window and the sort window, each over
// a small farm of the data tree.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/controls/carga_con_progreso.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/util/globales.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/reports/frmConsulta.h"
#include "corvanel/reports/frmConsulta2.h"
#include "corvanel/reports/frmOrdenacion.h"
#include "test_support.h"
#include "tests/corvanel/model/tambo_prueba.h"

namespace {

// A query over the animals of the farm under the root's cursors, as the
// windows reach one: its walk yields after each row while a window shows
// its progress, and reports the share of rows walked.
class ConsultaDePrueba {
 public:
  // Holds a plain pointer: the fixture owns the root, which must outlive the walk.
  explicit ConsultaDePrueba(CDObjeto& raiz) : raiz_(&raiz) {}

  CDObjeto* ObjetoDato() const { return raiz_; }
  void setMostrarProgreso(bool valor) { mostrarProgreso = valor; }
  void setSeMuestraProgresoGral(bool valor) { gral = valor; }
  // Two special readings: with fallaLectura it raises error 6 from 40 % on, and with sinProgreso
  // it gives 0 while the progreso member goes on rising, so tests can still time their steps by
  // that member.
  int ProgresoConsulta() const {
    if (fallaLectura && progreso >= 40) vb::Raise(6);
    return sinProgreso ? 0 : progreso;
  }
  // Marks the call for the tests and drops the root, so Consultar cannot be run after it.
  void LiberarReferencias() {
    raiz_ = nullptr;
    liberada = true;
  }
  void Consultar() {
    ++corridas;
    CDAnimales& animales = raiz_->Entidad().Productor().Establecimiento().Tambo().Animal();
    const int total = animales.Cantidad();
    int fila = 0;
    for (animales.MoveFirst(); !animales.Eof(); animales.MoveNext()) {
      ++fila;
      // With the five animals of the fixture the rows give 20, 40, 60, 80 and 100. An empty farm
      // never enters the loop, so there is no division by zero.
      progreso = fila * 100 / total;
      // Fails in the middle of the walk, at 60 % with five animals, when the window is already at
      // work.
      if (falla && fila == 3) vb::Raise(13);
      // Yields only when asked to; without this the window's timers could not fire during the
      // walk.
      if (gral) controls::Carga_Con_Progreso::Ceder();
      // Called once the row's progress is set, so a test can tick the window by hand at an exact
      // percentage.
      if (enFila) enFila(*this);
    }
  }

  bool mostrarProgreso = true;
  bool gral = false;
  bool sinProgreso = false;
  bool falla = false;
  bool fallaLectura = false;
  bool liberada = false;
  int progreso = 0;
  int corridas = 0;
  std::function<void(ConsultaDePrueba&)> enFila;

 private:
  CDObjeto* raiz_;
};

class VentanasConsulta : public bases_arbol::TamboDePrueba {
 protected:
  void SetUp() override {
    TamboDePrueba::SetUp();
    Codigo_Pais = 54;
    CL_Rutinas::Cargar_Palabras_Tambo();
    TamboUno();
    // Five animals make each row worth 20 %, the steps on which the cases below rely.
    for (const char* rp : {"1", "2", "3", "4", "5"}) Animal(QString::fromLatin1(rp));
    Abrir(vb::Date::FromQDate(QDate(2024, 3, 15)));
  }

  // Shared, so the test can still read a query's counters after the window has let go of it.
  std::shared_ptr<ConsultaDePrueba> Consulta() { return std::make_shared<ConsultaDePrueba>(*raiz_); }

  // A queue window whose progress ticks only when the test gives them.
  static void Sin_Reloj(controls::Carga_Con_Progreso& ventana) { ventana.Fijar_Intervalos(1, 1000000); }
};

TEST_F(VentanasConsulta, QueueOfThreeFillsOneBarAndEndsWhenTheLastQueryReturns) {
  frmConsulta2 ventana;
  Sin_Reloj(ventana);
  auto c1 = Consulta(), c2 = Consulta(), c3 = Consulta();
  c3->sinProgreso = true;  // a query without progress still ends the queue
  int enSegunda = -1;
  QString texto;
  // Ticks once by hand, at the second row of the second query.
  c2->enFila = [&](ConsultaDePrueba& c) {
    if (c.progreso != 40) return;
    ventana.Timer_Progreso_Timer();
    enSegunda = ventana.pgbProgreso()->value();
    texto = ventana.lblTexto()->text();
  };
  ventana.Cons.Add(c1, QStringLiteral("M1"));
  ventana.Cons.Add(c2, QStringLiteral("M2"));
  ventana.Cons.Add(c3, QStringLiteral("M3"));
  ventana.RealizarConsulta();

  // Each query counts for 100 on the one bar. At the tick the first is complete and the second at
  // 40, which makes 140.
  EXPECT_EQ(ventana.pgbProgreso()->maximum(), 300);
  EXPECT_EQ(enSegunda, 140);
  EXPECT_EQ(texto, QStringLiteral("Realizando consulta tambo 001 - 0001 - 01    Establecimiento: La Esperanza, "
                                  "a la fecha ") +
                       vb::ShortDateText(vb::Date::FromQDate(QDate(2024, 3, 15))));
  EXPECT_FALSE(ventana.isVisible());
  // Counted from 0, so this is the third query, the last of the queue.
  EXPECT_EQ(ventana.Indice(), 2);
  for (const auto& c : {c1, c2, c3}) {
    EXPECT_EQ(c->corridas, 1);
    // The window switches off each query's own progress and turns on the general one, which makes
    // the walks yield to it.
    EXPECT_FALSE(c->mostrarProgreso);
    EXPECT_TRUE(c->gral);
  }
  EXPECT_EQ(ventana.Cons.Item<ConsultaDePrueba>(QStringLiteral("m2")), c2);

  // Shown again, the window does not run the queue a second time.
  ventana.RealizarConsulta();
  EXPECT_EQ(c1->corridas + c2->corridas + c3->corridas, 3);

  // Releases each query and empties the queue; the test's own pointers keep the objects alive for
  // the check.
  ventana.LiberarReferencias();
  EXPECT_TRUE(c1->liberada && c2->liberada && c3->liberada);
  EXPECT_EQ(ventana.Cons.Count(), 0);
}

TEST_F(VentanasConsulta, QueueComesIntoViewOnlyWhenStillEarly) {
  struct Caso {
    int consulta;  // 0-based query at whose row the first tick falls
    int progreso;  // that query's progress then
    bool enPantalla;
  };
  for (const Caso& caso : {Caso{0, 20, true}, Caso{0, 80, true}, Caso{1, 20, false}, Caso{2, 40, false}}) {
    frmConsulta2 ventana;
    Sin_Reloj(ventana);
    bool visto = false, enPantalla = false;
    for (int i = 0; i < 3; ++i) {
      auto c = Consulta();
      c->enFila = [&, i](ConsultaDePrueba& q) {
        // Only the first tick matters, so later rows and the other queries are passed over.
        if (visto || i != caso.consulta || q.progreso != caso.progreso) return;
        visto = true;
        ventana.Timer_Progreso_Timer();
        // A negative x means the window is open but out of sight, which is how it waits until the
        // first tick decides.
        enPantalla = ventana.x() >= 0;
      };
      ventana.Cons.Add(c, QStringLiteral("M%1").arg(i + 1));
    }
    ventana.RealizarConsulta();
    EXPECT_TRUE(visto);
    // 20 and 80 of 300 are below 30 %; 120 and 240 are not.
    EXPECT_EQ(enPantalla, caso.enPantalla) << caso.consulta << " " << caso.progreso;
    // True in every case: the decision counts as taken even when the window stays out of view.
    EXPECT_TRUE(ventana.Posicionada());
  }
}

TEST_F(VentanasConsulta, AnErrorEndsTheQueueAndReachesTheReport) {
  struct Caso {
    bool enConsulta;  // raised by the walk, else by reading the progress
    int numero;
  };
  // The error comes either from the walk itself (13) or from reading the progress in a timer tick
  // (6). The second is raised inside an event handler, so the window has to carry it over to the
  // caller of RealizarConsulta.
  for (const Caso& caso : {Caso{true, 13}, Caso{false, 6}}) {
    frmConsulta2 ventana;
    Sin_Reloj(ventana);
    auto c1 = Consulta(), c2 = Consulta(), c3 = Consulta();
    if (caso.enConsulta) {
      c2->falla = true;
    } else {
      c2->fallaLectura = true;
      c2->enFila = [&](ConsultaDePrueba& c) {
        if (c.progreso == 40) ventana.Timer_Progreso_Timer();
      };
    }
    ventana.Cons.Add(c1, QStringLiteral("M1"));
    ventana.Cons.Add(c2, QStringLiteral("M2"));
    ventana.Cons.Add(c3, QStringLiteral("M3"));
    EXPECT_EQ(testing_support::ErrorOf([&] { ventana.RealizarConsulta(); }), caso.numero);
    // The first error ends the queue, so the third query never starts.
    EXPECT_EQ(c3->corridas, 0);
    EXPECT_FALSE(ventana.isVisible());
    EXPECT_FALSE(ventana.Cargando());
  }
}

TEST_F(VentanasConsulta, EmptyQueueReturnsAtOnce) {
  frmConsulta2 ventana;
  QSignalSpy cerrada(&ventana, &QDialog::finished);
  ventana.RealizarConsulta();
  // No finished signal, because with nothing to run the dialog was neither shown nor closed.
  EXPECT_EQ(cerrada.count(), 0);
  EXPECT_FALSE(ventana.Ejecutada());
}

TEST_F(VentanasConsulta, QueueKeysIgnoreCaseAndAreUnique) {
  frmConsulta2 ventana;
  ventana.Cons.Add(Consulta(), QStringLiteral("M1"));
  // 457 is VB's error for a key already in use and 5 its invalid procedure call, given for an
  // unknown key and also for a known key asked for with another type.
  EXPECT_EQ(testing_support::ErrorOf([&] { ventana.Cons.Add(Consulta(), QStringLiteral("m1")); }), 457);
  EXPECT_EQ(testing_support::ErrorOf([&] { ventana.Cons.Item<ConsultaDePrueba>(QStringLiteral("M2")); }), 5);
  EXPECT_EQ(testing_support::ErrorOf([&] { ventana.Cons.Item<int>(QStringLiteral("M1")); }), 5);
}

TEST_F(VentanasConsulta, OneWalkComesIntoViewOnlyWhenStillEarlyAndEndsWhenItReturns) {
  struct Caso {
    int progreso;  // the walk's progress at the positioning tick
    bool sinProgreso;
    bool enPantalla;
  };
  // The tick falls when the walk reaches the given progress, but the window judges by
  // ProgresoConsulta: the second case is at 20 and reads 0, so it stays out of view, as does a
  // walk already at 100.
  for (const Caso& caso : {Caso{20, false, false}, Caso{20, true, false}, Caso{100, false, false}}) {
    ConsultaDePrueba consulta(*raiz_);
    consulta.sinProgreso = caso.sinProgreso;
    bool mostrando = false, visto = false, enPantalla = true, bandera = false;
    frmConsulta* abierta = nullptr;
    // No queue window sets this here, and without it the walk would not yield.
    consulta.gral = true;
    consulta.enFila = [&](ConsultaDePrueba& c) {
      // Remembers whether the caller's flag was up at some row; after the return it must be down
      // again.
      bandera = bandera || mostrando;
      if (visto || c.progreso != caso.progreso) return;
      visto = true;
      // Consultar is static and makes its own window, so the test has to look for it among the
      // open ones.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmConsulta*>(w)) abierta = f;
      // Leaves only this callback, not the test: the walk would go on to the next row.
      ASSERT_NE(abierta, nullptr);
      EXPECT_TRUE(abierta->Mostrando);
      abierta->TimerPosicionamiento_Timer();
      enPantalla = abierta->x() >= 0;
    };
    frmConsulta::Consultar(
        raiz_.get(), [&] { consulta.Consultar(); }, [&] { return consulta.ProgresoConsulta(); }, &mostrando);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(bandera);
    EXPECT_FALSE(mostrando);
    EXPECT_EQ(enPantalla, caso.enPantalla) << caso.progreso;
  }
}

TEST_F(VentanasConsulta, OneWalkAtTwoToNineteenPercentComesIntoView) {
  // Ten animals: the first reading of 2 % or more is 10 %.
  for (int i = 6; i <= 10; ++i) Animal(QString::number(i));
  // Opened again so that the walk covers the five added animals; ten rows make 10 % each.
  Abrir(vb::Date::FromQDate(QDate(2024, 3, 15)));
  ConsultaDePrueba consulta(*raiz_);
  consulta.gral = true;
  bool enPantalla = false;
  consulta.enFila = [&](ConsultaDePrueba& c) {
    if (c.progreso != 10) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<frmConsulta*>(w)) {
        f->TimerPosicionamiento_Timer();
        // Once the window is placed, its positioning timer has no more work and must have stopped.
        enPantalla = f->x() >= 0 && !f->TimerPosicionamiento()->isActive();
        EXPECT_EQ(f->lblTexto()->text().left(26), QStringLiteral("Realizando consulta tambo "));
      }
  };
  frmConsulta::Consultar(raiz_.get(), [&] { consulta.Consultar(); }, [&] { return consulta.ProgresoConsulta(); });
  EXPECT_TRUE(enPantalla);
}

TEST_F(VentanasConsulta, OneWalkRaisesItsErrorAfterClosing) {
  ConsultaDePrueba consulta(*raiz_);
  consulta.falla = true;
  bool mostrando = false;
  EXPECT_EQ(testing_support::ErrorOf([&] {
              frmConsulta::Consultar(
                  raiz_.get(), [&] { consulta.Consultar(); }, [&] { return consulta.ProgresoConsulta(); }, &mostrando);
            }),
            13);
  EXPECT_FALSE(mostrando);
  // Qt lists hidden top-level windows too, so the window must have been destroyed by now and not
  // merely closed.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<frmConsulta*>(w), nullptr);
}

TEST_F(VentanasConsulta, SortIsInViewForItsWholeRun) {
  bool mostrado = false, visto = false;
  // The checks run inside the sort itself and without any tick, so the window has to be in view,
  // with both flags up, before the work begins.
  frmOrdenacion::Ordenar(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* f = qobject_cast<frmOrdenacion*>(w)) {
            visto = f->isVisible() && f->x() >= 0 && f->Mostrado && mostrado;
            EXPECT_EQ(f->lblTexto()->text(), QStringLiteral("Ordenando datos..."));
          }
      },
      &mostrado);
  EXPECT_TRUE(visto);
  // The caller's flag must be down again once the sort returns.
  EXPECT_FALSE(mostrado);
}

}  // namespace

// The window every long load runs behind: it runs the load once, shows its
// progress as it goes, and always closes and puts its flags and the pointer
// back, also when the load fails.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "common/controls/carga_con_progreso.h"
#include "common/platform/vb_error.h"

namespace {

using controls::Carga_Con_Progreso;

// Gives each test a zero yield interval. That interval is static, shared by every window, and so
// are the application's override cursors, so both are put back after each test lest one that fails
// midway affect the next.
class CargaConProgreso : public ::testing::Test {
 protected:
  void SetUp() override { Carga_Con_Progreso::Intervalo_Ceder_Ms = 0; }
  void TearDown() override {
    Carga_Con_Progreso::Intervalo_Ceder_Ms = 10;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }

  // A load of `pasos` steps that yields after each one and waits, bounded,
  // until the window has read its progress `lecturas` times.
  static std::function<void()> Carga(int& paso, const int& lecturas, int lecturasEsperadas) {
    // Holds `paso` and `lecturas` by reference, so both must outlive the load; the target count is
    // copied.
    return [&paso, &lecturas, lecturasEsperadas] {
      QElapsedTimer reloj;
      reloj.start();
      for (paso = 0; paso < 100; ++paso) {
        // Yields at least once a step, then waits for readings in proportion to the steps done.
        // With 3 expected, integer division asks for none up to step 32, one from 33 (3 * 34 /
        // 100), two from 66 and the third at 99. The 5000 ms cover the whole load, not each step.
        do Carga_Con_Progreso::Ceder();
        while (lecturas < lecturasEsperadas * (paso + 1) / 100 && reloj.elapsed() < 5000);
      }
    };
  }
};

TEST_F(CargaConProgreso, CorreLaCargaYMuestraSuAvance) {
  Carga_Con_Progreso ventana;
  ventana.Fijar_Intervalos(1, 5);
  bool indicador = false;
  bool indicadorDurante = false;
  bool visibleDurante = false;
  bool punteroDurante = false;
  int paso = 0;
  int lecturas = 0;
  int cargas = 0;
  QList<int> avances;
  ventana.Agregar_Indicador(&indicador);
  // Counting here is what lets the waiting load go on: without readings each step would spin until
  // the time runs out.
  ventana.Fijar_Avance([&] {
    ++lecturas;
    return paso;
  });
  QObject::connect(&ventana, &Carga_Con_Progreso::Progreso, [&](int p) { avances << p; });
  const auto carga = Carga(paso, lecturas, 3);
  // The state is sampled inside the load because Ejecutar has undone it by the time it returns.
  ventana.Fijar_Carga([&] {
    ++cargas;
    indicadorDurante = indicador;
    visibleDurante = ventana.isVisible();
    punteroDurante = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    carga();
  });

  ventana.Ejecutar();
  EXPECT_EQ(cargas, 1);
  EXPECT_TRUE(indicadorDurante);
  EXPECT_TRUE(visibleDurante);
  EXPECT_TRUE(punteroDurante);
  EXPECT_GE(avances.size(), 3);
  // Equal neighbours pass: the progress may repeat but not go back.
  EXPECT_TRUE(std::is_sorted(avances.begin(), avances.end()));
  EXPECT_EQ(ventana.Porcentaje(), avances.last());

  EXPECT_FALSE(indicador);
  EXPECT_FALSE(ventana.isVisible());
  EXPECT_FALSE(ventana.Cargando());
  EXPECT_FALSE(ventana.Timer_Accion()->isActive());
  EXPECT_FALSE(ventana.Timer_Progreso()->isActive());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CargaConProgreso, UnErrorDeLaCargaCierraLaVentanaYSeVuelveALanzar) {
  QApplication::setOverrideCursor(Qt::IBeamCursor);  // the caller's own pointer
  Carga_Con_Progreso ventana;
  bool a = false, b = false;
  ventana.Agregar_Indicador(&a);
  ventana.Agregar_Indicador(&b);
  ventana.Fijar_Carga([] { vb::Raise(vb::err::RecordLocked); });
  try {
    ventana.Ejecutar();
    // Reached only if Ejecutar returns without throwing.
    ADD_FAILURE() << "no error";
  } catch (const vb::RuntimeError& error) {
    EXPECT_EQ(error.Number(), vb::err::RecordLocked);
  }
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(ventana.isVisible());
  EXPECT_FALSE(ventana.Timer_Progreso()->isActive());
  // Override cursors form a stack, so finding the caller's on top shows the window took off its
  // own and no more. This must be an ASSERT, as the next line dereferences the pointer.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);

  // The same window runs a second load.
  int cargas = 0;
  ventana.Fijar_Carga([&] { ++cargas; });
  ventana.Ejecutar();
  EXPECT_EQ(cargas, 1);
}

TEST_F(CargaConProgreso, NiEscapeNiCerrarLaInterrumpen) {
  Carga_Con_Progreso ventana;
  bool seguiaVisible = false;
  ventana.Fijar_Carga([&] {
    ventana.reject();
    ventana.close();
    // Yields after both attempts so that events still pending can act before visibility is read.
    Carga_Con_Progreso::Ceder();
    seguiaVisible = ventana.isVisible();
  });
  ventana.Ejecutar();
  EXPECT_TRUE(seguiaVisible);
  EXPECT_FALSE(ventana.isVisible());
}

}  // namespace

namespace {

struct Con_Lectura : Carga_Con_Progreso {
  using Carga_Con_Progreso::Leer_Progreso;
};

TEST_F(CargaConProgreso, AnErrorReadingTheProgressIsRaisedOnceTheLoadReturns) {
  Con_Lectura ventana;
  // A million milliseconds is over sixteen minutes, so the timer does not fire during the load.
  ventana.Fijar_Intervalos(1, 1000000);  // the test gives the progress tick
  bool siguio = false;
  // The return type is spelled out because a body with no return statement would deduce void.
  ventana.Fijar_Avance([]() -> int { vb::Raise(vb::err::Overflow); });
  ventana.Fijar_Carga([&] {
    ventana.Leer_Progreso();
    // Reached only if the reading kept its error to itself instead of throwing into the load.
    siguio = ventana.Fallo_Avance() && !ventana.Timer_Progreso()->isActive();
  });
  try {
    ventana.Ejecutar();
    ADD_FAILURE() << "no error";
  } catch (const vb::RuntimeError& error) {
    EXPECT_EQ(error.Number(), vb::err::Overflow);
  }
  EXPECT_TRUE(siguio);  // the load itself decides when to stop
  EXPECT_FALSE(ventana.isVisible());
}

}  // namespace

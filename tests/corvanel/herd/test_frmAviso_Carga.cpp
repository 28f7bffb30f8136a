// The load window of the event cache: its caption, the progress it shows and
// when it comes into view.

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "common/util/globales.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/frmAviso_Carga.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace {

using prueba_conjuntos::Conjuntos;

class AvisoCarga : public Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Tambo_Corriente();
  }
  void TearDown() override {
    Codigo_Pais = 54;
    CL_Rutinas::Cargar_Palabras_Tambo();
    Conjuntos::TearDown();
  }

  struct Vista {
    QString progreso;
    bool dentroDeLaPantalla = false;
  };

  // Loads 1,000 events behind the window; the first progress tick falls
  // once the load reached row `fila`, the positioning tick right after it.
  Vista Cargar_Con_Primer_Aviso_En(qint64 fila) {
    const QStringList rps{"1", "2", "3", "4"};
    Animales(rps);
    Eventos_Repartidos(rps, 1000);
    CL_Rutinas::Abrir_Animales(true, true);
    CL_Rutinas::Abrir_Eventos(false, false);
    controls::Carga_Con_Progreso::Intervalo_Ceder_Ms = 0;

    frmAviso_Carga aviso;
    aviso.Fijar_Intervalos(1, 1000000);  // the test gives the progress tick itself
    aviso.TimerPosicionamiento()->setInterval(1000000);
    Vista vista;
    bool visto = false;
    QTimer observador;
    observador.setInterval(0);
    QObject::connect(&observador, &QTimer::timeout, [&] {
      if (visto || !aviso.Cargando() || Rs_Eventos.AbsolutePosition() < fila) return;
      visto = true;
      aviso.Timer_Progreso_Timer();
      EXPECT_LT(aviso.x() + aviso.width(), 0);  // still off the screen
      aviso.TimerPosicionamiento_Timer();
      vista.progreso = aviso.lblProgreso()->isVisible() ? aviso.lblProgreso()->text() : QString();
      vista.dentroDeLaPantalla = aviso.x() >= 0;
      EXPECT_FALSE(aviso.TimerPosicionamiento()->isActive());
    });
    observador.start();
    aviso.Ejecutar();
    EXPECT_TRUE(visto);
    EXPECT_EQ(aviso.Total_Eventos(), 1000);
    EXPECT_EQ(En_Memoria(QStringLiteral("4")).Cantidad_Eventos, 250);
    return vista;
  }
};

TEST_F(AvisoCarga, LeyendaConLaPalabraDelPais) {
  Codigo_Pais = 1;
  CL_Rutinas::Cargar_Palabras_Tambo();
  frmAviso_Carga aviso;
  EXPECT_EQ(aviso.lbl()->text(), "Cargando datos hato...");
  EXPECT_EQ(aviso.windowTitle(), "  ");
  EXPECT_FALSE(aviso.lblProgreso()->isVisible());
  EXPECT_EQ(frmAviso_Carga::Texto_Progreso(37), "37 % completado");
}

TEST_F(AvisoCarga, UnPrimerAvisoTempranoCentraLaVentana) {
  const Vista vista = Cargar_Con_Primer_Aviso_En(150);
  EXPECT_EQ(vista.progreso, "15 % completado");
  EXPECT_TRUE(vista.dentroDeLaPantalla);
}

TEST_F(AvisoCarga, UnPrimerAvisoTardioNoLaMuestra) {
  const Vista vista = Cargar_Con_Primer_Aviso_En(300);
  EXPECT_EQ(vista.progreso, "30 % completado");
  EXPECT_FALSE(vista.dentroDeLaPantalla);
}

}  // namespace

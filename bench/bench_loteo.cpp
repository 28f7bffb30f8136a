// The lotting run over a loaded farm (a 10,000-cow farm with 20 years of
// events and monthly test days, today 31 December 2024; the event cache
// built, every animal's state computed, a definition with the pre-calving
// lot and four lots current), against the load of the same farm's records,
// in the same run.
//
// Goal: the run within half the load. BM_Razon times the load and then the
// run on each new root and reports their ratio as "razon"; BM_Loteo times
// the run on its own.

#include <benchmark/benchmark.h>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "common/platform/vb_datetime.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/lots/definicion_loteo.h"
#include "corvanel/lots/loteo.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/objeto_datos.h"

namespace {

constexpr int kAnimales = 10'000;
constexpr int kAnios = 20;
const char* const kFecha = "2024-12-31";

loteo::Fila_Lote Fila(const char* nombre, int indice) {
  loteo::Fila_Lote f;
  f.Indice = indice;
  f.Id_Lote = QString::fromLatin1(nombre);
  return f;
}

// The farm's database open as the session has it: the farm current, its
// animals, events and cache, and a current definition.
const QString& Base() {
  static const QString& base = [&]() -> const QString& {
    const QString& ruta = rebano_sintetico::Con_Tipos_Evento(rebano_sintetico::Tambo_Completo(kAnimales, kAnios));
    vb::SetClock([] { return vb::Date::FromIso(QString::fromLatin1(kFecha)).value(); });
    N_Entidad_Corriente = N_Productor_Corriente = N_Tambo_Corriente = 1;
    CL_Rutinas::Abrir_Tambos();
    CL_Rutinas::Abrir_Animales(true, true);
    CL_Rutinas::Abrir_Eventos(true, true);
    loteo::Pantalla_Loteo p;
    p.Lote_Preparto_SiNo = true;
    p.Id_Lote_Preparto = QStringLiteral("Preparto");
    p.Dias_Preparto = QStringLiteral("30");
    p.Id_Lote_Restante = QStringLiteral("Resto");
    loteo::Fila_Lote primeras = Fila("Primeras", 0);
    primeras.Cantidad_Partos_SiNo = true;
    primeras.Cantidad_Partos_Desde = primeras.Cantidad_Partos_Hasta = 1;
    loteo::Fila_Lote frescas = Fila("Frescas", 1);
    frescas.Dias_Lactancia_SiNo = true;
    frescas.Dias_Lactancia_Desde = 0;
    frescas.Dias_Lactancia_Hasta = 60;
    frescas.Produccion_SiNo = true;
    frescas.Produccion_Desde = 30.0f;
    frescas.Produccion_Hasta = 80.0f;
    frescas.Operador = QStringLiteral("Y");
    loteo::Fila_Lote altas = Fila("Altas", 2);
    altas.Produccion_SiNo = true;
    altas.Produccion_Desde = 25.0f;
    altas.Produccion_Hasta = 100.0f;
    loteo::Fila_Lote prenadas = Fila("Preñadas", 3);
    prenadas.Estado_Reproductivo_SiNo = true;
    prenadas.Estado_Reproductivo = QStringLiteral("P");
    p.Filas = {primeras, frescas, altas, prenadas};
    loteo::Definiciones_Loteo(Base_Datos, 1, 1, 1).Guardar(p, Rs_Tambos);
    return ruta;
  }();
  return base;
}

// A new root with the farm loaded; the seconds of the load.
double Cargar(std::unique_ptr<CDObjeto>& raiz) {
  raiz = rebano_sintetico::Raiz_Tambo_Uno(Base(), kFecha);
  return rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(rebano_sintetico::Cargar_Tambo_Uno(*raiz)); });
}

// Every animal's state computed, as the session has it after the main
// window's panels and lists.
void Estados(CDObjeto& raiz) {
  CDAnimales& animales = rebano_sintetico::Tambo_Uno(raiz).Animal();
  for (animales.MoveFirst(); !animales.Eof(); animales.MoveNext())
    benchmark::DoNotOptimize(animales.EstadoReproductivo().size() + animales.ÚltimoControlLecheGral());
}

double Lotear() {
  return rebano_sintetico::Segundos([] {
    bool invalidar = false;
    CL_Rutinas::Hacer_Loteo(invalidar);
  });
}

void BM_Loteo(benchmark::State& state) {
  Base();
  rebano_sintetico::Medir_En_Raiz_Nueva(
      state, ObjetoDatoGlobal,
      [](std::unique_ptr<CDObjeto>& raiz) {
        Cargar(raiz);
        Estados(*raiz);
      },
      [](CDObjeto&) { Lotear(); });
}
BENCHMARK(BM_Loteo)->Unit(benchmark::kMillisecond);

void BM_Razon(benchmark::State& state) {
  Base();
  rebano_sintetico::Informar_Razon(state, [] {
    const double carga = Cargar(ObjetoDatoGlobal);
    Estados(*ObjetoDatoGlobal);
    const double loteo = Lotear();
    rebano_sintetico::Soltar_Raiz(ObjetoDatoGlobal);
    return std::pair{loteo, carga};
  });
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }

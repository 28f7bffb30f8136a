// The probe of the search of the network for the database server, over one
// /24 of the loopback network (127.0.0.0/24: 253 addresses, this program
// never probes anything else here), on a port where one address holds a
// listener that is no database server (so one answer is checked too).
//
// - BM_SondeoLoopback24: the whole search: every address probed at once,
//   the answer checked. On loopback an address without a listener refuses
//   at once, so this is the search's own cost; on a real network a machine
//   that is off is given up after the probe's wait (800 ms), all at once,
//   so a /24 takes about that wait. Goal: under 100 ms.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include "bench/support/ejecucion.h"
#include "corvanel/datafolder/busqueda_servidor.h"

namespace {

void BM_SondeoLoopback24(benchmark::State& state) {
  QTcpServer escucha;
  if (!escucha.listen(QHostAddress(QStringLiteral("127.0.0.77")), 0)) {
    state.SkipWithError("no listener on 127.0.0.77");
    return;
  }
  QObject::connect(&escucha, &QTcpServer::newConnection, [&escucha] {
    while (QTcpSocket* s = escucha.nextPendingConnection()) {
      s->close();
      s->deleteLater();
    }
  });
  const QList<QHostAddress> direcciones =
      Busqueda_Servidor::Direcciones_De_Red({QHostAddress(QStringLiteral("127.0.0.1")), 24});
  Conexion_Servidor::Datos modelo;
  modelo.puerto = escucha.serverPort();
  modelo.usuario = QStringLiteral("banco");
  int respuestas = 0;
  for (auto _ : state) {
    Busqueda_Servidor busqueda(modelo);
    busqueda.Fijar_Direcciones(direcciones);
    QEventLoop espera;
    QObject::connect(&busqueda, &Busqueda_Servidor::Terminado, &espera, &QEventLoop::quit);
    busqueda.Iniciar();
    espera.exec();
    respuestas = static_cast<int>(busqueda.Respuestas().size());
  }
  state.counters["direcciones"] = static_cast<double>(direcciones.size());
  state.counters["respuestas"] = respuestas;
}
BENCHMARK(BM_SondeoLoopback24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }

#pragma once
// What the tests of the fixed reports share: a working database opened as
// the session opens it, entity 1, producer 1 and farm 1 current in the
// working mode of one farm (the report-opening dialog then accepts without
// showing), the farm words of Argentina, a root of the data tree read from
// the database, and a reader of the viewer's grid at the moment the viewer
// presents.

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/vb_date.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "tests/corvanel/model/bases_arbol.h"
#include "tests/corvanel/registry/seleccion_prueba.h"

namespace prueba_listados {

// The grid and header lines of a viewer as it was presented.
struct Visto {
  QString nombre;
  int filasFijas = 0, columnasFijas = 0;
  int numeroDeColumnasDistintas = 0;
  bool columnasVariables = false;
  std::vector<QStringList> celdas;  // row by row
  QStringList encabezados;          // header lines' texts
  std::vector<int> encabezadoX;
  std::vector<bool> mergeRow;
  int rowHeightMin = 0;
  int origenN_Tambo = 0;
  int primeraFila = 0, primeraColumna = 0;  // the first row and column scrolled into view
  int barraVertical = 0, barraHorizontal = 0;  // where the scroll bars stand

  int Filas() const { return static_cast<int>(celdas.size()); }
  int Columnas() const { return celdas.empty() ? 0 : static_cast<int>(celdas[0].size()); }
  // A cell or row the grid lacks fails the test and reads as empty.
  QString Celda(int f, int c) const {
    const QStringList fila = Fila(f);
    if (f < Filas() && (c < 0 || c >= fila.size()))
      ADD_FAILURE() << "the grid's row " << f << " has no column " << c << " (it has " << fila.size() << ")";
    return fila.value(c);
  }
  QStringList Fila(int f) const {
    if (f >= 0 && f < Filas()) return celdas[static_cast<size_t>(f)];
    ADD_FAILURE() << "the grid has no row " << f << " (it has " << Filas() << ")";
    return {};
  }
  // Column `c` from row `desde` down.
  QStringList Columna(int c, int desde = 1) const {
    QStringList t;
    for (int f = desde; f < Filas(); ++f) t << Celda(f, c);
    return t;
  }
};

class Listados : public prueba_registro::Registro {
 protected:
  void SetUp() override {
    Registro::SetUp();
    Entidad(1, QStringLiteral("Entidad"));
    Productor(1, 1, QStringLiteral("Productor"));
    Contexto(1, 1, 1);
    Usar_Programa_Para = 4;
    Hay_Impresora = false;
    formato_ = Formato_Fecha_Corta;
    Formato_Fecha_Corta = QStringLiteral("dd/MM/yyyy");
    CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
    CL_Rutinas::Cargar_Tipos_Evento();
  }
  // Farm 1, "El Tambo", with those settings (columns of Tambos) and
  // thresholds that put nobody on the veterinarian's list unless given.
  static void Tambo_Con(QVariantMap ajustes = {}) {
    const QVariantMap base = {{"No_Retorno_Servicio", 999}, {"Librado_Servicio", 45}, {"Dias_Abiertos", 999},
                              {"DiasNoCeloVN", 999},        {"Vaca_Repetidora", 99},  {"Exa_Puerp_Vacas", 999},
                              {"N_Ordenes", 1}};
    for (auto a = base.constBegin(); a != base.constEnd(); ++a)
      if (!ajustes.contains(a.key())) ajustes[a.key()] = a.value();
    ajustes[QStringLiteral("N_Entidad")] = 1;
    ajustes[QStringLiteral("N_Productor")] = 1;
    ajustes[QStringLiteral("N_Tambo")] = 1;
    ajustes[QStringLiteral("Nombre_Est")] = QStringLiteral("El Tambo");
    Insertar(QStringLiteral("Tambos"), ajustes);
  }
  static void Insertar(const QString& tabla, const QVariantMap& campos) {
    bases_arbol::Insertar_Fila(Base_Datos, tabla, campos);
  }
  // An event of farm 1 on that day.
  static void Evento_En(const QString& rp, const vb::Date& dia, int codigo, QVariantMap otros = {}) {
    otros[QStringLiteral("N_Entidad")] = 1;
    otros[QStringLiteral("N_Productor")] = 1;
    otros[QStringLiteral("N_Tambo")] = 1;
    otros[QStringLiteral("RP")] = rp;
    otros[QStringLiteral("Fecha_Evento")] = QVariant::fromValue(dia);
    otros[QStringLiteral("Cod_Evento")] = codigo;
    Insertar(QStringLiteral("Eventos"), otros);
  }
  void TearDown() override {
    CL_Rutinas::Liberar_Objeto_Datos(true);
    controls::SetScreenPointer(Qt::ArrowCursor);
    Hay_Impresora = false;
    Formato_Fecha_Corta = formato_;
    for (const QPointer<QTimer>& r : relojes_) delete r.data();
    Registro::TearDown();
  }

  // A new root of the data tree from the working database.
  static void Arbol() { CL_Rutinas::Crear_Objeto_Datos(); }

  // Starts watching for the next viewer: when it presents, its contents
  // are read into the result and it is closed.
  std::shared_ptr<std::optional<Visto>> Al_Presentar() {
    auto visto = std::make_shared<std::optional<Visto>>();
    auto reloj = new QTimer;
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, [reloj, visto] {
      auto* v = qobject_cast<frmListado_Fijo*>(QApplication::activeModalWidget());
      if (!v || !v->isVisible()) return;
      reloj->stop();
      reloj->deleteLater();
      *visto = Leer(*v);
      v->close();
    });
    reloj->start();
    relojes_.push_back(reloj);
    return visto;
  }

  static Visto Leer(frmListado_Fijo& v) {
    Visto r;
    controls::FlexGrid& g = *v.grdListado();
    r.nombre = v.Nombre;
    r.filasFijas = g.FixedRows();
    r.columnasFijas = g.FixedCols();
    r.numeroDeColumnasDistintas = v.NumeroDeColumnasDistintas;
    r.columnasVariables = v.ColumnasVariables;
    r.rowHeightMin = g.RowHeightMin();
    r.primeraFila = g.TopRow();
    r.primeraColumna = g.LeftCol();
    r.barraVertical = g.verticalScrollBar()->value();
    r.barraHorizontal = g.horizontalScrollBar()->value();
    r.origenN_Tambo = v.N_Tambo;
    for (int f = 0; f < g.Rows(); ++f) {
      QStringList fila;
      for (int c = 0; c < g.Cols(); ++c) fila << g.TextMatrix(f, c);
      r.celdas.push_back(fila);
      r.mergeRow.push_back(g.MergeRow(f));
    }
    for (int i = 0; v.HayEncabezados() && i < 10; ++i) {
      auto e = v.Encabezado(i);
      if (e->Texto().isEmpty() && e->Y() < 0) break;
      r.encabezados << e->Texto();
      r.encabezadoX.push_back(e->X());
    }
    return r;
  }

  std::vector<QPointer<QTimer>> relojes_;
  QString formato_;
};

}  // namespace prueba_listados

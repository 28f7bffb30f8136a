#pragma once
// The figures behind the lot windows, without a window: the limits of a
// lot's bounds, where a lot row puts its criteria, the numbering of a new
// lot, the list of lots of the editor, the repeated and reserved names, how
// many days passed since the last lotting, the counts and texts of a
// distribution, the bars of the chart and the columns and order of the lot
// details. All places and sizes are in twips.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

#include "common/platform/vb_date.h"

namespace loteo {

// ---- One lot row.

// The message for a bound above `limite`, empty when it passes. The value is
// the leading number of the text read with `separador` as its decimal mark
// (the limit itself passes).
QString Valor_Demasiado_Alto(const QString& texto, double limite, QChar separador);

// Where the row puts its criteria (days in milk, production, calvings,
// reproductive state), given which are on and the panels' widths: the left
// edge of each panel placed (nothing for those off), of the O/Y choice and
// of the two repeated operator labels (nothing while hidden).
struct Ubicacion_Condiciones {
  int Cantidad = 0;
  std::array<std::optional<int>, 4> Panel;
  std::optional<int> Condicion;
  std::array<std::optional<int>, 2> Etiqueta;
};
Ubicacion_Condiciones Acomodar_Condiciones(const std::array<bool, 4>& encendidos);

// ---- The list of the editor.

// The name a row put into use takes, and the remaining lot's new name when
// the number came from it.
struct Nombre_Nuevo {
  QString Fila;
  std::optional<QString> Restante;
};
// `usados` are the names of the rows in use.
Nombre_Nuevo Nombrar_Lote(const QString& preparto, const QStringList& usados, const QString& restante);

// The tops of the rows in use (and of their delete buttons, 510 lower), of
// the lower add button (nothing while no row is in use), of the remaining
// lot's strip, and the inner panel's height.
struct Disposicion_Lotes {
  std::vector<int> Filas;
  std::optional<int> Agregar;
  int Restante = 0;
  int Alto_Interior = 0;
};
Disposicion_Lotes Acomodar_Lotes(int filasEnUso);

// The vertical scroll bar of the editor for an inner panel of `altoInterior`
// in an outer one of `altoExterior`.
struct Barra_Vertical {
  bool Visible = false;
  int Max = 0;
  int Paso = 0;
};
Barra_Vertical Ajustar_Barra(int altoInterior, int altoExterior);
inline int Ancho_Loteo(bool barraVisible) { return barraVisible ? 9105 : 8835; }
// The scroll value that brings the band (top, height) of the inner panel
// into an outer panel of `altoVisible` scrolled by `desplazamiento`;
// nothing when it is in view.
std::optional<int> Hacer_Visible(int arriba, int alto, int desplazamiento, int altoVisible);

// The first name that is repeated (compared in capitals) among `nombres`,
// which are given in the order they are tested; its index.
std::optional<std::size_t> Primer_Repetido(const QStringList& nombres);
// The first of `nombres` that is one of the fixed lots (case ignored).
std::optional<std::size_t> Primer_Reservado(const QStringList& nombres);

// ---- The lotting window.

// Whole days from the stored date of the last lotting to `hoy`; 1000 when
// it is Null.
int Dias_Desde(const QVariant& fecha, const vb::Date& hoy);

// What a lotting does after `dias` since the last one: redo it (the same
// day), ask whether to redo it (1 to 6), ask whether the date is right
// (a date ahead), or make a new one.
enum class Decision_Loteo { Rehacer, Preguntar_Reloteo, Preguntar_Fecha, Nuevo };
Decision_Loteo Decidir_Loteo(int dias);
// The question of the re-lotting choice for 1 to 6 days.
QString Mensaje_Reloteo(int dias, const QString& fecha);

// ---- A distribution.

// The four texts of one animal: its lot in the distribution, the lot it
// came from when the animals were moved as the last lotting said, and when
// they were not.
struct Animal_Distribucion {
  QString RP, Lote, Lote_Actual, Lote_Anterior;
};

// The animals and lots of a distribution, and what the view counts of them.
// Lots are numbered from 1; after the definition's lots come "Secas",
// "Vaq. (0 partos)" and "Terneras".
class Distribucion {
 public:
  // Empties the animals and gives `n` empty entries.
  void Dimensionar_Animales(int n);
  int Cantidad_Animales() const { return static_cast<int>(animales_.size()); }
  // Entries from 1; outside raises 9.
  Animal_Distribucion& Animal(int i);
  const Animal_Distribucion& Animal(int i) const;

  void Dimensionar_Lotes(int n);
  int Cantidad_Lotes() const { return cantidadLotes_; }
  // Names from 1 to Cantidad_Lotes + 3; outside raises 9.
  QString Nombre(int a) const;
  void setNombre(int a, const QString& nombre);

  // Entries whose lot is lot `a`, in entry order.
  std::vector<int> En_Lote(int a) const;
  // Entries that pass into lot `a`: their lot is it and the lot they are
  // compared with (Lote_Anterior when `noCambiaron`, else Lote_Actual)
  // differs.
  std::vector<int> Cambios_Hacia(int a, bool noCambiaron) const;

 private:
  std::vector<Animal_Distribucion> animales_;
  int cantidadLotes_ = 0;
  QStringList nombres_;
};

// "1 animal", or the number and "  animales".
QString Texto_Cantidad(int n);
// "pasó al lote" / "pasaron al lote" for the stored lotting,
// "pasaría al lote" / "pasarían al lote" for a test.
QString Texto_Cambio(int n, bool pasado);
// The kind of detail list bar `k` (from 0) opens.
int Tipo_Muestra_Barra(int k, int cantidadLotes, bool hayLotePreparto);
// The chart's width for `cantidadValores` bars on a screen `anchoPantalla`
// wide: 1550 a bar, cut to the greatest multiple of 1550 that leaves 630.
int Ancho_Grafico(int cantidadValores, int anchoPantalla);

// ---- The bar chart.

constexpr int kPasoBarra = 1550;
constexpr int kAltoMaximoBarra = 1500;
constexpr int kBaseBarras = 1770;

// The colour of bar `i` as &H00BBGGRR.
quint32 Color_Barra(int i);

// The heights of the bars: each in proportion to its value, the greatest
// value since the count was set 1500 high; while every value is 0, every
// bar is 0 high.
class Escala_Barras {
 public:
  void setCantidad(int n);  // keeps the values of bars that stay
  int Cantidad() const { return static_cast<int>(valores_.size()); }
  void setValor(int i, float v);
  float Valor(int i) const;
  float Valor_Maximo() const { return maximo_; }
  double Alto(int i) const;
  double Arriba(int i) const { return kBaseBarras - Alto(i); }
  double Arriba_Valor(int i) const { return Arriba(i) - 180; }

 private:
  std::vector<float> valores_;
  float maximo_ = 0;
};

// The horizontal scroll bar of a strip `anchoInterior` wide in a control
// `anchoControl` wide, and the control's height that follows it.
struct Barra_Horizontal {
  bool Visible = false;
  int Max = 0, Paso_Chico = 0, Paso_Grande = 0;
  int Alto_Control = 2375;
};
Barra_Horizontal Ajustar_Barra_Desplazamiento(int anchoInterior, int anchoControl);

// ---- The lot details.

struct Columna_Detalle {
  QString Titulo;
  int Ancho = 0;  // 0: the grid's default
};
// The columns of the list of kind `tipoMuestra` (1 to 7); 457 otherwise.
std::vector<Columna_Detalle> Columnas_Detalle(int tipoMuestra, bool muestraLoteoActual, bool sinTodosLosDetalles);
// A date cell's text: empty for the zero date.
QString Texto_Fecha(const vb::Date& fecha);
// Whether a cell's text reads as a date.
bool Es_Fecha(const QString& texto);
// How two cells compare: as dates (an empty cell as the zero date, so
// first) with `comoFechas`, else by their RP sort keys; -1, 0 or 1, turned
// round when descending.
int Comparar_Celdas(const QString& primera, const QString& segunda, bool comoFechas, bool descendente);
// The column under `x` given the left edges of the columns: the first whose
// next column starts to the right of `x`, else the last.
int Columna_En(int x, const std::vector<int>& izquierdas);

}  // namespace loteo

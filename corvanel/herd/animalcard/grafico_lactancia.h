#pragma once
// The animal card's lactation chart without its window: the build of the
// point sets from an animal's events and test days, the time axis and the
// vertical scales, and the layout of everything drawn (the picture's
// display list, the point markers, value labels, identification labels and
// scale captions, in twips). The card shows what this leaves.
//
// Dates are whole day numbers; 2900000 stands for none. Time: day d of the
// axis lies d × 8500 / 364 twips from the picture's left edge. Values: w on
// a scale whose top is S lies w × 3000 / S twips above Alto_Area_Curvas.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "common/dao/recordset.h"
#include "corvanel/herd/animalcard/CInterpolacion.h"
#include "corvanel/herd/animalcard/ajustes_grafico.h"
#include "corvanel/herd/animalcard/lista_dibujo.h"
#include "corvanel/herd/animalcard/valores_produccion.h"

namespace Grafico {

inline constexpr qint32 kSin_Fecha = 2900000;
inline constexpr double kAncho_Anio = 8500;
inline constexpr double kDias_Anio = 364;
inline constexpr double kAlto_Escala = 3000;
inline constexpr double kTwips_Por_Dia_Sombra = 23.351;

// The simulated daily milk of day `dia` of a lactation.
float Valor_Curva_Simulada(qint32 dia);
// The top of the kilogram, percentage and cell scales for a maximum (0 for 0).
float Escala_Kilos_Para(float maximo);
qint32 Escala_Porcentaje_Para(float maximo);
qint32 Escala_Celulas_Para(float maximo);
// The picture's width for an axis of `dias` days.
double Ancho_Para_Dias(qint32 dias);
// A Single as the chart writes it (shortest form, the user's decimal separator).
QString Texto_Simple(float valor);

}  // namespace Grafico

// One of the eleven chart variables (numbered from 1).
struct Variable_Grafico {
  const char* corto;
  const char* largo;
  const char* unidad;  // "Kg", "%" or "CS"
  bool Ajustes_Grafico::*activa;
  qint32 Ajustes_Grafico::*color;
  bool Ajustes_Grafico::*etiquetas;
};
extern const std::array<Variable_Grafico, 12> Variables_Grafico;  // element 0 unused

// The current farm's settings the chart reads.
struct Tambo_Grafico {
  bool Lleva_Produccion = true;
  qint32 Cantidad_Ordenes = 2;
  bool Analiza_Grasa = true;
  bool Analiza_Proteinas = true;
  bool Analiza_Lactosa = true;
  bool Analiza_Celulas = true;
};

// One cached event as the chart takes it.
struct Evento_Grafico {
  qint32 Fecha = 0;
  qint32 Cod_Evento = 0;
  bool IniciaNuevaLactancia = false;
};

// One production row: its date, the control's date value (the tag of its
// points), the milkings of that control and the row's values.
struct Control_Grafico {
  qint32 Fecha = 0;
  QVariant Fecha_Control;
  qint32 Ordenes = 0;
  Valores_Produccion Valores;
};

// The test days of an animal of the current farm for its chart: every row
// of `produccion` (its rows of Produccion by date), read from the first to
// the end, with the day of its test day, that test day's number of milkings
// ("CantidadOrdenes" of the farm's test day of that day; `ordenes` where it
// has none) and its values.
std::vector<Control_Grafico> Controles_Grafico(dao::Recordset& produccion, qint32 ordenes);

// A mark of the lactation segments: 1 the start of a lactation, 2 a dry-off.
struct Marca_Lactancia {
  qint32 Fecha_Marca = 0;
  qint32 Tipo_Marca = 0;
};

// The elements laid over the picture, in twips of the picture.
struct Marca_Valor {  // lblValorProduccion
  double Left = 0, Top = 0;
  quint32 BackColor = 0;
  QString ToolTipText;
  QString Tag;  // the control's date
  bool Visible = false;
};
struct Etiqueta_Valor {  // lblEtiqueta with linEtiqueta and shpEtiqueta
  QString Caption;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  quint32 ForeColor = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the leader line
  quint32 BorderColor = 0;                // of the line and the frame
  double Marco_Left = 0, Marco_Top = 0, Marco_Width = 0, Marco_Height = 0;
  bool Visible = true;
};
struct Etiqueta_Variable {  // lblEtiquetaTramoVariable
  QString Caption;
  double Left = 0, Top = 0;
  quint32 ForeColor = 0;
  bool Visible = true;
};
// A text label placed by the user (lblEtiquetaTextoBarra with its box
// shpEtiquetaTextoBarra, its line linEtiquetaTextoBarra from the point it
// describes, and the dot shpExtremoLineaEtiquetaTextoBarra at that point).
struct Etiqueta_Texto_Barra {
  QString Caption;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  double Marco_Left = 0, Marco_Top = 0, Marco_Width = 0, Marco_Height = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the line, (X1, Y1) at the point
  double Punto_Left = 0, Punto_Top = 0;   // the dot, 30 twips square
  quint32 Color = 0;                      // of the box, the line and the dot
  bool Visible = false;
};
struct Etiqueta_Escala {  // lblEscala, in twips of the chart page
  QString Caption;
  double Left = 0, Top = 0;
  bool Visible = false;
};

class Grafico_Lactancia {
 public:
  Grafico_Lactancia();

  // ---- What the build reads.
  Ajustes_Grafico Ajustes;
  Tambo_Grafico Tambo;
  // The width of the card's page control (sst1), for the right-hand scale.
  double Ancho_Pestanas = 9285;
  // The width in twips of a scale caption as the card shows it.
  std::function<double(const QString&)> Ancho_Escala = [](const QString& t) { return Lista_Dibujo::Ancho_Texto_Chico(t); };
  // Runs after the event band was drawn: the event marks.
  std::function<void()> Dibujar_Eventos_Grafico;

  // Builds the chart of an animal: its cached events in date order, its
  // production rows oldest first,
  // and today. False when there was nothing to chart ("No registra eventos").
  bool Armar_Grafico(const std::vector<Evento_Grafico>& eventos, const std::vector<Control_Grafico>& controles,
                     qint32 hoy);

  // ---- Routines of the picture.
  void Limpiar_Grafico();
  void Ubicar_Grafico();
  void Dibujar_Curva(CInterpolacion& serie, quint32 color, const QString& identificacion, const QString& unidad,
                     bool etiquetas, bool& rellenar);
  void Colocar_Valores_Curva(CInterpolacion& serie, bool etiquetas, const QString& nombre, const QString& unidad,
                             quint32 color);
  void Mostrar_Escalas();
  qint32 Cantidad_Variables_Graficadas() const;
  // What HScroll1's change does: places the picture for the value.
  void HScroll1_Change();
  void setHScroll1_Value(qint32 valor);
  // Prints a text at (100, 100) on the emptied picture.
  void Mensaje_En_Grafico(const QString& texto);

  // A variable takes part with `ordenes` milkings.
  bool Participa(int variable, qint32 ordenes) const;

  // ---- The chart state the build leaves.
  std::vector<std::array<std::unique_ptr<CInterpolacion>, 12>> Series_Grafico;  // (segment, variable), from 1
  std::vector<Marca_Lactancia> Marcas_Lactancia;                                 // from 1
  qint32 Cantidad_Lactancias() const { return static_cast<qint32>(Series_Grafico.size()) - 1; }
  CInterpolacion& Serie(int variable, int tramo) { return *Series_Grafico[static_cast<size_t>(tramo)][static_cast<size_t>(variable)]; }
  qint32 Fecha_Origen_Grafico = 0;
  qint32 Fecha_Fin_Grafico = 0;
  qint32 Dias_Grafico = 0;
  qint32 Fecha_Desde_Grafico = 0;
  qint32 Fecha_Ultimo_Inicio_Lactancia = 0;
  qint32 Alto_Banda_Eventos = 0;
  qint32 Alto_Area_Curvas = 0;
  qint32 Ancho_Grafico = 0;
  float Escala_Kilos = 0;
  qint32 Escala_Porcentaje = 0;
  qint32 Escala_Celulas = 0;
  qint32 Ordenes_Control = 0;
  float Factor_X_Curva = 0;
  float Factor_Y_Curva = 0;

  // ---- The picture and what lies on it.
  Lista_Dibujo Dibujo;
  double Ancho_Pic = kAncho_Pic;
  double Alto_Pic = 3000;
  double Left_Pic = 0;
  bool Pic_Habilitado = false;
  double Ancho_Contenedor_Grafico = 8560;
  double Alto_Contenedor = 3045;
  bool Contenedor_Visible = true;
  bool HScroll1_Visible = false;
  double HScroll1_Width = 8470;
  double HScroll1_Top = 3000;
  qint32 HScroll1_Max = 0;
  qint32 HScroll1_Value = 0;
  std::vector<Marca_Valor> Marcas_Valor;
  std::vector<Etiqueta_Valor> Etiquetas_Valor;
  std::vector<Etiqueta_Variable> Etiquetas_Variable;
  // The placed text labels: the first Contador_Etiquetas_Texto_Barra are in
  // use (a deleted one stays hidden), the next placed label takes the next.
  std::vector<Etiqueta_Texto_Barra> Etiquetas_Texto_Barra;
  qint32 Contador_Etiquetas_Texto_Barra = 0;
  std::array<Etiqueta_Escala, 14> Escalas;
  // The measuring tool's line and end dots (linLineaMedicion,
  // shpExtremo1LineaMedicion, shpExtremo2LineaMedicion).
  struct {
    bool Visible = false;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    quint32 Color = 0;
  } Linea_Medicion;

  quint32 ForeColor() const { return static_cast<quint32>(Ajustes.ColorFondo) ^ 0xFFFFFFu; }
  quint32 BackColor() const { return static_cast<quint32>(Ajustes.ColorFondo); }
  // The picture as its persistent image.
  QImage Imagen() const { return Dibujo.Pintar(Ancho_Pic, Alto_Pic, BackColor()); }

  static constexpr double kAncho_Pic = 8500;
  static constexpr double kAncho_Contenedor = 8560;
  static const std::array<double, 7> Tops_Escala;
  static constexpr double kLeft_Escala = 150;

 private:
  struct Valores_Control {
    std::array<float, 12> valor{};
    std::array<bool, 12> registrado{};
  };
  static Valores_Control Valores_En(const Valores_Produccion& p);
  static bool Es_Variable_Kilos(int variable);
  void Abrir_Tramo();
  void Tomar_Evento(const Evento_Grafico& e, bool& terminar);
  void Tomar_Control(const Control_Grafico& c);
  void Curva_Simulada();
  void Maximos_Y_Curvas();
  void Posicion_Y_Sombra();
  void Lineas_De_Fondo();
  void Banda_Eventos();

  bool origenFijado_ = false;
  bool secadoPendiente_ = false;
  qint32 fechaUltimoControl_ = 0;
};

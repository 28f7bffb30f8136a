/*
 * Computes where the chart's movable labels, their boxes and their connecting lines lie, and which
 * pop-up items show. Colocar_Etiqueta measures the text, fixes the line's start at the point
 * described and leaves the rest to Mover_Etiqueta, which serves later moves too. A move changes
 * the label's end of the line and never its start, so the label stays tied to its point.
 */
#include "corvanel/herd/animalcard/etiquetas_grafico.h"

#include <cmath>

#include "common/platform/vb_values.h"
#include "corvanel/herd/animalcard/lista_dibujo.h"

namespace Etiquetas_Grafico {

namespace {

// The y where a label's line meets it: at `bajo` (its lower edge, or a
// little above it) when the line comes from below that, else at its top.
double Y_Extremo(double y1, double top, double bajo, double limite) { return y1 >= limite ? bajo : top; }

}  // namespace

// The result is added to x: at x = 20 it is 40, and at x = 4950 in a chart 5000 wide it is -50.
double Desplazamiento(double x, double ancho_grafico) {
  if (x < 60) return 60 - x;
  if (x + 100 > ancho_grafico) return static_cast<double>(vb::CLng(ancho_grafico - x - 100));
  return 0;
}

// The palpation's distance in days from the chart's origin is scaled to twips by the width of a
// year and rounded to a whole number.
double Anclaje(int indice, double x, qint32 fecha_servicio, qint32 fecha_tacto, qint32 fecha_origen) {
  if (indice == kEstado_Reproductivo && fecha_servicio < 0)
    return static_cast<double>(vb::CLng((fecha_tacto - fecha_origen) * Grafico::kAncho_Anio / Grafico::kDias_Anio));
  return x;
}

size_t Colocar_Etiqueta(Grafico_Lactancia& g, int indice, const QString& texto_barra, double x, double y,
                        qint32 fecha_servicio, qint32 fecha_tacto) {
  const double a = Desplazamiento(x, g.Ancho_Grafico);
  // The counter is the new label's number from 1, hence the index n - 1. The list only grows when
  // it is too short, so an entry already there is filled anew.
  const size_t n = static_cast<size_t>(++g.Contador_Etiquetas_Texto_Barra);
  if (g.Etiquetas_Texto_Barra.size() < n) g.Etiquetas_Texto_Barra.resize(n);
  Etiqueta_Texto_Barra& e = g.Etiquetas_Texto_Barra[n - 1];
  e.Color = g.ForeColor();
  e.Caption = texto_barra + QStringLiteral(" ");
  e.Width = std::round(Lista_Dibujo::Ancho_Texto(e.Caption));
  e.Height = std::round(Lista_Dibujo::Alto_Texto(e.Caption));
  e.Left = x - e.Width / 2 + a;
  e.Top = y - 300;
  e.Marco_Left = x + a - e.Width / 2 - 60;
  e.Marco_Top = y - 360;
  e.Marco_Width = e.Width + 135;
  e.Marco_Height = e.Height + 135;
  const double ax = Anclaje(indice, x, fecha_servicio, fecha_tacto, g.Fecha_Origen_Grafico);
  e.Punto_Left = ax - 15;
  e.Punto_Top = y - 15;
  e.X1 = ax;
  e.Y1 = y;
  // Width, Height and Y1 must be set before this call, which derives X2 and Y2 from them.
  Mover_Etiqueta(e, e.Left, e.Top);
  e.Visible = true;
  return n - 1;
}

void Mover_Etiqueta(Etiqueta_Valor& e, double left, double top) {
  e.Left = left;
  e.Top = top;
  e.Marco_Left = left - 15;
  e.Marco_Top = top;
  e.X2 = left + e.Width / 2;
  const double bajo = top + e.Height - 30;
  e.Y2 = Y_Extremo(e.Y1, top, bajo, bajo);
}

// With Y1 = 2000, Height = 195 and top = 1700 the limit is 1865, so the line ends at the lower
// edge, 1895. Dragged to top = 2100, the label lies below its point and the line ends at 2100.
void Mover_Etiqueta(Etiqueta_Texto_Barra& e, double left, double top) {
  e.Left = left;
  e.Top = top;
  e.Marco_Left = left - 60;
  e.Marco_Top = top - 60;
  e.X2 = left + e.Width / 2;
  const double bajo = top + e.Height;
  e.Y2 = Y_Extremo(e.Y1, top, bajo, bajo - 30);
}

void Mover_Etiqueta(Etiqueta_Variable& e, double left, double top) {
  e.Left = left;
  e.Top = top;
}

// Hiding keeps the other labels' indices valid. An index past the end or an unknown kind does
// nothing.
void Borrar_Etiqueta(Grafico_Lactancia& g, int tipo, size_t indice) {
  switch (tipo) {
    case kValor:
      if (indice < g.Etiquetas_Valor.size()) g.Etiquetas_Valor[indice].Visible = false;
      break;
    case kTexto_Barra:
      if (indice < g.Etiquetas_Texto_Barra.size()) g.Etiquetas_Texto_Barra[indice].Visible = false;
      break;
    case kTramo_Variable:
      if (indice < g.Etiquetas_Variable.size()) g.Etiquetas_Variable[indice].Visible = false;
      break;
    default: break;
  }
}

Items_Menu Items(bool colocar, bool borrar, const std::array<QString, 4>& textos_barra, bool medicion_mostrada) {
  Items_Menu m;
  bool hay_texto = false;
  if (colocar)
    for (size_t i = 1; i < textos_barra.size(); ++i) {
      // Text 0 of the status bar is not offered, so text i belongs to menu item i - 1.
      m.Colocar[i - 1] = !textos_barra[i].isEmpty();
      hay_texto = hay_texto || m.Colocar[i - 1];
    }
  m.Guion1 = medicion_mostrada && hay_texto;
  m.Fijar = medicion_mostrada;
  m.Guion2 = medicion_mostrada || hay_texto;
  m.Borrar = borrar;
  return m;
}

}  // namespace Etiquetas_Grafico

#pragma once
// The event marks of the lactation chart's event band, without a window:
// which events get a mark, each mark's icon (services re-marked by their
// outcome as later events show it), caption and place (shifted right so
// that marks never overlap, then pulled back inside the right edge), and the
// dots, leader lines and captions drawn on the chart picture. In twips.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

class Lista_Dibujo;

// One cached event as the chart's marks and status bar take it.
struct Evento_Marcable {
  qint32 Fecha = 0;
  qint16 Cod_Evento = 0;
  qint16 Codigo1 = 0;
  qint16 Codigo2 = 0;
  qint32 HBA_Toro = 0;
  qint16 Codigo3 = 0;
  bool IniciaNuevaLactancia = false;
};

// One mark (imgEvento element i + 1 for entry i).
struct Marca_Evento {
  qint32 Indice_Evento = 0;  // the event's index in the animal's list (Evento_Marca)
  qint32 X = 0;              // the event's date on the time axis (X_Marca)
  qint32 Left = 0;
  int Icono = 0;  // index in the icon list; 0 the neutral icon
  QString Caption;
};

// Where the captions' texts come from: a code's text (its description under
// 10 characters, else its abbreviation) and a code's abbreviation in a code
// table, both empty when the table lacks the code, and a bull's nickname in
// the farm's semen tank (empty when none).
struct Textos_Marcas {
  std::function<QString(int tabla, int codigo)> Texto_Codigo;
  std::function<QString(int tabla, int codigo)> Abreviatura;
  std::function<QString(qint32 hba)> Apodo_Toro;
  bool Stock_Semen = false;
};

namespace Marcas_Eventos {

inline constexpr int kIcono_Neutro = 0;
inline constexpr int kCantidad_Iconos = 35;
inline constexpr qint32 kAncho_Icono = 570;
inline constexpr qint32 kAlto_Icono = 705;
inline constexpr qint32 kPaso = 630;  // an icon's width and a gap of 60

// The calving icon by the calf-sex code, the palpation icon by the diagnosis.
int Icono_Parto(int sexo_cria);
int Icono_Tacto(int diagnostico);
// Days from the axis origin as twips, halves to even.
qint32 X_Fecha(qint32 fecha, qint32 fecha_origen);

// The marks of the events (date order) from `fecha_desde` on, for a chart
// picture `ancho_grafico` twips wide whose axis starts at `fecha_origen`.
std::vector<Marca_Evento> Ubicar_Marcas(const std::vector<Evento_Marcable>& eventos, qint32 fecha_origen,
                                        qint32 fecha_desde, qint32 ancho_grafico, const Textos_Marcas& textos);

// A mark's caption as drawn: centred under its icon, inside the picture and
// inside the half of the gap to each neighbour's centre; a text wider than
// that room ends in "…".
struct Leyenda_Marca {
  QString Texto;
  double Left = 0;
  double Ancho = 0;
};
std::vector<Leyenda_Marca> Leyendas(const std::vector<Marca_Evento>& marcas, double ancho_grafico,
                                    const std::function<double(const QString&)>& ancho_texto,
                                    const std::function<QString(const QString&, double)>& recortar);

// Draws the dots and leader lines in `color` and the captions in `fore` on the
// picture `alto_pic` twips high (and `ancho_grafico` wide) with an event band
// `alto_banda` high.
void Dibujar_Marcas(Lista_Dibujo& dibujo, const std::vector<Marca_Evento>& marcas, double alto_pic,
                    double ancho_grafico, double alto_banda, quint32 color, quint32 fore);
// A mark's top in the picture.
inline double Top_Marca(double alto_pic) { return alto_pic - 750; }
// The top of the captions under the marks; a mark's icon ends above it.
inline double Top_Leyenda(double alto_pic) { return alto_pic - 200; }

}  // namespace Marcas_Eventos

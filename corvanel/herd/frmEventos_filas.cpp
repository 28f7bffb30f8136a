// The rows area of the event history: one reused row per event, the
// lactation marks, the scroll bar and the drawing of an animal's events.

#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <cmath>

#include "common/controls/clipped_texts.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/herd/filas_eventos.h"
#include "corvanel/herd/frmEventos.h"
#include "corvanel/model/codigos_evento.h"

using controls::OleColor;
using Medidas_Twips::Ubicar;
using namespace filas_eventos;

namespace {

// These colours keep blue in the highest used byte and red in the lowest, so 0x00C00000 is a dark
// blue and 0x000000FF pure red.
constexpr OleColor kBlanco = 0x00FFFFFF;
constexpr OleColor kGris_Claro = 0x00E0E0E0;
constexpr OleColor kGris_Separador = 0x00C0C0C0;
constexpr OleColor kAzul_Oscuro = 0x00C00000;
constexpr OleColor kRojo = 0x000000FF;
constexpr double kTop_Frame_Eventos = 1180;
constexpr double kAncho_Fila = 8685;
// In twips, inside the row. The step is 1290 except from the third column to the fourth, where it
// is 1350.
constexpr std::array<double, 5> kLefts_Columnas{2100, 3390, 4680, 6030, 7320};
// The lines between the date's, the event's and the data's columns, and
// the event's column between them.
constexpr double kLeft_Separador1 = 870;
constexpr double kLeft_Separador2 = 1980;
constexpr double kLeft_Evento = kLeft_Separador1 + 60;
// Works out at 1980 - 930 - 15 = 1035 twips.
constexpr double kAncho_Evento = kLeft_Separador2 - kLeft_Evento - 15;

int Twips(double valor) { return static_cast<int>(std::lround(valor)); }

// A column's title or value wider than its column takes the room of the
// columns after it that show nothing; what still does not fit is written in
// smaller letters, down to six points.
void Ajustar_Columnas(const std::array<QLabel*, 5>& etiquetas, const QFont& fuente) {
  // Every further column is counted as the first step, 1290 twips. At 15 twips per pixel that is
  // 86 pixels, so an 82 pixel column followed by one empty column gets 168.
  const int paso = platform::TwipsToPixelsX(kLefts_Columnas[1] - kLefts_Columnas[0]);
  for (size_t k = 0; k < etiquetas.size(); ++k) {
    QLabel* e = etiquetas[k];
    // Rows are reused, so the full-size font goes back first; otherwise letters shrunk for an
    // earlier event would stay small.
    e->setFont(fuente);
    const int propio = platform::TwipsToPixelsX(1230);
    int ancho = propio;
    // Stops at the first column that shows something, so an empty column beyond it lends no room.
    for (size_t j = k + 1; j < etiquetas.size() && etiquetas[j]->text().isEmpty(); ++j) ancho += paso;
    if (k + 1 == etiquetas.size() || etiquetas[k + 1]->text().isEmpty())
      ancho = std::min(ancho, e->parentWidget()->width() - e->x());
    QFont chica = fuente;
    // A font sized in pixels reports a point size of -1, so it skips this loop and keeps its size.
    while (QFontMetrics(chica).horizontalAdvance(e->text()) > ancho && chica.pointSizeF() > 6)
      chica.setPointSizeF(chica.pointSizeF() - 0.5);
    if (chica != fuente) e->setFont(chica);
    // Never narrower than the designed column nor wider than the room found; the 2 pixels are
    // slack after the last letter.
    e->resize(std::max(propio, std::min(ancho, QFontMetrics(chica).horizontalAdvance(e->text()) + 2)), e->height());
  }
}

void Fondo(QWidget* w, OleColor color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, controls::ToQColor(color));
  w->setPalette(p);
  // Without this a plain child widget would not paint the palette's Window colour.
  w->setAutoFillBackground(true);
}

}  // namespace

void frmEventos::Color_Texto(QLabel* etiqueta, OleColor color) {
  QPalette p = etiqueta->palette();
  p.setColor(QPalette::WindowText, controls::ToQColor(color));
  etiqueta->setPalette(p);
}

void frmEventos::Crear_Filas_Area() {
  Frame_Eventos = Medidas_Twips::Control<Corvanelo::Frame>(picContenedor, QStringLiteral("Frame_Eventos"), 240,
                                                           kTop_Frame_Eventos, 9135, 4875);
  Frame_Eventos->setMouseTracking(true);
  Frame_Eventos->installEventFilter(this);
  // Starts with no height; Dibujar_Pasos sets it to the bottom of the last row. Scrolling moves
  // this container's top inside the frame, which clips what falls outside.
  Contenedor_Eventos =
      Medidas_Twips::Control<QWidget>(Frame_Eventos, QStringLiteral("Contenedor_Eventos"), 90, 120, 8775, 0);
  Scroll_Eventos = Medidas_Twips::Control<QScrollBar>(Frame_Eventos, QStringLiteral("Scroll_Eventos"), 8850, 120, 255,
                                                      4875 - 195);
  Scroll_Eventos->setOrientation(Qt::Vertical);
  Scroll_Eventos->setRange(8, 8);
  Scroll_Eventos->setPageStep(16);
  Scroll_Eventos->setValue(8);
  Scroll_Eventos->hide();
  picSeparador1 = Medidas_Twips::Control<QWidget>(Contenedor_Eventos, QStringLiteral("picSeparador1"), kLeft_Separador1, 0,
                                                  20, 0);
  picSeparador2 = Medidas_Twips::Control<QWidget>(Contenedor_Eventos, QStringLiteral("picSeparador2"), kLeft_Separador2, 0,
                                                  20, 0);
  Fondo(picSeparador1, kGris_Separador);
  Fondo(picSeparador2, kGris_Separador);
  // Has to come last: it parents the row to Contenedor_Eventos and raises both separators, so all
  // three must exist.
  Crear_Fila(0);
}

// Row r: a picture box placed below row r - 1 (row 0 at the template's
// place), its labels at the template's places, its lactation line 30
// twips above it.
void frmEventos::Crear_Fila(int r) {
  // r must equal filas_.size(), because the row is appended at the end while its position and
  // properties are derived from r.
  Fila_Ventana f;
  const int top = Top_Fila(r);
  f.Evento = Medidas_Twips::Control<QWidget>(Contenedor_Eventos, QStringLiteral("Evento"), 0, top, kAncho_Fila, kAlto_Fila);
  f.Evento->setProperty("Index", r);
  // A new row takes the template's colour as it is now.
  f.Fondo = filas_.empty() ? kBlanco : filas_[0].Fondo;
  // During a drawing Ocultar_Eventos has just greyed row 0, so a row added then starts grey like
  // the others.
  Fondo(f.Evento, f.Fondo);
  f.Evento->hide();
  const auto etiqueta = [&](const char* nombre, int indice, double left, double t, double ancho, double alto) {
    QLabel* e = Medidas_Twips::Etiqueta(f.Evento, QLatin1String(nombre), QString(), left, t, ancho, alto);
    e->setProperty("Index", indice);
    return e;
  };
  f.lblFecha = etiqueta("lblFecha", 10 * r, 60, 120, 975, 345);
  f.lblFecha->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A long event name (an unknown event's) takes a second line, as the
  // date beside it does. It stands between the column's lines, which are
  // drawn over the rows ("Enfermedad" ran under the second one).
  f.lblEvento = etiqueta("lblEvento", 10 * r, kLeft_Evento, 90, kAncho_Evento, 390);
  f.lblEvento->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  f.lblEvento->setWordWrap(true);
  for (int k = 0; k < 5; ++k) {
    const double left = kLefts_Columnas[static_cast<size_t>(k)];
    // Ten indices are set aside per row and five used: column 3 of row 2 is 23.
    QLabel* t = etiqueta("lblTitulo_Tabla", 10 * r + k, left, 30, 1230, 225);
    Color_Texto(t, kAzul_Oscuro);
    t->setProperty("Columna", k);
    QLabel* v = etiqueta("lblTipificacion", 10 * r + k, left, 210, 1230, 225);
    v->setProperty("Columna", k);
    f.lblTitulo_Tabla[static_cast<size_t>(k)] = t;
    f.lblTipificacion[static_cast<size_t>(k)] = v;
  }
  // A child of the container, not of the row, so hiding the row does not hide it; Ocultar_Eventos
  // hides both.
  f.Linea_Lactancia = Medidas_Twips::Control<QWidget>(Contenedor_Eventos, QStringLiteral("Linea_Lactancia"), 0,
                                                      r == 0 ? 0 : top - kSeparacion, 8640, 45);
  f.Linea_Lactancia->setProperty("Index", r);
  Fondo(f.Linea_Lactancia, kRojo);
  f.Linea_Lactancia->hide();
  // Clicks, double-clicks and the pointer over a row or its labels are the
  // row's.
  QList<QWidget*> partes{f.Evento, f.lblFecha, f.lblEvento};
  for (QLabel* e : f.lblTitulo_Tabla) partes << e;
  for (QLabel* e : f.lblTipificacion) partes << e;
  for (QWidget* w : partes) {
    // Fila is the same on every part of the row, whereas a label's Index also carries its column.
    w->setProperty("Fila", r);
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  filas_.push_back(f);
  // A new widget is stacked above its older siblings, so the line and then the separators are
  // raised again over the row just made. The copy stored in filas_ points to the same widgets.
  f.Linea_Lactancia->raise();
  picSeparador1->raise();
  picSeparador2->raise();
}

double frmEventos::Alto_Frame_Eventos() const {
  // A picContenedor 6205 twips high gives 6205 - 1180 - 150 = 4875, the height the frame is
  // created with.
  return Medidas_Twips::Height(picContenedor) - kTop_Frame_Eventos - 150;
}

void frmEventos::Ocultar_Eventos() {
  Desmarcar_Evento();
  // Rows are hidden and kept for the next animal; one with fewer events leaves the spare rows
  // hidden. Grey is the starting colour, and Dibujar_Pasos whitens the current lactation
  // afterwards.
  for (Fila_Ventana& f : filas_) {
    f.Evento->hide();
    Fondo(f.Evento, kGris_Claro);
    f.Fondo = kGris_Claro;
    f.Responsable.clear();
    f.Linea_Lactancia->hide();
  }
}

bool frmEventos::Llenar_Fila(int r, int numero) {
  // This reference lasts only while filas_ does not grow, so no row may be created before the
  // method ends.
  Fila_Ventana& v = filas_[static_cast<size_t>(r)];
  v.Evento->setToolTip(QString());
  v.Evento->show();
  const Fila f = Leer_Fila(numero);
  v.Responsable = f.Responsable;
  v.Datos_Toro = f.Datos_Toro;
  v.lblFecha->setText(f.Fecha);
  v.lblEvento->setText(f.Evento);
  // A word its fonts make wider than the column takes smaller letters.
  v.lblEvento->setFont(v.Evento->font());
  controls::ShrinkLettersToFit(*v.lblEvento);
  for (size_t k = 0; k < 5; ++k) {
    v.lblTitulo_Tabla[k]->setText(f.Titulos[k]);
    v.lblTipificacion[k]->setText(f.Valores[k]);
  }
  // Needs all five texts in place, since a column's room depends on which later ones are empty.
  // Titles and values are fitted separately, so a long value can spread under a short title.
  Ajustar_Columnas(v.lblTitulo_Tabla, v.Evento->font());
  Ajustar_Columnas(v.lblTipificacion, v.Evento->font());
  v.Evento->setToolTip(f.Ayuda);
  // Only shows the line; Ocultar_Eventos must have hidden it, or a reused row would keep an
  // earlier calving's mark.
  if (f.Parto) v.Linea_Lactancia->show();
  return f.Parto;
}

void frmEventos::Dibujar_Eventos() {
  Funciones::Reintentos reintentos;
  // Dibujar_Pasos hides the rows and clears N_Evento_Fila_ before filling them, so it can start
  // over after breaking off halfway.
  if (!reintentos.Ejecutar([this] { Dibujar_Pasos(); })) Abandonar();
}

void frmEventos::Dibujar_Pasos() {
  const int altoFrame = Twips(Alto_Frame_Eventos());
  Medidas_Twips::setHeight(Frame_Eventos, altoFrame);
  Medidas_Twips::setHeight(Scroll_Eventos, altoFrame - 195);
  CL_Rutinas::Abrir_Toros();
  Ocultar_Eventos();
  Evento_Marcado_ = -1;
  N_Evento_Fila_.clear();
  // While the container is hidden, Scroll_Eventos_Change moves nothing and only records the new
  // value, so setting the bar below does not shift the rows.
  Contenedor_Eventos->hide();
  int Fila_Ultimo_Parto = 0;
  int n = 0;
  if (Hay_Eventos_Animal) {
    for (Rs_Eventos_Animal.MoveFirst(); !Rs_Eventos_Animal.Eof(); Rs_Eventos_Animal.MoveNext()) {
      const qint32 codigo = Codigo_Evento::Leido(Rs_Eventos_Animal.Value(QStringLiteral("Cod_Evento")));
      // Gets no row, so n counts rows shown and can be lower than the record count.
      if (codigo == Codigo_Evento::Alta) continue;
      const int r = n;
      // Kept in step with the rows: element r is the N_Evento of the event shown in row r.
      N_Evento_Fila_.push_back(CL_Rutinas::Campo_Long(Rs_Eventos_Animal.Value(QStringLiteral("N_Evento"))));
      if (static_cast<int>(filas_.size()) < r + 1) Crear_Fila(r);
      // The last calving wins. With calvings in rows 1 and 4 of six, rows 0 to 3 stay grey and 4
      // and 5 turn white; with none, all turn white.
      if (Llenar_Fila(r, r + 1)) Fila_Ultimo_Parto = r;
      ++n;
    }
  }
  if (n > 0) {
    for (size_t r = static_cast<size_t>(Fila_Ultimo_Parto); r < filas_.size(); ++r) {
      Fondo(filas_[r].Evento, kBlanco);
      filas_[r].Fondo = kBlanco;
    }
    const int abajo = Top_Fila(n - 1) + kAlto_Fila;
    Medidas_Twips::setHeight(Contenedor_Eventos, abajo);
    if (Necesita_Desplazamiento(altoFrame, abajo)) {
      // The bar's values are row indexes, ending at the last row, n - 1.
      Scroll_Eventos->setMinimum(Minimo_Desplazamiento(altoFrame));
      Scroll_Eventos->setMaximum(n - 1);
      Scroll_Eventos->show();
      // Goes to the latest event, except after a modification that left the number of events
      // unchanged, when the user's position is kept.
      if (!Modificando || Cambio_Cantidad_Eventos) Scroll_Eventos->setValue(n - 1);
    } else {
      Scroll_Eventos->hide();
    }
    const int top = Top_Fila(0);
    Ubicar(picSeparador1, 870, top, 20, abajo - top);
    Ubicar(picSeparador2, 1980, top, 20, abajo - top);
  }
  for (Fila_Ventana& f : filas_) {
    const QString ayuda = f.Evento->toolTip();
    for (QLabel* e : f.Evento->findChildren<QLabel*>()) e->setToolTip(ayuda);
  }
  const double entran = Filas_Que_Entran(altoFrame);
  // A recordset that is Nothing counts as zero records, which leads to the branch that puts the
  // container back at its resting top.
  if (entran < static_cast<double>(Rs_Eventos_Animal.IsNothing() ? 0 : Rs_Eventos_Animal.RecordCount()) && n > 0) {
    if (!Modificando || Cambio_Cantidad_Eventos)
      Medidas_Twips::setTop(Contenedor_Eventos, Top_Para_Ultima(altoFrame, Top_Fila(n - 1) + kAlto_Fila));
  } else {
    Medidas_Twips::setTop(Contenedor_Eventos, kTop_Contenedor);
  }
  Contenedor_Eventos->show();
  if (Desde_Carga_Eventos) Frame_Eventos->show();
  Rs_Toros = {};
}

void frmEventos::Scroll_Eventos_Change(int valor) {
  // Moves are painted together at the next paint, so the rows never show
  // half moved.
  if (!Contenedor_Eventos->isHidden()) {
    // The new top is worked out from the current one and from both the previous and the new bar
    // value.
    const int top = Top_Al_Desplazar(Twips(Medidas_Twips::Top(Contenedor_Eventos)),
                                     Twips(Medidas_Twips::Height(Frame_Eventos)), Valor_Anterior, valor,
                                     Scroll_Eventos->minimum());
    Medidas_Twips::setTop(Contenedor_Eventos, top);
  }
  // Recorded even when nothing moved, so the next change is measured from the value the bar really
  // had.
  Valor_Anterior = valor;
}

// The animal card's pointer on the chart: the measuring tool (a line whose
// ends show their dates and whose middle the days between them, with
// auto-scroll near the visible edges), the chart's pop-up menu and the
// status bar's texts for the date under the pointer.

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <cmath>

#include "common/controls/control_support.h"
#include "common/controls/medidas_twips.h"
#include "corvanel/herd/animalcard/etiquetas_grafico.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/animalcard/interaccion_grafico.h"
#include "corvanel/herd/animalcard/lienzo_grafico.h"
#include "corvanel/model/CTablas.h"

namespace {

constexpr double kTwips = Lista_Dibujo::kTwips_Por_Pixel;
// On a scale of 8500 twips for 364 days, a week is about 163.5 twips. The line's end moves by this
// much with each step of the auto-scroll.
constexpr double kSemana = 8500.0 / 364.0 * 7;

}  // namespace

// Creates the measuring labels, the timers and the pop-up menu. The labels are children of the
// picture and the bar timer writes to the status panels, so Construir_Grafico must have run
// before.
void frmFichaAnimal::Construir_Medicion() {
  auto etiqueta = [this](const char* nombre, const char* texto) {
    auto* l = new QLabel(QString::fromUtf8(texto), pic);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setFont(Lista_Dibujo::Fuente());
    l->hide();
    return l;
  };
  lblPrimeraFechaMedicion = etiqueta("lblPrimeraFechaMedicion", "##/##/##");
  lblSegundaFechaMedicion = etiqueta("lblSegundaFechaMedicion", "##/##/##");
  lblCantidadDiasMedicion = etiqueta("lblCantidadDiasMedicion", "### días");
  for (QLabel* l : {lblPrimeraFechaMedicion, lblSegundaFechaMedicion, lblCantidadDiasMedicion})
    l->installEventFilter(this);
  // Has no timeout handler: pic_MouseUp only asks whether it is still running, which tells a
  // release within 300 ms of the press from a later one.
  tmrMedicion = new QTimer(this);
  tmrMedicion->setInterval(300);
  tmrMedicion->setSingleShot(true);
  // After a scroll step, the timeout repeats pic_MouseMove with the stored position. This keeps
  // the chart scrolling while the pointer rests near an edge, when Qt sends no further moves.
  tmrScroll = new QTimer(this);
  tmrScroll->setInterval(20);
  tmrScroll->setSingleShot(true);
  connect(tmrScroll, &QTimer::timeout, this,
          [this] { Manejar_Accion([this] { pic_MouseMove(Qt::NoButton, X_Desplazamiento, Y_Desplazamiento); }); });
  // Each pointer move restarts this timer, so the panels change 50 ms after the last move and not
  // at every one in between.
  tmrActualizarBarra = new QTimer(this);
  tmrActualizarBarra->setInterval(50);
  tmrActualizarBarra->setSingleShot(true);
  connect(tmrActualizarBarra, &QTimer::timeout, this, [this] {
    // Text 0 has no panel: text 1 goes to panel 0, text 2 to panel 1 and so on, as far as both
    // lists reach.
    for (size_t i = 1; i < Textos_Barra.size() && i <= Paneles_stb1.size(); ++i) Paneles_stb1[i - 1]->setText(Textos_Barra[i]);
  });
  // Moves must arrive with no button held too: the status texts follow the pointer, and a
  // measurement begun with a click goes on after the button is released.
  pic->setMouseTracking(true);
  pic->installEventFilter(this);

  mnuPopup1 = new QMenu(this);
  mnuPopup1->setObjectName(QStringLiteral("mnuPopup1"));
  const char* colocar[] = {"Colocar &fecha", "Colocar &días de lactancia", "Colocar &estado reproductivo"};
  for (int i = 0; i < 3; ++i) {
    QAction* item = mnuPopup1->addAction(QString::fromUtf8(colocar[i]));
    item->setObjectName(QStringLiteral("mnuColocarEtiqueta"));
    connect(item, &QAction::triggered, this, [this, i] { Manejar_Accion([this, i] { mnuColocarEtiqueta_Click(i); }); });
    mnuColocarEtiqueta[static_cast<size_t>(i)] = item;
  }
  mnuGuion1 = mnuPopup1->addSeparator();
  mnuFijarMedicion = mnuPopup1->addAction(QStringLiteral("&Fijar medición"));
  mnuFijarMedicion->setObjectName(QStringLiteral("mnuFijarMedicion"));
  mnuQuitarMedicion = mnuPopup1->addAction(QStringLiteral("&Quitar medición"));
  mnuQuitarMedicion->setObjectName(QStringLiteral("mnuQuitarMedicion"));
  mnuGuion2 = mnuPopup1->addSeparator();
  // Besides parting the last item from the rest, this is the anchor before which
  // Mostrar_Menu_Emergente inserts the toolbar's commands, so it must stay in the menu even when
  // hidden.
  mnuGuion3 = mnuPopup1->addSeparator();
  mnuBorrarEtiqueta = mnuPopup1->addAction(QStringLiteral("B&orrar esta etiqueta"));
  mnuBorrarEtiqueta->setObjectName(QStringLiteral("mnuBorrarEtiqueta"));
  connect(mnuBorrarEtiqueta, &QAction::triggered, this, [this] { Manejar_Accion([this] { mnuBorrarEtiqueta_Click(); }); });
  connect(mnuFijarMedicion, &QAction::triggered, this, [this] { Manejar_Accion([this] { Fijar_Medicion(); }); });
  connect(mnuQuitarMedicion, &QAction::triggered, this, [this] { Manejar_Accion([this] { Ocultar_Medicion(); }); });
}

// Passes on the three mouse events, with positions changed from pixels to the chart's twips, and
// reports them as handled. For other events it returns false, so that normal processing continues.
bool frmFichaAnimal::pic_Evento(QEvent* evento) {
  const QEvent::Type tipo = evento->type();
  if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseMove) return false;
  auto* raton = static_cast<QMouseEvent*>(evento);
  const double x = raton->position().x() * kTwips, y = raton->position().y() * kTwips;
  switch (tipo) {
    case QEvent::MouseButtonPress: Manejar_Accion([&] { pic_MouseDown(raton->button(), x, y); }); return true;
    case QEvent::MouseButtonRelease: Manejar_Accion([&] { pic_MouseUp(x, y); }); return true;
    case QEvent::MouseMove: Manejar_Accion([&] { pic_MouseMove(raton->buttons(), x, y); }); return true;
    default: return false;
  }
}

// The left button starts a measurement or ends the active one; any other button opens the menu for
// the clicked point. A measurement can thus be made with two clicks, or with one drag that
// pic_MouseUp ends.
void frmFichaAnimal::pic_MouseDown(Qt::MouseButton boton, double x, double y) {
  auto& linea = Grafico.Linea_Medicion;
  if (boton == Qt::LeftButton) {
    if (Medicion_Activa) {
      // Brings the line's end to the clicked point. It must come before the flag is cleared,
      // because pic_MouseMove changes the line only while the measurement is active.
      pic_MouseMove(Qt::LeftButton, x, y);
      Medicion_Activa = false;
      Mostrar_Medicion();
    } else {
      Medicion_Activa = true;
      tmrMedicion->start();
      linea.X1 = linea.X2 = x;
      linea.Y1 = linea.Y2 = y;
      linea.Color = Color_Medicion;
      linea.Visible = true;
      // Hides the labels of an earlier measurement. Fijar_Medicion and the menu take their
      // visibility as the sign of a finished measurement.
      for (QLabel* l : {lblPrimeraFechaMedicion, lblSegundaFechaMedicion, lblCantidadDiasMedicion}) l->hide();
      pic->update();
    }
    return;
  }
  X_Menu_Grafico = static_cast<qint32>(std::lround(x));
  Y_Menu_Grafico = static_cast<qint32>(std::lround(y));
  // A pointer move already in the queue is handled here, before the texts are calculated, so it
  // cannot replace those of the clicked point afterwards.
  QCoreApplication::processEvents();
  // The texts the menu offers to place are those of the clicked point.
  Calcular_Textos_Barra(x);
  Mostrar_Menu_Emergente(true, false);
  QCoreApplication::processEvents();
}

void frmFichaAnimal::pic_MouseUp(double x, double y) {
  const auto& linea = Grafico.Linea_Medicion;
  // Over 100 twips across or 60 down counts as a drag. Pressing at X 1000 and releasing at 1050 on
  // the same height leaves the line active for a second click; releasing at 1200 ends it there, or
  // cancels it if the 300 ms have not passed.
  if (Medicion_Activa && (std::abs(x - linea.X1) > 100 || std::abs(y - linea.Y1) > 60)) {
    if (tmrMedicion->isActive()) Ocultar_Medicion();
    else pic_MouseDown(Qt::LeftButton, x, y);
  }
  tmrMedicion->stop();
}

// Moves the line's free end while measuring, scrolls when the pointer is within 200 twips of the
// container's left or right edge, and recalculates the status texts in either case.
void frmFichaAnimal::pic_MouseMove(Qt::MouseButtons, double x, double y) {
  if (Medicion_Activa) {
    auto& linea = Grafico.Linea_Medicion;
    linea.X2 = x;
    linea.Y2 = y;
    pic->update();
    if (HScroll1->isVisible()) {
      // Turns the position on the picture into one within the container: with Left_Pic at -3000,
      // an x of 3100 lies 100 twips from the left edge and scrolls back.
      const double p = Grafico.Left_Pic + x;
      const double w = Grafico.Ancho_Contenedor_Grafico;
      if (p > w - 200) {
        // While the timer runs no new step is taken, which limits scrolling to one step per 20 ms
        // however fast moves arrive.
        if (!tmrScroll->isActive() && HScroll1->value() < HScroll1->maximum()) {
          HScroll1->setValue(HScroll1->value() + 1);
          // The chart shifts under a resting pointer, so the position to repeat is moved a week
          // further to keep the line's end near it.
          X_Desplazamiento = x + kSemana;
          tmrScroll->start();
        }
      } else if (p >= 200) {
        // Away from the edges the pending repeat is dropped; otherwise it would pull the line's
        // end back to an old position.
        tmrScroll->stop();
      } else if (!tmrScroll->isActive() && HScroll1->value() > 0) {
        HScroll1->setValue(HScroll1->value() - 1);
        X_Desplazamiento = x - kSemana;
        tmrScroll->start();
      }
    }
    Y_Desplazamiento = y;
  }
  Calcular_Textos_Barra(x);
}

// Calculates the texts at once but leaves showing them to the timer, so that the menu can use
// Textos_Barra without waiting for the panels. The two service and pregnancy-check dates are
// stored along with them.
void frmFichaAnimal::Calcular_Textos_Barra(double x) {
  tmrActualizarBarra->start();
  const std::vector<Evento_Marcable> eventos = Eventos_Animal();
  std::vector<std::vector<float>> tramos;
  // Lactations are numbered from 1. Reading the X values moves the position within each series,
  // and a lactation without points is left out of the list.
  for (qint32 s = 1; s <= Grafico.Cantidad_Lactancias(); ++s) {
    CInterpolacion& serie = Grafico.Serie(1, s);
    std::vector<float> xs;
    for (serie.MoveFirst(); !serie.EOF_(); serie.MoveNext()) xs.push_back(serie.X());
    if (!xs.empty()) tramos.push_back(std::move(xs));
  }
  const Interaccion_Grafico::Textos_Codigos textos{
      [](int tabla, int codigo) {
        const auto c = Codigo_En_Tabla(tabla, codigo);
        return c ? c->Descripción() : QString();
      },
      [](int tabla, int codigo) {
        const auto c = Codigo_En_Tabla(tabla, codigo);
        return c ? c->Abreviatura() : QString();
      }};
  const auto estado = Interaccion_Grafico::Calcular_Barra(eventos, x, Grafico.Fecha_Origen_Grafico, tramos, textos);
  Textos_Barra = estado.Textos;
  Fecha_Tacto_Barra = estado.Fecha_Tacto;
  Fecha_Servicio_Barra = estado.Fecha_Servicio;
}

// Writes the texts and positions that Ubicar_Medicion derives from the line's two ends. The widths
// it is given include one extra pixel.
void frmFichaAnimal::Mostrar_Medicion() {
  const auto& linea = Grafico.Linea_Medicion;
  QLabel* etiquetas[] = {lblPrimeraFechaMedicion, lblSegundaFechaMedicion, lblCantidadDiasMedicion};
  const auto u = Interaccion_Grafico::Ubicar_Medicion(
      linea.X1, linea.Y1, linea.X2, linea.Y2, Grafico.Fecha_Origen_Grafico,
      [](const QString& texto) { return Lista_Dibujo::Ancho_Texto(texto) + kTwips; }, Grafico.Ancho_Pic);
  for (size_t i = 0; i < 3; ++i) {
    QLabel* l = etiquetas[i];
    l->setText(u.Texto[i]);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(controls::ToQColor(Color_Medicion).name()));
    l->adjustSize();
    l->move(Lista_Dibujo::Pixeles(u.Left[i]), Lista_Dibujo::Pixeles(u.Top[i]));
    l->show();
  }
}

// Also called by Limpiar_Grafico, possibly before the widgets exist, hence the null checks. The
// scroll timer is stopped so that no late repeat follows.
void frmFichaAnimal::Ocultar_Medicion() {
  for (QLabel* l : {lblPrimeraFechaMedicion, lblSegundaFechaMedicion, lblCantidadDiasMedicion})
    if (l) l->hide();
  Grafico.Linea_Medicion.Visible = false;
  Medicion_Activa = false;
  if (tmrScroll) tmrScroll->stop();
  if (pic) pic->update();
}

// Turns the temporary measurement into a lasting part of the chart's drawing, in the foreground
// colour, and then renews the picture's image.
void frmFichaAnimal::Fijar_Medicion() {
  const auto linea = Grafico.Linea_Medicion;
  // Must be read before Ocultar_Medicion hides the labels. isHidden tells whether the label itself
  // was hidden, whatever the state of the widgets around it.
  const bool etiquetas = !lblPrimeraFechaMedicion->isHidden();
  Ocultar_Medicion();
  const quint32 color = Grafico.ForeColor();
  Lista_Dibujo& d = Grafico.Dibujo;
  const int modo = d.Modo;
  // The drawing's mode is changed for these strokes only and put back below, so later drawing is
  // not affected.
  d.Modo = Lista_Dibujo::kCopiar;
  if (etiquetas)
    for (QLabel* l : {lblCantidadDiasMedicion, lblPrimeraFechaMedicion, lblSegundaFechaMedicion}) {
      // A hidden label keeps its position and text, so both can still be read here.
      d.CurrentX = Medidas_Twips::Left(l);
      d.CurrentY = Medidas_Twips::Top(l);
      d.Imprimir(l->text(), color);
    }
  d.Linea(linea.X1, linea.Y1, linea.X2, linea.Y2, color);
  for (const auto& [x, y] : {std::pair{linea.X1, linea.Y1}, std::pair{linea.X2, linea.Y2}})
    d.Caja_Llena(x - 30, y - 30, x + 30, y + 30, color);
  d.Modo = modo;
  pic->setImagen(Grafico.Imagen());
}

// Adapts the one shared menu to what was clicked and to whether a finished measurement is showing,
// then opens it. Items are hidden or shown, except for the toolbar commands, which are rebuilt
// each time.
void frmFichaAnimal::Mostrar_Menu_Emergente(bool colocar, bool borrar) {
  const auto items =
      Etiquetas_Grafico::Items(colocar, borrar, Textos_Barra, !lblPrimeraFechaMedicion->isHidden());
  for (size_t i = 0; i < mnuColocarEtiqueta.size(); ++i) mnuColocarEtiqueta[i]->setVisible(items.Colocar[i]);
  mnuGuion1->setVisible(items.Guion1);
  mnuFijarMedicion->setVisible(items.Fijar);
  mnuQuitarMedicion->setVisible(items.Fijar);
  mnuGuion2->setVisible(items.Guion2);
  // The command items: one per toolbar button, each with the access key
  // at its own position in the button's tooltip.
  for (QAction* a : mnuAux) {
    mnuPopup1->removeAction(a);
    // The deletion waits for the event loop, so an item is not destroyed while its own signal may
    // still be running.
    a->deleteLater();
  }
  mnuAux.clear();
  int i = 0;
  for (QAction* boton : Botones_tbr1) {
    const QString tip = boton->toolTip();
    // Button 2 with the tooltip Imprimir becomes Im&primir: two characters, the mark, then the
    // rest.
    auto* item = new QAction(tip.left(i) + QLatin1Char('&') + tip.mid(i), mnuPopup1);
    item->setObjectName(QStringLiteral("mnuAux"));
    // Inserting each item before the same separator keeps the order of the toolbar.
    mnuPopup1->insertAction(mnuGuion3, item);
    connect(item, &QAction::triggered, this, [this, i] { Manejar_Accion([this, i] { mnuAux_Click(i); }); });
    mnuAux.push_back(item);
    ++i;
  }
  mnuGuion3->setVisible(items.Borrar);
  mnuBorrarEtiqueta->setVisible(items.Borrar);
  // A handler set in Mostrar_Menu takes the place of the pop-up; otherwise exec waits until the
  // menu closes.
  if (Mostrar_Menu) Mostrar_Menu(*mnuPopup1);
  else mnuPopup1->exec(QCursor::pos());
}

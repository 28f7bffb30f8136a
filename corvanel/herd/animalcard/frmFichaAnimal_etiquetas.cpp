// The animal card's movable chart labels: the status bar's texts placed
// from the pop-up menu, labels dragged with the pointer (value labels and
// placed texts with their boxes and lines, curve names and the measuring
// tool's labels alone) and deleted from the pop-up menu.

#include <QLabel>
#include <QMouseEvent>
#include <cmath>

#include "corvanel/herd/animalcard/etiquetas_grafico.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/animalcard/lienzo_grafico.h"

namespace {

constexpr double kTwips = Lista_Dibujo::kTwips_Por_Pixel;

}  // namespace

// The kind comes from the widget's objectName, so a label takes part in dragging only if it
// carries one of these names. 0 and -1 differ: a measuring label (0) can be dragged but not
// deleted, while -1 makes Etiqueta_Evento leave the object alone.
int frmFichaAnimal::Tipo_Etiqueta(const QObject* etiqueta) {
  const QString nombre = etiqueta->objectName();
  if (nombre == QLatin1String("lblEtiqueta")) return Etiquetas_Grafico::kValor;
  if (nombre == QLatin1String("lblEtiquetaTextoBarra")) return Etiquetas_Grafico::kTexto_Barra;
  if (nombre == QLatin1String("lblEtiquetaTramoVariable")) return Etiquetas_Grafico::kTramo_Variable;
  if (nombre == QLatin1String("lblPrimeraFechaMedicion") || nombre == QLatin1String("lblSegundaFechaMedicion") ||
      nombre == QLatin1String("lblCantidadDiasMedicion"))
    return 0;
  return -1;
}

// Returns true once a mouse event on a movable label has been handled, and false for everything
// else so that other events go on as usual.
bool frmFichaAnimal::Etiqueta_Evento(QObject* objeto, QEvent* evento) {
  const QEvent::Type tipo = evento->type();
  if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseMove) return false;
  auto* etiqueta = qobject_cast<QLabel*>(objeto);
  if (!etiqueta || Tipo_Etiqueta(etiqueta) < 0) return false;
  auto* raton = static_cast<QMouseEvent*>(evento);
  // The position is relative to the label itself, not to the chart picture; the drag arithmetic
  // depends on this.
  const double x = raton->position().x() * kTwips, y = raton->position().y() * kTwips;
  switch (tipo) {
    case QEvent::MouseButtonPress: Manejar_Accion([&] { Etiqueta_MouseDown(etiqueta, raton->button(), x, y); }); break;
    case QEvent::MouseMove: Manejar_Accion([&] { Etiqueta_MouseMove(etiqueta, x, y); }); break;
    default: Manejar_Accion([this] { Etiqueta_MouseUp(); }); break;
  }
  return true;
}

void frmFichaAnimal::Etiqueta_MouseDown(QLabel* etiqueta, Qt::MouseButton boton, double x, double y) {
  if (boton == Qt::RightButton) {
    const int tipo = Tipo_Etiqueta(etiqueta);
    // Kind and index are kept for mnuBorrarEtiqueta_Click, which runs later from the menu. A right
    // press returns before a drag point is set.
    if (tipo > 0) {
      Tipo_Etiqueta_Menu = tipo;
      Indice_Etiqueta_Menu = etiqueta->property("Index").toInt();
      Mostrar_Menu_Emergente(false, true);
    } else {
      Mostrar_Menu_Emergente(false, false);
    }
    return;
  }
  X_Arrastre = static_cast<qint32>(std::lround(x));
  Y_Arrastre = static_cast<qint32>(std::lround(y));
}

void frmFichaAnimal::Etiqueta_MouseMove(QLabel* etiqueta, double x, double y) {
  if (X_Arrastre < 0) return;
  // The label moves under the pointer, so each offset is measured from the grab point, not from
  // the previous event. Grabbed at x = 150 with the pointer now at 210, dx is 60 and a Left of
  // 1000 is asked to become 1060.
  const double dx = x - X_Arrastre, dy = y - Y_Arrastre;
  const size_t i = static_cast<size_t>(etiqueta->property("Index").toInt());
  // A label of the chart moves with its companions; the measuring labels alone.
  auto mover = [&](auto& etiquetas) {
    if (i >= etiquetas.size()) return;
    auto& e = etiquetas[i];
    Etiquetas_Grafico::Mover_Etiqueta(e, e.Left + dx, e.Top + dy);
    etiqueta->move(Lista_Dibujo::Pixeles(e.Left), Lista_Dibujo::Pixeles(e.Top));
  };
  switch (Tipo_Etiqueta(etiqueta)) {
    case Etiquetas_Grafico::kValor: mover(Grafico.Etiquetas_Valor); break;
    case Etiquetas_Grafico::kTexto_Barra: mover(Grafico.Etiquetas_Texto_Barra); break;
    case Etiquetas_Grafico::kTramo_Variable: mover(Grafico.Etiquetas_Variable); break;
    default:
      // Measuring labels have no element in the chart's label lists, so their position is read
      // back from the widget.
      etiqueta->move(Lista_Dibujo::Pixeles(etiqueta->x() * kTwips + dx),
                     Lista_Dibujo::Pixeles(etiqueta->y() * kTwips + dy));
      break;
  }
  pic->update();
}

// A negative X_Arrastre alone means no drag; Y_Arrastre may keep its old value.
void frmFichaAnimal::Etiqueta_MouseUp() { X_Arrastre = -1; }

void frmFichaAnimal::mnuColocarEtiqueta_Click(int indice) {
  if (indice < 0 || indice > 2) return;
  // Textos_Barra is used from element 1, hence the shift: indice 2 places Textos_Barra[3].
  Etiquetas_Grafico::Colocar_Etiqueta(Grafico, indice, Textos_Barra[static_cast<size_t>(indice) + 1], X_Menu_Grafico,
                                      Y_Menu_Grafico, Fecha_Servicio_Barra, Fecha_Tacto_Barra);
  Mostrar_Grafico();
}

// Deletes from the chart state first, then Mostrar_Grafico brings the widgets into line with it.
void frmFichaAnimal::mnuBorrarEtiqueta_Click() {
  Etiquetas_Grafico::Borrar_Etiqueta(Grafico, Tipo_Etiqueta_Menu, static_cast<size_t>(Indice_Etiqueta_Menu));
  Mostrar_Grafico();
}

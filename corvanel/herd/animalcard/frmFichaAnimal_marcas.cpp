// The animal card's event marks: the marks of the animal's cached events in
// the chart's event band (imgEvento over the picture; dots, leader lines and
// captions drawn on it), and a click on a mark showing its event's row.

#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/controls/flex_grid.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "common/platform/vb_values.h"
#include "corvanel/herd/animalcard/iconos_eventos.h"
#include "corvanel/herd/animalcard/lienzo_grafico.h"
#include "corvanel/herd/animalcard/marcas_eventos.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/model/CTablas.h"
#include "corvanel/shared/frmAux.h"

namespace {

qint32 Dia(const vb::Date& d) { return static_cast<qint32>(std::floor(d.serial)); }

// Prefers the full description if it has fewer than 10 characters: one of 9 is shown whole, one of
// 10 gives way to the abbreviation. A code that is not found gives empty text.
QString Texto_Codigo(int numero, int codigo) {
  const auto c = frmFichaAnimal::Codigo_En_Tabla(numero, codigo);
  if (!c) return {};
  const QString descripcion = c->Descripción();
  return descripcion.size() < 10 ? descripcion : c->Abreviatura();
}

QString Abreviatura_Codigo(int numero, int codigo) {
  const auto c = frmFichaAnimal::Codigo_En_Tabla(numero, codigo);
  return c ? c->Abreviatura() : QString();
}

// Opens the semen stock on first need, for the farm's N_Termo, and leaves it open for later calls.
// A bull that is not in stock and one without a nickname both give empty text.
QString Apodo_Toro(qint32 hba) {
  if (Rs_Stock_Semen.IsNothing())
    CL_Rutinas::Abrir_Stock_Semen(CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo"))));
  Rs_Stock_Semen.FindFirst(QStringLiteral("HBA_Toro = ?"), {QVariant(hba)});
  if (Rs_Stock_Semen.NoMatch()) return {};
  const QVariant apodo = Rs_Stock_Semen.Value(QStringLiteral("Apodo"));
  return vb::IsNull(apodo) || !apodo.isValid() ? QString() : apodo.toString();
}

}  // namespace

// Moves the catalogue to the table and returns its list positioned on the code, or null when the
// table, the list or the code is missing. The texts read from the result are those of the current
// position, so read them before another search moves it.
std::shared_ptr<CTipificaciones> frmFichaAnimal::Codigo_En_Tabla(int numero, int codigo) {
  CTablas& tablas = Tablas_Codigos();
  try {
    tablas.BuscarTablaPorNumero(numero);
  } catch (const vb::RuntimeError&) {
    return nullptr;  // a table missing from the catalogue gives no text
  }
  const auto codigos = tablas.Tipificacion();
  return codigos && codigos->Buscar(codigo, false) ? codigos : nullptr;
}

// Returns one entry per cached event, in the same order and with undated events included. The
// positions must match those of animal.Eventos, because imgEvento_Click uses a mark's event
// position as an index there; leaving an event out would shift the ones after it.
std::vector<Evento_Marcable> frmFichaAnimal::Eventos_Animal() const {
  std::vector<Evento_Marcable> eventos;
  const auto i = static_cast<size_t>(Indice_Animal_En_Memoria);
  // An index of -1 becomes a huge size_t and so also ends here with an empty list.
  if (i >= Animales_En_Memoria.size()) return eventos;
  const Animal_En_Memoria& animal = Animales_En_Memoria[i];
  for (qint32 k = 0; k < animal.Cantidad_Eventos && k < static_cast<qint32>(animal.Eventos.size()); ++k) {
    const Evento_En_Memoria& e = animal.Eventos[static_cast<size_t>(k)];
    // An event without its date (one another program damaged) lies before
    // every day the chart shows: it gets no mark.
    const qint32 dia = e.Fecha_Evento.IsZero() ? std::numeric_limits<qint32>::min() : Dia(e.Fecha_Evento);
    eventos.push_back({dia, e.Cod_Evento, e.Codigo1, e.Codigo2, e.HBA_Toro, e.Codigo3,
                       e.IniciaNuevaLactancia});
  }
  return eventos;
}

// Creates marks up to position i as children of the picture, so they scroll with it. The event
// filter receives their clicks, and Index tells which mark it was.
QLabel* frmFichaAnimal::Elemento_imgEvento(size_t i) {
  while (imgEvento.size() <= i) {
    auto* l = new QLabel(pic);
    l->setObjectName(QStringLiteral("imgEvento"));
    l->setProperty("Index", static_cast<int>(imgEvento.size()));
    l->setToolTip(QStringLiteral("Presione para ver detalles del evento"));
    l->setCursor(QCursor(frmAux::Dibujo_Mano()));
    l->installEventFilter(this);
    l->hide();
    imgEvento.push_back(l);
  }
  return imgEvento[i];
}

// The labels are kept for reuse by the next chart.
void frmFichaAnimal::Ocultar_Marcas_Eventos() {
  for (QLabel* l : imgEvento) l->hide();
}

// Element 0 is a placeholder in both lists: Evento_Marca starts with one entry and label 0 is
// created but stays hidden. Mark i of the result therefore goes to label i + 1, and both lists
// must keep this offset for clicks to find the right event.
void frmFichaAnimal::Dibujar_Eventos_Grafico() {
  Evento_Marca.assign(1, 0);
  Ocultar_Marcas_Eventos();
  Elemento_imgEvento(0);
  const std::vector<Evento_Marcable> eventos = Eventos_Animal();
  if (eventos.empty()) return;
  const Textos_Marcas textos{Texto_Codigo, Abreviatura_Codigo, Apodo_Toro, Tambo_Stock_Semen};
  const Grafico_Lactancia& g = Grafico;
  const std::vector<Marca_Evento> marcas =
      Marcas_Eventos::Ubicar_Marcas(eventos, g.Fecha_Origen_Grafico, g.Fecha_Desde_Grafico, g.Ancho_Grafico, textos);
  // Dots, leader lines and captions go into the chart's own drawing; the icons are separate labels
  // above it, so that they can be clicked.
  Marcas_Eventos::Dibujar_Marcas(Grafico.Dibujo, marcas, g.Alto_Pic, g.Ancho_Grafico, g.Alto_Banda_Eventos, Color_Medicion,
                                 g.ForeColor());
  for (size_t i = 0; i < marcas.size(); ++i) {
    const Marca_Evento& m = marcas[i];
    Evento_Marca.push_back(m.Indice_Evento);
    QLabel* l = Elemento_imgEvento(i + 1);
    // The icon ends above its caption, scaled down when it would cover it.
    const int top = Lista_Dibujo::Pixeles(Marcas_Eventos::Top_Marca(g.Alto_Pic));
    // The height left between the mark's top and its caption, less one pixel, with kAlto as the
    // limit. A top at 100 and a caption at 120 leave 19 pixels.
    const int alto = std::min(Iconos_Eventos::kAlto, Lista_Dibujo::Pixeles(Marcas_Eventos::Top_Leyenda(g.Alto_Pic)) - 1 - top);
    const QImage& icono = Iconos_Eventos::Icono(m.Icono);
    // Icons are only ever made smaller; one that fits keeps its own size and sits at the top
    // centre of the label.
    l->setPixmap(QPixmap::fromImage(alto < icono.height() ? icono.scaledToHeight(alto, Qt::SmoothTransformation) : icono));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setProperty("Tag", m.Caption);
    l->setProperty("Icono", m.Icono);
    l->setGeometry(Lista_Dibujo::Pixeles(m.Left), top, Iconos_Eventos::kAncho, alto);
    l->show();
  }
}

// Goes from the mark to its event's position in the cache, from there to N_Evento, and then looks
// for the grid row with that number. The number is needed because the grid's rows need not match
// the cache's positions.
void frmFichaAnimal::imgEvento_Click(int indice) {
  if (indice <= 0 || indice >= static_cast<int>(Evento_Marca.size())) return;
  const Animal_En_Memoria& animal = Animales_En_Memoria.at(static_cast<size_t>(Indice_Animal_En_Memoria));
  const size_t evento = static_cast<size_t>(Evento_Marca[static_cast<size_t>(indice)]);
  if (evento >= animal.Eventos.size()) return;
  const qint32 numero = animal.Eventos[evento].N_Evento;
  sst1->setCurrentIndex(kEventos);
  for (int fila = 1; fila < grdEventos->Rows(); ++fila) {
    // Column 3 is the one Mostrar_Eventos keeps at zero width to hold the event number. When no
    // row matches, the page is still shown and the selection stays as it was.
    if (vb::Val(grdEventos->TextMatrix(fila, 3)) == numero) {
      grdEventos->setRow(fila);
      grdEventos->setCol(0);
      return;
    }
  }
}

void frmFichaAnimal::lblValorProduccion_Click(int indice) {
  if (indice <= 0 || indice >= static_cast<int>(lblValorProduccion.size())) return;
  const QString tag = lblValorProduccion[static_cast<size_t>(indice)]->property("Tag").toString();
  // Turns a date text into its day number, with -1 for a text that is no date.
  auto dia = [](const QString& texto) -> qint32 {
    try {
      return Dia(vb::CDate(texto));
    } catch (const vb::RuntimeError&) {
      return -1;
    }
  };
  const qint32 buscado = dia(tag);
  sst1->setCurrentIndex(kControles);
  for (int fila = 1; fila < grdProduccion->Rows(); ++fila) {
    const QString texto = grdProduccion->TextMatrix(fila, 0);
    // Comparing days lets texts in different formats match, such as 5/3/2020 and 05/03/2020. If
    // the tag itself is no readable date, the row's text must equal it exactly.
    if (buscado >= 0 ? dia(texto) == buscado : texto == tag) {
      grdProduccion->setHighLight(controls::FlexGrid::flexHighlightAlways);
      grdProduccion->setRow(fila);
      grdProduccion->setCol(0);
      // Extends the selection from column 0 to the last one, so the highlight covers the whole
      // row; grdProduccion_Click takes it off again.
      grdProduccion->setColSel(grdProduccion->Cols() - 1);
      return;
    }
  }
}

// The chart page of the animal card: the deferred build's reading of the
// animal's events and test days, and the chart state shown on the page.

#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <cmath>

#include "common/controls/control_support.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/animalcard/lienzo_grafico.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/shared/frmAux.h"

namespace {

// Where the container lies on the chart page, and how far the designed
// scale labels' tops lie below the page's top.
constexpr double kLeft_Contenedor = 500;
constexpr double kTop_Contenedor = 120;
constexpr double kCorreccion_Escalas = 300;

// The whole part of the serial is the day and the fraction the time, so serials 45000.25 and
// 45000.75 both give day 45000 and compare as equal.
qint32 Dia(const vb::Date& d) { return static_cast<qint32>(std::floor(d.serial)); }

// Ends in a semicolon so that several results can be joined. The property text goes in unchanged,
// which lets a caller put a complete declaration before the property name, as the border of the
// value marks does.
QString Estilo_Color(const char* propiedad, quint32 color) {
  return QStringLiteral("%1: %2;").arg(QLatin1String(propiedad), controls::ToQColor(color).name());
}

// Element i of a list of labels on `padre`, made on first need.
QLabel* Elemento(std::vector<QLabel*>& lista, size_t i, QWidget* padre, const QString& nombre) {
  // Labels are added in order until position i exists, so the Index property of each one equals
  // its position in the list.
  while (lista.size() <= i) {
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setProperty("Index", static_cast<int>(lista.size()));
    l->hide();
    lista.push_back(l);
  }
  return lista[i];
}

// The labels of `elementos` in `lista` (made on first need), each set by
// `poner`; the elements beyond are hidden.
template <class E, class F>
void Mostrar_Elementos(std::vector<QLabel*>& lista, const std::vector<E>& elementos, QWidget* padre, const char* nombre,
                       F&& poner) {
  // Runs to the longer of the two lists, because labels are kept and reused, not deleted. With 12
  // labels from an earlier chart and 8 elements now, labels 0 to 7 are set again and 8 to 11 are
  // hidden.
  for (size_t i = 0; i < lista.size() || i < elementos.size(); ++i) {
    QLabel* l = Elemento(lista, i, padre, QString::fromLatin1(nombre));
    if (i < elementos.size()) poner(l, elementos[i]);
    else l->hide();
  }
}

}  // namespace

// Creates the page's widgets once; their contents come later from Mostrar_Grafico.
// Construir_Medicion uses the picture and status panels made here, so this must run before it.
void frmFichaAnimal::Construir_Grafico(QWidget* p) {
  picContenedor = Medidas_Twips::Control<QWidget>(p, QStringLiteral("picContenedor"), kLeft_Contenedor,
                                                  kTop_Contenedor, Grafico_Lactancia::kAncho_Contenedor, 4385);
  // The picture is a child of the container, which clips it: scrolling moves the picture inside
  // the container, and the labels placed on the picture move with it.
  pic = new Lienzo_Grafico(Grafico, picContenedor);
  pic->setObjectName(QStringLiteral("pic"));
  pic->setGeometry(0, 0, Lista_Dibujo::Pixeles(Grafico_Lactancia::kAncho_Pic), Lista_Dibujo::Pixeles(3000));
  HScroll1 = new QScrollBar(Qt::Horizontal, picContenedor);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  HScroll1->hide();
  connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
  // The scale labels belong to the page and not to the picture, so they stay in place while the
  // chart scrolls. Mostrar_Grafico reads one entry of Escalas for each label made here.
  for (int i = 0; i < 14; ++i) {
    QLabel* l = Elemento(lblEscala, static_cast<size_t>(i), p, QStringLiteral("lblEscala"));
    QFont chica = l->font();
    chica.setPointSizeF(7);
    l->setFont(chica);
  }
  // Lets the chart measure a scale caption without knowing about widgets. Label 0 stands for the
  // others because they were all given the same small font above, so this must follow that loop.
  // The result is in twips and includes 2 spare pixels.
  Grafico.Ancho_Escala = [l = lblEscala[0]](const QString& texto) {
    return platform::PixelsToTwipsX(QFontMetrics(l->font()).horizontalAdvance(texto) + 2);
  };
  stb1 = new QStatusBar(p);
  stb1->setObjectName(QStringLiteral("stb1"));
  stb1->setSizeGripEnabled(false);
  Medidas_Twips::Ubicar(stb1, kLeft_Contenedor, 4560, Grafico_Lactancia::kAncho_Contenedor, 300);
  for (double ancho : {1500.0, 2300.0, 2300.0}) {
    auto* panel = new QLabel(stb1);
    panel->setMinimumWidth(platform::TwipsToPixelsX(ancho));
    stb1->addWidget(panel);
    Paneles_stb1.push_back(panel);
  }
  // Without tracking, Qt reports moves over the bar only while a button is held down.
  stb1->setMouseTracking(true);
  stb1->installEventFilter(this);
}

void frmFichaAnimal::Aplicar_Colores_Grafico() {
  // In an OLE colour the third byte is blue, so the OR sets blue to its full value and keeps red
  // and green: a black foreground, 0x000000, gives 0xFF0000, pure blue.
  Color_Medicion = Grafico.ForeColor() | 0xFF0000u;
  Mostrar_Grafico();
}

// Clears the chart's state and the pointer's state first and refreshes the widgets last, since
// Mostrar_Grafico only copies what Grafico holds at that moment.
void frmFichaAnimal::Limpiar_Grafico() {
  Grafico.Limpiar_Grafico();
  Limpiar_Barra_Estado();
  Ocultar_Marcas_Eventos();
  Ocultar_Medicion();
  RP_Graficado.clear();
  Mostrar_Grafico();
}

// Reached through valueChanged, whether the user moves the bar or pic_MouseMove scrolls it.
// Grafico must get the new value before its own HScroll1_Change, and Left_Pic is read only after
// that call.
void frmFichaAnimal::HScroll1_Change() {
  Grafico.HScroll1_Value = HScroll1->value();
  Grafico.HScroll1_Change();
  pic->move(Lista_Dibujo::Pixeles(Grafico.Left_Pic), 0);
}

// Collects the cached events and the test days, lets Grafico build the chart from them and then
// copies the result to the widgets. The current record of Rs_Animales and Indice_Animal_En_Memoria
// must both point at the card's animal.
void frmFichaAnimal::Armar_Grafico() {
  setCursor(Qt::WaitCursor);
  Grafico.Tambo = {Tambo_Lleva_Produccion, Tambo_Cantidad_Ordenes, Tambo_Analiza_Grasa, Tambo_Analiza_Proteinas,
                   Tambo_Analiza_Lactosa, Tambo_Analiza_Celulas};
  Grafico.Ancho_Pestanas = std::round(Medidas_Twips::Width(sst1));
  // Hidden during the build; Mostrar_Grafico sets the visibility again from Contenedor_Visible.
  picContenedor->hide();
  Ocultar_Marcas_Eventos();

  std::vector<Evento_Grafico> eventos;
  const Animal_En_Memoria& animal = Animales_En_Memoria.at(static_cast<size_t>(Indice_Animal_En_Memoria));
  // Both limits are needed: entries past Cantidad_Eventos do not count as events, and a count
  // larger than the vector must not read past its end.
  for (qint32 i = 0; i < animal.Cantidad_Eventos && i < static_cast<qint32>(animal.Eventos.size()); ++i) {
    const Evento_En_Memoria& e = animal.Eventos[static_cast<size_t>(i)];
    // An event without its date (one another program damaged) has no place
    // on the time axis.
    if (e.Fecha_Evento.IsZero()) continue;
    eventos.push_back({Dia(e.Fecha_Evento), e.Cod_Evento, e.IniciaNuevaLactancia});
  }
  // Stays empty when the farm keeps no production or the chart's setting leaves it out; the chart
  // is then built from the events alone.
  std::vector<Control_Grafico> controles;
  CL_Rutinas::Abrir_Produccion_Animal(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))));
  if (Tambo_Lleva_Produccion && Grafico.Ajustes.GraficarProduccion)
    controles = Controles_Grafico(Rs_Produccion_Animal, Tambo_Cantidad_Ordenes);
  const bool armado = Grafico.Armar_Grafico(eventos, controles, Dia(vb::Today()));
  Mostrar_Grafico();
  if (armado) {
    // Recorded, and announced by the signal, only after a successful build, when the widgets
    // already show the new chart.
    RP_Graficado = RP_Animal_Actual();
    emit Grafico_Armado(RP_Graficado);
  }
  unsetCursor();
}

// Copies the state of Grafico to the widgets and calculates nothing of the chart itself, so it can
// be repeated after any change of state. It returns at once while the page has not been built.
void frmFichaAnimal::Mostrar_Grafico() {
  if (!pic) return;
  const Grafico_Lactancia& g = Grafico;
  Medidas_Twips::Ubicar(picContenedor, kLeft_Contenedor, kTop_Contenedor, g.Ancho_Contenedor_Grafico, g.Alto_Contenedor);
  // The selector names the container, which keeps the background from being inherited by the
  // labels inside it.
  picContenedor->setStyleSheet(QStringLiteral("QWidget#picContenedor{") + Estilo_Color("background", g.BackColor()) +
                               QStringLiteral("}"));
  pic->setImagen(g.Imagen());
  pic->setGeometry(Lista_Dibujo::Pixeles(g.Left_Pic), 0, Lista_Dibujo::Pixeles(g.Ancho_Pic),
                   Lista_Dibujo::Pixeles(g.Alto_Pic));
  pic->setEnabled(g.Pic_Habilitado);
  {
    // Setting the range can clamp the old value and emit valueChanged. With a value of 12 and a
    // new maximum of 5, HScroll1_Change would write 5 into HScroll1_Value before that value is
    // read below.
    const QSignalBlocker bloqueo(HScroll1);
    HScroll1->setGeometry(0, Lista_Dibujo::Pixeles(g.HScroll1_Top), Lista_Dibujo::Pixeles(g.HScroll1_Width),
                          Lista_Dibujo::Pixeles(240));
    // The range goes first because setValue limits the value to the range in force.
    HScroll1->setRange(0, g.HScroll1_Max);
    HScroll1->setValue(g.HScroll1_Value);
    HScroll1->setVisible(g.HScroll1_Visible);
  }

  const QCursor mano(frmAux::Dibujo_Mano());
  Mostrar_Elementos(
      lblValorProduccion, g.Marcas_Valor, pic, "lblValorProduccion", [&](QLabel* l, const Marca_Valor& m) {
        // A square of 4 pixels whose 1-pixel border leaves a centre of 2 by 2; it starts one pixel
        // up and to the left of the mark's position.
        l->setGeometry(Lista_Dibujo::Pixeles(m.Left) - 1, Lista_Dibujo::Pixeles(m.Top) - 1, 4, 4);
        l->setStyleSheet(Estilo_Color("background", m.BackColor) +
                         Estilo_Color("border: 1px solid; border-color", g.ForeColor()));
        l->setToolTip(m.ToolTipText);
        // lblValorProduccion_Click reads this tag to find the test day's row in the production
        // grid.
        l->setProperty("Tag", m.Tag);
        l->setCursor(mano);
        // Repeating this at each refresh adds no second filter: Qt moves one that is already
        // installed.
        l->installEventFilter(this);
        l->setVisible(m.Visible);
      });
  // The movable labels: the card handles the pointer on them.
  auto texto = [this](QLabel* l, const QString& caption, quint32 color, bool visible) {
    l->setFont(Lista_Dibujo::Fuente());
    l->setText(caption);
    l->setStyleSheet(Estilo_Color("color", color));
    l->installEventFilter(this);
    l->setVisible(visible);
  };
  Mostrar_Elementos(lblEtiqueta, g.Etiquetas_Valor, pic, "lblEtiqueta",
                    [&](QLabel* l, const Etiqueta_Valor& e) {
                      l->setGeometry(Lista_Dibujo::Pixeles(e.Left), Lista_Dibujo::Pixeles(e.Top),
                                     Lista_Dibujo::Pixeles(e.Width) + 1, Lista_Dibujo::Pixeles(e.Height));
                      texto(l, e.Caption, e.ForeColor, e.Visible);
                    });
  Mostrar_Elementos(lblEtiquetaTramoVariable, g.Etiquetas_Variable, pic, "lblEtiquetaTramoVariable",
                    [&](QLabel* l, const Etiqueta_Variable& e) {
                      texto(l, e.Caption, e.ForeColor, e.Visible);
                      // These labels take their size from the text, so the font and caption must
                      // be set before adjustSize.
                      l->adjustSize();
                      l->move(Lista_Dibujo::Pixeles(e.Left), Lista_Dibujo::Pixeles(e.Top));
                    });
  Mostrar_Elementos(lblEtiquetaTextoBarra, g.Etiquetas_Texto_Barra, pic, "lblEtiquetaTextoBarra",
                    [&](QLabel* l, const Etiqueta_Texto_Barra& e) {
                      l->setGeometry(Lista_Dibujo::Pixeles(e.Left), Lista_Dibujo::Pixeles(e.Top),
                                     Lista_Dibujo::Pixeles(e.Width) + 1, Lista_Dibujo::Pixeles(e.Height));
                      texto(l, e.Caption, e.Color, e.Visible);
                    });
  for (size_t i = 0; i < lblEscala.size(); ++i) {
    const Etiqueta_Escala& e = g.Escalas[i];
    lblEscala[i]->setText(e.Caption);
    lblEscala[i]->adjustSize();
    Medidas_Twips::setLeft(lblEscala[i], e.Left);
    // Lifts the label by the 300 twips of correction: a Top of 1000 is placed at 700.
    Medidas_Twips::setTop(lblEscala[i], e.Top - kCorreccion_Escalas);
    lblEscala[i]->setVisible(e.Visible);
  }
  // Comes last, so that the container appears with its contents already in place.
  picContenedor->setVisible(g.Contenedor_Visible);
}

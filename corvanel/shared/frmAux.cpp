/*
 * Keeps one hidden window behind a guarded pointer and rebuilds its pop-up menu for whichever
 * window asks. Mostrar_Menu_Grilla gets the instance, has Llenar_Menu walk the window's controls
 * and turn its buttons into entries, then runs the menu; choosing an entry clicks the button,
 * while the fixed commands go to the window the menu was filled for. The same instance also
 * measures text in twips. Descargar drops it, and the next call to Instancia builds another.
 */
#include "corvanel/shared/frmAux.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabWidget>

#include "common/controls/command_button.h"
#include "common/controls/common_dialog_control.h"
#include "common/controls/flex_grid.h"
#include "common/platform/units.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/shared/Fuente.h"
#include "tablomar/DBUpdater.h"

namespace {

QPointer<frmAux>& Instancia_Actual() {
  static QPointer<frmAux> instancia;
  return instancia;
}

// The container whose name a button is listed under: its parent, a tab
// page counting as its tab widget.
QString Contenedor(const QWidget& control) {
  // Qt nests a tab page inside a stacked widget inside the tab widget, so a button directly on a
  // page reports the tab widget's name. One inside a frame on that page reports the frame's name
  // instead.
  QWidget* padre = control.parentWidget();
  if (padre && qobject_cast<QStackedWidget*>(padre->parentWidget()) &&
      qobject_cast<QTabWidget*>(padre->parentWidget()->parentWidget()))
    padre = padre->parentWidget()->parentWidget();
  return padre ? padre->objectName() : QString();
}

// A button the menu lists: the program's own button, or a check box drawn
// as a push button (its "Style" is 1), with a caption.
QAbstractButton* Boton_Listado(QObject* control) {
  if (auto* boton = qobject_cast<Corvanelo::CommandButton*>(control))
    return boton->Caption().isEmpty() ? nullptr : boton;
  if (auto* casilla = qobject_cast<QCheckBox*>(control))
    return casilla->property("Style").toInt() == 1 && !casilla->text().isEmpty() ? casilla : nullptr;
  return nullptr;
}

QString Titulo_Boton(QAbstractButton* boton) {
  if (auto* b = qobject_cast<Corvanelo::CommandButton*>(boton)) return b->Caption();
  return boton->text();
}

// The controls of a window in child order, depth first; the pages of a
// tab widget in the order of their tabs (showing a page raises it to the
// end of its siblings).
void Recorrer(QObject* padre, std::vector<QObject*>& controles) {
  QObjectList hijos = padre->children();
  if (auto* paginas = qobject_cast<QStackedWidget*>(padre)) {
    hijos.clear();
    for (int i = 0; i < paginas->count(); ++i) hijos << paginas->widget(i);
    for (QObject* hijo : padre->children())
      if (!hijos.contains(hijo)) hijos << hijo;
  }
  for (QObject* hijo : hijos) {
    // Layouts and other objects that are not widgets are skipped with everything under them; a
    // container is pushed before its own children.
    if (!hijo->isWidgetType()) continue;
    controles.push_back(hijo);
    Recorrer(hijo, controles);
  }
}

}  // namespace

frmAux& frmAux::Instancia() {
  QPointer<frmAux>& instancia = Instancia_Actual();
  if (!instancia) {
    instancia = new frmAux();
    // Form_Load runs after the pointer is set, so a call to Instancia from within the load would
    // get this object instead of starting another.
    instancia->Form_Load();
  }
  return *instancia;
}

void frmAux::Descargar() {
  QPointer<frmAux>& instancia = Instancia_Actual();
  if (!instancia) return;
  frmAux* vieja = instancia;
  // Cleared before the deferred deletion, so a call to Instancia made meanwhile builds a fresh
  // window, while references to the old one stay valid until the event loop deletes it.
  instancia = nullptr;
  vieja->deleteLater();  // a command of the old one may still be running
}

bool frmAux::Cargado() { return !Instancia_Actual().isNull(); }

frmAux::frmAux() : QWidget(nullptr) {
  setObjectName(QStringLiteral("frmAux"));
  setWindowTitle(QStringLiteral("Form Auxiliar"));
  setAttribute(Qt::WA_DontShowOnScreen);

  caja = new Corvanelo::CommonDialogEx(this);
  caja->setObjectName(QStringLiteral("caja"));
  Aux_Picture = new QLabel(this);
  Aux_Picture->setObjectName(QStringLiteral("Aux_Picture"));
  PicMano = new QLabel(this);
  PicMano->setObjectName(QStringLiteral("PicMano"));
  PicMano->setPixmap(Dibujo_Mano());
  PicMano->setVisible(false);

  Menu = new QMenu(QStringLiteral("Men"), this);
  Menu->setObjectName(QStringLiteral("Menu"));
}

// Defined here because unique_ptr needs the full DBUpdater type to delete it, and the header only
// declares the class.
frmAux::~frmAux() = default;

DBUpdater& frmAux::DBUpdater1() {
  if (!dbUpdater_) {
    dbUpdater_ = std::make_unique<DBUpdater>();
    dbUpdater_->setLanguage(dbuSpanish);
  }
  return *dbUpdater_;
}

void frmAux::Form_Load() {
  EscalaImpresión = 0;
  Ultimo_Texto_Buscado.clear();
  Ultima_Grilla_Buscada.clear();
  // With no window this builds just the fixed commands, so their pointers are set before the first
  // pop-up.
  Llenar_Menu(nullptr);
}

QPixmap frmAux::Dibujo_Mano() {
  // A pointing hand: a raised index finger over a closed fist.
  QPixmap dibujo(32, 32);
  dibujo.fill(Qt::transparent);
  QPainter p(&dibujo);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath mano;
  mano.addRoundedRect(QRectF(11, 2, 6, 16), 3, 3);   // index finger
  mano.addRoundedRect(QRectF(8, 13, 18, 15), 4, 4);  // palm and fingers
  mano.addRoundedRect(QRectF(4, 15, 7, 8), 3, 3);    // thumb
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(Qt::white);
  // Merges the three overlapping shapes into one outline; otherwise their inner edges would be
  // drawn across the hand.
  p.drawPath(mano.simplified());
  p.drawLine(QPointF(17, 18), QPointF(17, 22));
  p.drawLine(QPointF(21, 18), QPointF(21, 22));
  return dibujo;
}

QWidget* frmAux::Ventana(QWidget* ventana) const {
  if (ventana) return ventana;
  // A window passed in wins, then the one an open menu was filled for, then the active window,
  // which may be null.
  if (ventanaMenu_ && Menu->isVisible()) return ventanaMenu_;
  return QApplication::activeWindow();
}

float frmAux::Medir_Texto_Prueba(const Fuente& fuente) {
  QFont f(fuente.Nombre_Fuente);
  // Qt rejects point sizes of zero or less, so such a font is measured at 1 point.
  f.setPointSizeF(fuente.Tamaño > 0 ? fuente.Tamaño : 1);
  f.setItalic(fuente.Cursiva);
  f.setBold(fuente.Negrita);
  f.setUnderline(fuente.Subrayado);
  Aux_Picture->setFont(f);
  const double pixeles = QFontMetricsF(Aux_Picture->font(), Aux_Picture).horizontalAdvance(QStringLiteral("Texto Prueba"));
  // A twip is 1/1440 of an inch: 80 pixels at 96 dots per inch give 1200.
  return static_cast<float>(pixeles * 1440.0 / Aux_Picture->logicalDpiX());
}

float frmAux::TextWidth(const QString& texto) const {
  return static_cast<float>(QFontMetricsF(font(), this).horizontalAdvance(texto) * 1440.0 / logicalDpiX());
}

void frmAux::Llenar_Menu(QWidget* ventana, const QString& contenedor) {
  ventanaMenu_ = ventana;
  // Clearing deletes the entries the menu owns, so Item_Menu is emptied with it and the command
  // pointers are set again further down.
  Menu->clear();
  Item_Menu.clear();
  bool visible = false;
  bool grilla = false;
  if (ventana) {
    std::vector<QObject*> controles;
    Recorrer(ventana, controles);
    for (QObject* control : controles) {
      // A grid anywhere in the window counts, even when contenedor limits the buttons.
      if (qobject_cast<controls::FlexGrid*>(control)) grilla = true;
      QAbstractButton* boton = Boton_Listado(control);
      if (!boton || (!contenedor.isEmpty() && Contenedor(*boton) != contenedor)) continue;
      QAction* entrada = Menu->addAction(Titulo_Boton(boton));
      // The button's own Visible (not hidden on purpose): one on a tab page
      // not shown now, or in a window not shown yet, counts as visible.
      const bool visible_boton = !(boton->testAttribute(Qt::WA_WState_ExplicitShowHide) && boton->isHidden());
      entrada->setVisible(visible_boton);
      entrada->setEnabled(boton->isEnabled());
      QPointer<QAbstractButton> destino(boton);
      connect(entrada, &QAction::triggered, this, [destino] {
        if (!destino) return;
        // click() alone does not move the focus; taking it first lets the field being edited lose
        // it before the button acts, as with the mouse.
        destino->setFocus();
        destino->click();
      });
      Item_Menu.push_back(entrada);
      visible = visible || visible_boton;
    }
  }
  G1 = Menu->addSeparator();
  G1->setVisible(visible);
  Imprimir = Menu->addAction(QStringLiteral("Impr&imir"));
  Imprimir->setEnabled(Hay_Impresora);
  Buscar = Menu->addAction(QStringLiteral("&Buscar"));
  mnuCopiar = Menu->addAction(QStringLiteral("&Copiar al portapapeles"));
  mnuExportar = Menu->addAction(QStringLiteral("&Guardar como archivo de Excel"));
  for (QAction* a : {Buscar, mnuCopiar, mnuExportar}) a->setVisible(grilla);
  QPointer<QWidget> v(ventana);
  // Each command gets the window captured now, through a guarded pointer: if that window is gone
  // when the entry is chosen, nothing runs, rather than the command falling back to the active
  // window.
  const auto en_ventana = [this, v](void (frmAux::*comando)(QWidget*)) {
    return [this, v, comando] {
      if (v) (this->*comando)(v);
    };
  };
  connect(Imprimir, &QAction::triggered, this, en_ventana(&frmAux::Imprimir_Click));
  connect(Buscar, &QAction::triggered, this, en_ventana(&frmAux::Buscar_Click));
  connect(mnuCopiar, &QAction::triggered, this, en_ventana(&frmAux::mnuCopiar_Click));
  connect(mnuExportar, &QAction::triggered, this, en_ventana(&frmAux::mnuExportar_Click));
}

namespace Funciones {

void Mostrar_Menu_Grilla(QWidget* ventana, const QString& contenedor) {
  frmAux& aux = frmAux::Instancia();
  // Comes before Llenar_Menu, which copies Hay_Impresora into the print entry as it stands at that
  // moment.
  CL_Rutinas::Seleccionar_Impresora();
  aux.Llenar_Menu(ventana, contenedor);
  aux.Menu->exec(QCursor::pos());
}

}  // namespace Funciones

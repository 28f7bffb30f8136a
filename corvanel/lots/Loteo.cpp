/*
 * Edits a lotting definition on screen: an optional pre-calving lot, a growing set of criteria
 * rows and the lot that takes the animals left over. Rows live in filas_, with the delete button
 * of each at the same index in cmdEliminarLote; the Tag property "-1" marks a row in use, and a
 * row that is removed is hidden and kept for reuse. Showing or hiding a row runs Acomodar_Lotes,
 * then Dimensionar, then Ajustar_Barra, which settle positions, size and scroll bar. Edits reach
 * Avisar_Cambio, which emits Change and drops the two cached results. Saving, counting and naming
 * lots all start from the snapshot that Pantalla takes of the rows in use.
 */
#include "corvanel/lots/Loteo.h"

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/lots/Lote.h"
#include "corvanel/lots/calculos_loteo.h"

using namespace Medidas_Twips;

namespace {

// In twips, like the other coordinates here; Dimensionar never lets the control get shorter than
// this.
constexpr int kAltoMinimo = 2565;

void Aviso(const QString& texto) { vb::MsgBox(texto, vb::vbOKOnly | vb::vbExclamation); }

// Builds a full-width band with a lighter background. The palette colour is painted only because
// autoFillBackground is on; a plain child QWidget otherwise shows its parent through.
QWidget* Tira(QWidget* padre, const QString& nombre, int arriba) {
  auto* t = Control<QWidget>(padre, nombre, 0, arriba, 8715, 345);
  t->setAutoFillBackground(true);
  QPalette p = t->palette();
  p.setColor(QPalette::Window, p.color(QPalette::Midlight));
  t->setPalette(p);
  return t;
}

}  // namespace

// picExterior is the viewport and clips picInterior, which holds the strips and rows and is moved
// up to scroll. Its resting top is -30, which Ajustar_Barra restores when no bar is needed.
Loteo::Loteo(QWidget* parent)
    : QWidget(parent), definiciones_(Base_Datos, N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente) {
  setObjectName(QStringLiteral("Loteo"));
  vs = new QScrollBar(Qt::Vertical, this);
  vs->setObjectName(QStringLiteral("vs"));
  Ubicar(vs, 8820, 30, 255, 2000);
  vs->hide();
  picExterior = Control<QWidget>(this, QStringLiteral("picExterior"), 0, 0, 8805, 2000);
  picInterior = Control<QWidget>(picExterior, QStringLiteral("picInterior"), 0, -30, 8775, 2500);

  picLotePreparto = Tira(picInterior, QStringLiteral("picLotePreparto"), 30);
  chkLotePreparto = Control_Con_Texto<QCheckBox>(picLotePreparto, QStringLiteral("chkLotePreparto"),
                                                 QStringLiteral("&Hacer lote pre-parto"), 60, 30, 1845, 255);
  lblIdlotePreparto = Etiqueta(picLotePreparto, QStringLiteral("lblIdlotePreparto"), QStringLiteral("Nomb&re del lote:"),
                               1920, 60, 1200, 225);
  txtIdLotePreparto = Control<QLineEdit>(picLotePreparto, QStringLiteral("txtIdLotePreparto"), 3120, 15, 1035, 315);
  txtIdLotePreparto->setMaxLength(15);
  lblIdlotePreparto->setBuddy(txtIdLotePreparto);
  cmdAgregarLote[0] = Boton(picLotePreparto, QStringLiteral("cmdAgregarLote_0"), QStringLiteral("Agregar lo&te ->"), 7000,
                            0, 1530, 350);
  picDíasPreparto = Control<QWidget>(picInterior, QStringLiteral("picDíasPreparto"), 420, 390, 2385, 375);
  auto* desde = Etiqueta(picDíasPreparto, QStringLiteral("lblDL_0"), QStringLiteral("&desde:"), 0, 60, 480, 225);
  desde->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtDíasPreparto = Control<QLineEdit>(picDíasPreparto, QStringLiteral("txtDíasPreparto"), 510, 30, 375, 315);
  // Whole days only, typed or pasted.
  txtDíasPreparto->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtDíasPreparto));
  desde->setBuddy(txtDíasPreparto);
  Etiqueta(picDíasPreparto, QStringLiteral("lbl_1"), QStringLiteral("días antes del parto"), 930, 75, 1455, 225);

  cmdAgregarLote[1] = Boton(picInterior, QStringLiteral("cmdAgregarLote_1"), QStringLiteral("Agregar otro lo&te ->"), 7000,
                            0, 1530, 350);
  picLoteRestante = Tira(picInterior, QStringLiteral("picLoteRestante"), 2160);
  Etiqueta(picLoteRestante, QStringLiteral("lblIdLoteRestante"), QStringLiteral("Nom&bre del lote restante:"), 90, 60,
           1860, 225)
      ->setBuddy(nullptr);
  txtIdLoteRestante = Control<QLineEdit>(picLoteRestante, QStringLiteral("txtIdLoteRestante"), 1980, 15, 1035, 315);
  txtIdLoteRestante->setMaxLength(15);
  picLoteRestante->findChild<QLabel*>(QStringLiteral("lblIdLoteRestante"))->setBuddy(txtIdLoteRestante);

  // The name is filled in while the box is still hidden, so ticking the check box already offers
  // "Pre-parto" as a default.
  txtIdLotePreparto->setText(QStringLiteral("Pre-parto"));
  txtIdLotePreparto->selectAll();
  lblIdlotePreparto->hide();
  txtIdLotePreparto->hide();
  picDíasPreparto->hide();

  connect(chkLotePreparto, &QCheckBox::toggled, this, &Loteo::Preparto_Cambiado);
  connect(txtIdLoteRestante, &QLineEdit::textChanged, this, &Loteo::Avisar_Cambio);
  connect(txtDíasPreparto, &QLineEdit::textChanged, this, &Loteo::Avisar_Cambio);
  for (auto* b : cmdAgregarLote) connect(b, &Corvanelo::CommandButton::Click, this, &Loteo::Agregar_Lote);
  // Scrolling is just moving picInterior: a value of 600 puts its top at -600. The flag keeps a
  // stray value change from disturbing the resting position while the bar is out of use.
  connect(vs, &QScrollBar::valueChanged, this, [this](int v) {
    if (barraEnUso_) setTop(picInterior, -v);
  });
  // This signal covers the whole application, so Foco_Cambiado has to filter out widgets that are
  // not inside picInterior.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* nuevo) { Foco_Cambiado(nuevo); });

  Cargar_Fila(0);
  filas_[0]->setId_Lote(QStringLiteral("1"));
  filas_[0]->setProperty("Tag", QStringLiteral("-1"));
  filas_[0]->Seleccionar_Id();
  Acomodar_Lotes();
}

// Child widgets are deleted by the base destructor, after filas_ and the other members are gone.
// Losing the focus at that point would run Foco_Cambiado on dead members, so the link to qApp is
// cut first.
Loteo::~Loteo() { disconnect(qApp, nullptr, this, nullptr); }

// Accepts an index out of range and answers false. The Tag decides, not the widget's visibility,
// because a child also counts as not visible while its parent window is hidden.
bool Loteo::En_Uso(int i) const {
  return i >= 0 && i < Cantidad_Filas() && filas_[static_cast<std::size_t>(i)]->property("Tag").toString() == QLatin1String("-1");
}

bool Loteo::HayLotePreparto() const { return chkLotePreparto->isChecked(); }

// Silent while CargarLoteo fills the controls; that method sends a single notice when it is done.
void Loteo::Avisar_Cambio() {
  if (cargando_) return;
  emit Change();
  cacheLoteo_.reset();
  cacheNombres_.reset();
}

void Loteo::Preparto_Cambiado() {
  const bool si = chkLotePreparto->isChecked();
  lblIdlotePreparto->setVisible(si);
  txtIdLotePreparto->setVisible(si);
  picDíasPreparto->setVisible(si);
  if (si) {
    // During a load the tick comes from the data, so the focus stays where the user left it.
    if (!cargando_) txtIdLotePreparto->setFocus(Qt::OtherFocusReason);
    int enUso = 0, unica = -1;
    for (int i = 0; i < Cantidad_Filas(); ++i) {
      if (En_Uso(i)) {
        ++enUso;
        unica = i;
      }
    }
    // The pre-calving lot is enough by itself, so a lone row with nothing entered is put away.
    // With two rows in use, or one that has values, nothing is hidden.
    if (enUso == 1 && !filas_[static_cast<std::size_t>(unica)]->TieneValores()) Ocultar_Lote(unica);
  } else {
    bool alguna = false;
    for (int i = 0; i < Cantidad_Filas(); ++i) alguna = alguna || En_Uso(i);
    // Without the pre-calving lot at least one row is required, as Falta_Ingresar_Datos checks, so
    // row 0 comes back if none is in use.
    if (!alguna) Mostrar_Lote(0);
  }
  Avisar_Cambio();
}

// Appends a hidden row and its button. The index passed must equal the current number of rows,
// since the handlers below capture it and use it as the position in both vectors. It stays valid
// because rows are only ever removed from the back.
void Loteo::Cargar_Fila(int i) {
  auto* fila = new Lote(picInterior);
  fila->setObjectName(QStringLiteral("Lote_%1").arg(i));
  auto* boton = Boton(picInterior, QStringLiteral("cmdEliminarLote_%1").arg(i), QStringLiteral("<- &Eliminar este lote"),
                      7000, 0, 1530, 350);
  fila->hide();
  boton->hide();
  filas_.push_back(fila);
  cmdEliminarLote.push_back(boton);
  connect(fila, &Lote::Change, this, &Loteo::Avisar_Cambio);
  connect(fila, &Lote::SaltoTab, this, [this, i] { Saltar(i); });
  // Ocultar_Lote does not notify by itself, because loading and the pre-calving tick also use it;
  // the click has to add the notice.
  connect(boton, &Corvanelo::CommandButton::Click, this, [this, i] {
    Ocultar_Lote(i);
    Avisar_Cambio();
  });
  Orden_Tabulacion();
}

// Rebuilds the whole chain after each new row, because a new widget joins the focus order at the
// end, behind the add button and the remaining lot's name. setTabOrder links two widgets at a
// time, so the pairs must be set from first to last.
void Loteo::Orden_Tabulacion() {
  std::vector<QWidget*> cadena = {chkLotePreparto, txtIdLotePreparto, cmdAgregarLote[0], txtDíasPreparto};
  for (int i = 0; i < Cantidad_Filas(); ++i) {
    Lote* f = filas_[static_cast<std::size_t>(i)];
    for (QWidget* w : std::initializer_list<QWidget*>{
             f->txtIdLote, f->chkDíasLactancia, f->chkProducción, f->chkCantidadPartos, f->chkEstadoReproductivo,
             f->txtDLDesde, f->txtDLHasta, f->optO, f->optY, f->txtProducciónDesde, f->txtProducciónHasta,
             f->txtCantidadPartosDesde, f->txtCantidadPartosHasta, f->optPreñada, f->optVacía})
      cadena.push_back(w);
    cadena.push_back(cmdEliminarLote[static_cast<std::size_t>(i)]);
  }
  cadena.push_back(cmdAgregarLote[1]);
  cadena.push_back(txtIdLoteRestante);
  for (std::size_t k = 1; k < cadena.size(); ++k) QWidget::setTabOrder(cadena[k - 1], cadena[k]);
}

// Leaving the last row in use takes a second step forward. With rows 0 and 2 in use, ultima is 2,
// so only row 2 moves twice.
void Loteo::Saltar(int i) {
  focusNextChild();
  int ultima = -1;
  for (int k = 0; k < Cantidad_Filas(); ++k)
    if (En_Uso(k)) ultima = k;
  if (i == ultima) focusNextChild();
}

// Creates rows up to i if needed, so asking for row 3 when only row 0 exists also creates 1 and 2,
// which stay hidden and out of use.
void Loteo::Mostrar_Lote(int i) {
  while (Cantidad_Filas() <= i) Cargar_Fila(Cantidad_Filas());
  Lote* fila = filas_[static_cast<std::size_t>(i)];
  fila->show();
  fila->setProperty("Tag", QStringLiteral("-1"));
  // A row that was hidden keeps its old name and shows it again; only a nameless one gets a new
  // name, chosen against those of the other rows in use.
  if (fila->Id_Lote().isEmpty()) {
    QStringList usados;
    for (int k = 0; k < Cantidad_Filas(); ++k)
      if (En_Uso(k) && k != i) usados << filas_[static_cast<std::size_t>(k)]->Id_Lote();
    const loteo::Nombre_Nuevo n = loteo::Nombrar_Lote(txtIdLotePreparto->text(), usados, txtIdLoteRestante->text());
    // Naming the row can also require a new name for the remaining lot; it is written first, and
    // the row's own name follows.
    if (n.Restante) txtIdLoteRestante->setText(*n.Restante);
    fila->setId_Lote(n.Fila);
  }
  fila->Seleccionar_Id();
  cmdEliminarLote[static_cast<std::size_t>(i)]->show();
  Acomodar_Lotes();
  // Must come after Acomodar_Lotes, which sets the new maximum; otherwise the view would stop
  // short of the row just added.
  if (barraEnUso_) vs->setValue(vs->maximum());
}

// Keeps the row and its contents and only clears the mark, so later indexes do not shift. An index
// out of range is ignored.
void Loteo::Ocultar_Lote(int i) {
  if (i < 0 || i >= Cantidad_Filas()) return;
  filas_[static_cast<std::size_t>(i)]->hide();
  filas_[static_cast<std::size_t>(i)]->setProperty("Tag", QString());
  cmdEliminarLote[static_cast<std::size_t>(i)]->hide();
  Acomodar_Lotes();
}

void Loteo::Agregar_Lote() {
  int ultima = -1;
  for (int k = 0; k < Cantidad_Filas(); ++k)
    if (En_Uso(k)) ultima = k;
  // Takes the place after the last row in use and leaves earlier gaps empty, so the new lot
  // appears below the others. With rows 0 and 2 in use it is row 3; if row 2 is then removed, the
  // next one is row 1.
  const int i = ultima + 1;
  Mostrar_Lote(i);
  Avisar_Cambio();
  filas_[static_cast<std::size_t>(i)]->txtIdLote->setFocus(Qt::OtherFocusReason);
}

void Loteo::Acomodar_Lotes() {
  int enUso = 0;
  for (int k = 0; k < Cantidad_Filas(); ++k) enUso += En_Uso(k) ? 1 : 0;
  const loteo::Disposicion_Lotes d = loteo::Acomodar_Lotes(enUso);
  int n = 0;
  for (int k = 0; k < Cantidad_Filas(); ++k) {
    if (!En_Uso(k)) continue;
    // Positions are counted over rows in use only, so gaps close up: with rows 0 and 2 in use, row
    // 2 takes the second position, d.Filas[1].
    const int arriba = d.Filas[static_cast<std::size_t>(n++)];
    setTop(filas_[static_cast<std::size_t>(k)], arriba);
    setTop(cmdEliminarLote[static_cast<std::size_t>(k)], arriba + 510);
    cmdEliminarLote[static_cast<std::size_t>(k)]->raise();
  }
  if (d.Agregar) {
    setTop(cmdAgregarLote[1], *d.Agregar);
    cmdAgregarLote[1]->raise();
  }
  // Exactly one of the two add buttons is offered: the one below the rows when the layout gives it
  // a place, otherwise the one in the pre-calving strip.
  cmdAgregarLote[1]->setVisible(d.Agregar.has_value());
  cmdAgregarLote[0]->setVisible(!d.Agregar.has_value());
  setTop(picLoteRestante, d.Restante);
  setHeight(picInterior, d.Alto_Interior);
  Dimensionar();
}

void Loteo::Ajustar_Barra() {
  const loteo::Barra_Vertical b =
      loteo::Ajustar_Barra(static_cast<int>(Height(picInterior)), static_cast<int>(Height(picExterior)));
  if (b.Visible) {
    // Set before the maximum, because lowering the maximum can clamp the value and emit
    // valueChanged, and that handler moves the contents only when this flag is on.
    barraEnUso_ = true;
    vs->setMaximum(b.Max);
    vs->setSingleStep(b.Paso);
    vs->setPageStep(b.Paso);
    vs->show();
  } else {
    vs->setValue(0);
    vs->hide();
    barraEnUso_ = false;
    // Comes last because resetting the value to 0 may already have moved the contents to 0 instead
    // of -30.
    setTop(picInterior, -30);
  }
}

// Fits the viewport and bar to the height, then sets the width, which depends on whether the bar
// is in use, so the bar is settled first. A height of 2000 is raised to 2565, leaving 2520 for the
// viewport.
void Loteo::Dimensionar() {
  const int alto = std::max(kAltoMinimo, static_cast<int>(Height(this)));
  setHeight(vs, alto - 45);
  setHeight(picExterior, alto - 45);
  Ajustar_Barra();
  const int ancho = loteo::Ancho_Loteo(barraEnUso_);
  // resize can bring control back here through resizeEvent; the comparison ends that loop once the
  // size already matches.
  if (static_cast<int>(Width(this)) != ancho || static_cast<int>(Height(this)) != alto) {
    resize(platform::TwipsToPixelsX(ancho), platform::TwipsToPixelsY(alto));
    Ajustar_Barra();
  }
}

void Loteo::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  Dimensionar();
}

// Takes the top and height of a block inside picInterior. When a new scroll value is needed,
// setting it on the bar moves the contents through the valueChanged handler.
void Loteo::Hacer_Visible(int arriba, int alto) {
  if (!barraEnUso_) return;
  const int desplazamiento = -static_cast<int>(Top(picInterior));
  if (const auto v = loteo::Hacer_Visible(arriba, alto, desplazamiento, static_cast<int>(Height(picExterior))))
    vs->setValue(*v);
}

void Loteo::Foco_Cambiado(QWidget* nuevo) {
  if (!nuevo || !picInterior->isAncestorOf(nuevo)) return;
  if (nuevo == txtIdLotePreparto) Avisar_Cambio();
  if (nuevo == txtIdLotePreparto || nuevo == txtDíasPreparto) {
    Hacer_Visible(static_cast<int>(Top(picLotePreparto)), static_cast<int>(Height(picLotePreparto)));
  } else if (nuevo == txtIdLoteRestante) {
    Hacer_Visible(static_cast<int>(Top(picLoteRestante)), static_cast<int>(Height(picLoteRestante)));
  } else {
    // Delete buttons are siblings of the rows, not their children, so focus on one of them does
    // not scroll.
    for (Lote* f : filas_) {
      if (f->isAncestorOf(nuevo)) Hacer_Visible(static_cast<int>(Top(f)), static_cast<int>(Height(f)));
    }
  }
}

// True means something is missing. With Enfocar false it is a quiet test that covers the
// pre-calving days, the lack of rows and the rows themselves; the empty, repeated and reserved
// name checks run only with Enfocar true, when the first problem is also announced and focused.
bool Loteo::Falta_Ingresar_Datos(bool Enfocar) {
  auto problema = [&](const QString& texto, QWidget* foco) {
    if (Enfocar) {
      Aviso(texto);
      foco->setFocus(Qt::OtherFocusReason);
    }
    return true;
  };
  std::vector<int> enUso;
  for (int k = 0; k < Cantidad_Filas(); ++k)
    if (En_Uso(k)) enUso.push_back(k);
  if (chkLotePreparto->isChecked()) {
    if (txtIdLotePreparto->text().isEmpty() && Enfocar)
      return problema(QStringLiteral("Está tildada la casilla que indica que habrá lote preparto, debe ingresar la "
                                     "identificación del lote preparto"),
                      txtIdLotePreparto);
    if (txtDíasPreparto->text().isEmpty())
      return problema(QStringLiteral("Está tildada la casilla que indica que habrá lote preparto, debe ingresar la "
                                     "cantidad de días preparto para conformar el lote"),
                      txtDíasPreparto);
  } else if (enUso.empty()) {
    return problema(QStringLiteral("No ha especificado ningún lote"), cmdAgregarLote[0]);
  }
  for (int k : enUso) {
    // The row takes this by reference and may change it, so each call gets a fresh copy.
    bool enfocar = Enfocar;
    if (filas_[static_cast<std::size_t>(k)]->Falta_Ingresar_Datos(enfocar)) return true;
  }
  if (txtIdLoteRestante->text().isEmpty() && Enfocar)
    return problema(QStringLiteral("Es necesario ingresar una identificación para el lote restante, este es el lote "
                                   "donde van los animales que no entraron en las condiciones de los otros lotes"),
                    txtIdLoteRestante);
  if (!Enfocar) return false;

  // The names in the order they are tested, with where each one is mended.
  QStringList nombres{txtIdLoteRestante->text()};
  // Runs parallel to nombres, so the index found below picks the matching repair. With rows 0 and
  // 2 in use plus the pre-calving lot, the order is remaining lot, row 2, row 0, pre-calving lot.
  std::vector<std::function<void()>> enfocar{[this] {
    txtIdLoteRestante->selectAll();
    txtIdLoteRestante->setFocus(Qt::OtherFocusReason);
  }};
  for (auto it = enUso.rbegin(); it != enUso.rend(); ++it) {
    Lote* f = filas_[static_cast<std::size_t>(*it)];
    nombres << f->Id_Lote();
    enfocar.push_back([f] {
      f->Seleccionar_Id();
      f->txtIdLote->setFocus(Qt::OtherFocusReason);
    });
  }
  if (chkLotePreparto->isChecked()) {
    nombres << txtIdLotePreparto->text();
    enfocar.push_back([this] {
      txtIdLotePreparto->selectAll();
      txtIdLotePreparto->setFocus(Qt::OtherFocusReason);
    });
  }
  if (const auto i = loteo::Primer_Repetido(nombres)) {
    Aviso(QStringLiteral("La identificación de lote ") + nombres[static_cast<qsizetype>(*i)].toUpper() +
          QStringLiteral(" está repetida, por favor cambie alguna"));
    enfocar[*i]();
    return true;
  }
  if (const auto i = loteo::Primer_Reservado(nombres)) {
    Aviso(QStringLiteral("La identificación de lote ") + nombres[static_cast<qsizetype>(*i)] +
          QStringLiteral(" no es un nombre de lote permitido"));
    enfocar[*i]();
    return true;
  }
  return false;
}

// Copies only the rows in use, but Indice is the position in filas_ with hidden rows counted: rows
// 0 and 2 give indexes 0 and 2, not 0 and 1.
loteo::Pantalla_Loteo Loteo::Pantalla() const {
  loteo::Pantalla_Loteo p;
  p.Lote_Preparto_SiNo = chkLotePreparto->isChecked();
  p.Id_Lote_Preparto = txtIdLotePreparto->text();
  p.Dias_Preparto = txtDíasPreparto->text();
  p.Id_Lote_Restante = txtIdLoteRestante->text();
  for (int k = 0; k < Cantidad_Filas(); ++k) {
    if (!En_Uso(k)) continue;
    loteo::Fila_Lote f = filas_[static_cast<std::size_t>(k)]->Fila();
    f.Indice = k;
    p.Filas.push_back(f);
  }
  return p;
}

// Stores the rows as they stand; Falta_Ingresar_Datos is a separate call and is not made from
// here.
bool Loteo::Guardar() { return definiciones_.Guardar(Pantalla(), Rs_Tambos); }

// If no definition is found the rows and texts stay as they were, though the view still returns to
// the top and Change is still emitted.
void Loteo::CargarLoteo(int nCodLoteo) {
  cargando_ = true;
  const std::optional<loteo::Pantalla_Loteo> p = definiciones_.CargarLoteo(nCodLoteo);
  if (p) {
    chkLotePreparto->setChecked(p->Lote_Preparto_SiNo);
    if (p->Lote_Preparto_SiNo) {
      txtIdLotePreparto->setText(p->Id_Lote_Preparto);
      txtDíasPreparto->setText(p->Dias_Preparto);
    }
    txtIdLoteRestante->setText(p->Id_Lote_Restante);
    // Row 0 out of use, every other row unloaded.
    while (Cantidad_Filas() > 1) {
      delete filas_.back();
      delete cmdEliminarLote.back();
      filas_.pop_back();
      cmdEliminarLote.pop_back();
    }
    Ocultar_Lote(0);
    for (const loteo::Fila_Lote& f : p->Filas) {
      Mostrar_Lote(f.Indice);
      Lote* fila = filas_[static_cast<std::size_t>(f.Indice)];
      fila->setId_Lote(f.Id_Lote);
      fila->setProduccion_SiNo(f.Produccion_SiNo);
      // Asks the row instead of the data, so the bounds are filled in only if the row took the
      // production criterion.
      if (fila->Produccion_SiNo()) {
        fila->setProduccion_Desde(f.Produccion_Desde.value_or(0));
        fila->setProduccion_Hasta(f.Produccion_Hasta.value_or(0));
      }
      fila->setDias_Lactancia_SiNo(f.Dias_Lactancia_SiNo);
      if (f.Dias_Lactancia_SiNo) {
        fila->setDias_Lactancia_Desde(f.Dias_Lactancia_Desde.value_or(0));
        fila->setDias_Lactancia_Hasta(f.Dias_Lactancia_Hasta.value_or(0));
      }
      fila->setCantidad_Partos_SiNo(f.Cantidad_Partos_SiNo);
      if (f.Cantidad_Partos_SiNo) {
        fila->setCantidad_Partos_Desde(f.Cantidad_Partos_Desde.value_or(0));
        fila->setCantidad_Partos_Hasta(f.Cantidad_Partos_Hasta.value_or(0));
      }
      fila->setEstado_Reproductivo_SiNo(f.Estado_Reproductivo_SiNo);
      if (f.Estado_Reproductivo_SiNo) fila->setEstado_Reproductivo(f.Estado_Reproductivo);
      // Has to follow the four criteria, since the count depends on them. An operator joins at
      // least two conditions; when none was stored, "O" is used.
      if (fila->CantidadCondiciones() >= 2) fila->setOperador(f.Operador.isEmpty() ? QStringLiteral("O") : f.Operador);
    }
  }
  // Cleared before the final notice, which would otherwise be swallowed and leave the caches from
  // the previous definition in place.
  cargando_ = false;
  // Each row shown may have scrolled the view to the end, so it goes back to the top.
  vs->setValue(0);
  Avisar_Cambio();
}

// The pointer refers to the cached object, which this control owns: do not delete it or keep it
// past the next change. It is null when no result can be built, and the next call then tries
// again.
CLoteo* Loteo::Datos_Loteo() {
  if (!cacheLoteo_) cacheLoteo_ = loteo::Datos_Loteo(Pantalla());
  return cacheLoteo_ ? &*cacheLoteo_ : nullptr;
}

int Loteo::CantidadLotes() { return loteo::CantidadLotes(Pantalla()); }

// Indexes start at 1. The names are gathered once and reused until the next change; with three
// lots, index 3 reads position 2, while 0 and 4 raise error 456.
QString Loteo::Id_Lote(int indice) {
  if (!cacheNombres_) {
    const loteo::Pantalla_Loteo p = Pantalla();
    QStringList nombres;
    for (int i = 1; i <= loteo::CantidadLotes(p); ++i) nombres << loteo::Id_Lote(p, i);
    cacheNombres_ = nombres;
  }
  if (indice < 1 || indice > cacheNombres_->size()) vb::Raise(456, QStringLiteral("Índice de lote no válido"));
  return (*cacheNombres_)[indice - 1];
}

/*
 * Fills a tree with one row per listed animal and turns clicks, typing and searches into a chosen
 * row, whose RP is copied out on acceptance. Showing the window runs Form_Activate, which rebuilds
 * the list when Actualizar is set, drops the previous choice and preselects the row that fits
 * RP_Búsqueda. The search box, find-next and typed characters go through
 * Funciones::Buscar_En_ListView and mark their match with Elegir. Hay_Seleccion, kept apart from
 * the tree's current row, decides whether accepting hands anything back. Two timers join quick
 * keystrokes into one search text.
 */
#include "corvanel/herd/frmSeleccionar_Animal.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/units.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/listas.h"
#include "common/util/ubicacion_ventana.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/estado_animal.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/herd/eventos_en_memoria.h"

namespace {

const QString kNombre = QStringLiteral("frmSeleccionar_Animal");
const QString kClave_Estado = QStringLiteral("Estado_Ventana_");
// Hidden columns behind the visible text of column 0: the sort key and the raw values, so that
// nothing has to be parsed back out of the padded row text.
constexpr int kCol_Clave = 1, kCol_RC = 2, kCol_HBA = 3, kCol_RP = 4, kCol_Nombre = 5;
constexpr int kAncho = 6585, kAlto = 4155;
// The design sizes the outer frame; the window here sizes its client area,
// which is that much smaller (title bar and borders).
constexpr int kMarco_Ancho = 150, kMarco_Alto = 510;

// The one picker; it forgets the window when something else deletes it (the
// session's unload of every open window), so that it is never deleted twice
// nor at the program's end, after the application object.
QPointer<frmSeleccionar_Animal>& Unico() {
  static QPointer<frmSeleccionar_Animal> unico;
  return unico;
}

int Tw(int px) { return static_cast<int>(platform::PixelsToTwipsX(px)); }
int Px(double tw) { return platform::TwipsToPixelsX(tw); }

}  // namespace

QString Texto_Fila_Animal(const QString& RP, const QString& nombre) {
  // RP 12 with the name Luna gives "12", three blanks of padding, the four blanks, "Luna" and the
  // closing space. A longer RP is cut for display only; kCol_RP keeps it whole.
  QString texto = RP.left(5).leftJustified(5, QLatin1Char(' '));
  if (!nombre.isEmpty()) texto += QStringLiteral("    ") + nombre;
  return texto + QChar(0xA0);
}

frmSeleccionar_Animal& frmSeleccionar_Animal::Instancia() {
  // The QPointer turns null when the window is destroyed, so a new picker is made after Descargar
  // or any other deletion, with Actualizar true again.
  if (!Unico()) Unico() = new frmSeleccionar_Animal();
  return *Unico();
}

// Has no effect when there is no picker, as deleting null does nothing. References obtained
// earlier from Instancia() dangle afterwards.
void frmSeleccionar_Animal::Descargar() { delete Unico().data(); }

bool frmSeleccionar_Animal::Cargado() { return static_cast<bool>(Unico()); }

frmSeleccionar_Animal::frmSeleccionar_Animal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint) {
  setObjectName(kNombre);
  setWindowTitle(QStringLiteral("Seleccionar Animal"));
  Registro::Usar_Letra_Pequena(this);

  List_Animales = new QTreeWidget(this);
  List_Animales->setObjectName(QStringLiteral("List_Animales"));
  List_Animales->setColumnCount(6);
  List_Animales->setHeaderLabels({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("RC"), QStringLiteral("HBA"),
                                  QStringLiteral("RP"), QStringLiteral("Nombre solo")});
  List_Animales->setHeaderHidden(true);
  List_Animales->setRootIsDecorated(false);
  for (int c = 1; c < 6; ++c) List_Animales->setColumnHidden(c, true);
  List_Animales->installEventFilter(this);
  connect(List_Animales, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* f) { List_Animales_ItemClick(f); });
  // The first click of a double click has already gone through List_Animales_ItemClick and set
  // Hay_Seleccion, so accepting finds a choice.
  connect(List_Animales, &QTreeWidget::itemDoubleClicked, this, [this] { cmdAceptar_Click(); });

  Status_Otros_Datos = new QStatusBar(this);
  Status_Otros_Datos->setObjectName(QStringLiteral("Status_Otros_Datos"));
  Status_Otros_Datos->setSizeGripEnabled(false);
  Panel1 = new QLabel(Status_Otros_Datos);
  Panel2 = new QLabel(Status_Otros_Datos);
  Status_Otros_Datos->addWidget(Panel1, 1);
  Status_Otros_Datos->addWidget(Panel2, 1);

  cmdBuscar = Medidas_Twips::Boton(this, QStringLiteral("cmdBuscar"), QStringLiteral("&Buscar..."), 0, 0, 1130, 350);
  cmdBuscarSiguiente = Medidas_Twips::Boton(this, QStringLiteral("cmdBuscarSiguiente"), QStringLiteral("..."), 0, 0, 285, 195);
  cmdAceptar = Medidas_Twips::Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 0, 0, 1130, 350);
  cmdCancelar = Medidas_Twips::Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 0, 0, 1125, 350);
  cmdBuscarSiguiente->setEnabled(false);
  // One helper wires the four buttons so that their handlers run inside Registro::Proteger; the
  // double click and the list's keys call the handlers directly.
  const auto al_pulsar = [this](Corvanelo::CommandButton* b, void (frmSeleccionar_Animal::*accion)()) {
    connect(b, &Corvanelo::CommandButton::Click, this, [this, accion] { Registro::Proteger([this, accion] { (this->*accion)(); }); });
  };
  al_pulsar(cmdBuscar, &frmSeleccionar_Animal::cmdBuscar_Click);
  al_pulsar(cmdBuscarSiguiente, &frmSeleccionar_Animal::cmdBuscarSiguiente_Click);
  al_pulsar(cmdAceptar, &frmSeleccionar_Animal::cmdAceptar_Click);
  al_pulsar(cmdCancelar, &frmSeleccionar_Animal::cmdCancelar_Click);

  tmrKeyPress1 = new QTimer(this);
  // Fires once per start, because its handler stops it first. It puts the search off until the key
  // event has been dealt with, and another key before then restarts it.
  tmrKeyPress1->setInterval(1);
  connect(tmrKeyPress1, &QTimer::timeout, this, [this] { tmrKeyPress1_Timer(); });
  tmrKeyPress2 = new QTimer(this);
  // While this runs, a further character extends the typed text. Its timeout stops it, and the
  // next character then begins a new text.
  tmrKeyPress2->setInterval(600);
  connect(tmrKeyPress2, &QTimer::timeout, tmrKeyPress2, &QTimer::stop);

  setMinimumSize(Px(4700 - kMarco_Ancho), platform::TwipsToPixelsY(2000 - kMarco_Alto));
  // Creation: the kept state, size and place.
  Cargando = true;
  // The default is the design size centred on the screen, in twips: at 15 twips per pixel a width
  // of 1920 pixels is 28800, and (28800 - 6585) / 2 puts the left edge at 11107.5.
  Rutinas::Ubicacion_Ventana predeterminada;
  const QSize pantalla = screen() ? screen()->availableGeometry().size() : QSize(1024, 768);
  predeterminada.geometria = {(Tw(pantalla.width()) - kAncho) / 2.0, (Tw(pantalla.height()) - kAlto) / 2.0,
                              static_cast<double>(kAncho), static_cast<double>(kAlto)};
  // Cargando is true while the place is applied; resizeEvent and changeEvent save nothing while it
  // is.
  Rutinas::Aplicar_Ubicacion_Ventana(this, Rutinas::Leer_Ubicacion_Ventana(kNombre, kClave_Estado, predeterminada));
  Hay_Seleccion = false;
  Cargando = false;
  Actualizar = true;
  Primera_Activacion = true;
}

void frmSeleccionar_Animal::Mostrar_Animales() {
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([&] {
    setCursor(Qt::WaitCursor);
    // Emptied at the start of the body, so that running it again after a failure does not double
    // the rows.
    List_Animales->clear();
    List_Animales->setSortingEnabled(false);
    dao::Recordset rs = conjuntos::Abrir(
        QStringLiteral("SELECT * FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY RP"),
        conjuntos::EPT());
    // The look-up of each animal's exit moves the cache; the window that
    // opened the picker keeps its animal.
    CL_Rutinas::Conservar_Animal_En_Memoria conservar;
    for (; !rs.Eof(); rs.MoveNext()) {
      QString rp = CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("RP")));
      qint32 tipo = 0;
      // The look-up gets a copy, so that rp stays as stored for the hidden column and the row
      // text.
      QString consulta = rp;
      if (CL_Funciones::Tiene_Muerte_O_Venta_En_Memoria(consulta, tipo)) continue;
      const QString nombre = CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("Nombre_Animal")));
      auto* fila = new QTreeWidgetItem(List_Animales);
      fila->setText(0, Texto_Fila_Animal(rp, nombre));
      // The sort on this key after the loop settles the order shown, not the query's ORDER BY,
      // which compares the stored RP.
      fila->setText(kCol_Clave, CL_Funciones::Clave_Orden_RP(rp));
      fila->setText(kCol_RC, CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("RC"))));
      fila->setText(kCol_HBA, CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("HBA_Animal"))));
      fila->setText(kCol_RP, rp);
      fila->setText(kCol_Nombre, nombre);
    }
    List_Animales->sortItems(kCol_Clave, Qt::AscendingOrder);
    Panel2->setText(QString::number(List_Animales->topLevelItemCount()) + QStringLiteral(" animales"));
    unsetCursor();
  });
  // Repeated outside the body: a step that fails partway skips the call inside, and the wait
  // cursor would stay.
  unsetCursor();
  // A list that could not be built is not offered. When Form_Activate made the call, it goes on to
  // clear Animal_Seleccionado, so the caller reads no choice.
  if (!hecho) {
    Registro::Proteger([] { CL_Rutinas::Abrir_Animales(false, false); });
    hide();
  }
}

void frmSeleccionar_Animal::Mostrar_Otros_Datos() {
  Panel1->clear();
  QTreeWidgetItem* fila = List_Animales->currentItem();
  if (!fila) return;
  // A value whose number is not above zero is not shown. Both lines write the same panel, so HBA
  // replaces RC: with both in use, RC 120 and HBA 45 show "HBA: 45".
  if (Usar_RC && vb::ReadVal(fila->text(kCol_RC)).value > 0) Panel1->setText(QStringLiteral("RC: ") + fila->text(kCol_RC));
  if (Usar_HBA && vb::ReadVal(fila->text(kCol_HBA)).value > 0) Panel1->setText(QStringLiteral("HBA: ") + fila->text(kCol_HBA));
}

// The row must not be null, and callers clear the old selection first. The row is made current
// before Mostrar_Otros_Datos, which reads the current row.
void frmSeleccionar_Animal::Elegir(QTreeWidgetItem* fila) {
  List_Animales->scrollToItem(fila);
  List_Animales->setCurrentItem(fila);
  fila->setSelected(true);
  Mostrar_Otros_Datos();
  Hay_Seleccion = true;
}

void frmSeleccionar_Animal::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Registro::Proteger([this] { Form_Activate(); });
}

void frmSeleccionar_Animal::Form_Activate() {
  if (Actualizar) {
    Mostrar_Animales();
    Actualizar = false;
  }
  // Dropped on each showing because the window is reused; otherwise cancelling would leave the RP
  // of an earlier showing for the caller to read.
  Animal_Seleccionado.clear();
  Hay_Seleccion = false;
  QTreeWidgetItem* previa = nullptr;
  // Takes the first row in list order whose visible text begins with the caller's text, ignoring
  // case; "12" therefore also fits RP 120 if that row comes first.
  if (!RP_Búsqueda.isEmpty())
    for (int i = 0; i < List_Animales->topLevelItemCount() && !previa; ++i)
      if (List_Animales->topLevelItem(i)->text(0).startsWith(RP_Búsqueda, Qt::CaseInsensitive))
        previa = List_Animales->topLevelItem(i);
  List_Animales->clearSelection();
  if (previa) {
    Elegir(previa);
  } else if (List_Animales->topLevelItemCount() > 0) {
    // NoUpdate makes the first row current without selecting it: searches get a starting point,
    // while Hay_Seleccion stays false and accepting hands back nothing.
    List_Animales->setCurrentItem(List_Animales->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    List_Animales->scrollToTop();
  }
  List_Animales->setFocus();
  unsetCursor();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // The first showing starts at the top of the list even if a row further down was preselected;
  // later ones keep the scroll made by Elegir.
  if (Primera_Activacion) {
    List_Animales->scrollToTop();
    Primera_Activacion = false;
  }
}

void frmSeleccionar_Animal::List_Animales_ItemClick(QTreeWidgetItem* fila) {
  if (!fila) return;
  Hay_Seleccion = true;
  Mostrar_Otros_Datos();
}

void frmSeleccionar_Animal::cmdAceptar_Click() {
  // The current row alone is no choice, since the first row is made current without being picked.
  // Hiding the window ends exec() and keeps the list for the next use.
  if (Hay_Seleccion && List_Animales->currentItem()) {
    Animal_Seleccionado = List_Animales->currentItem()->text(kCol_RP);
    List_Animales->currentItem()->setSelected(false);
  }
  hide();
}

void frmSeleccionar_Animal::cmdCancelar_Click() {
  // Animal_Seleccionado needs no clearing here: Form_Activate emptied it, and in this class only
  // cmdAceptar_Click fills it.
  if (Hay_Seleccion && List_Animales->currentItem()) List_Animales->currentItem()->setSelected(false);
  hide();
}

void frmSeleccionar_Animal::Buscar_Otra_Vez(QTreeWidgetItem* desde, const QString& texto) {
  // Looks ahead from a row just found, without moving the selection, to learn whether find-next
  // has anywhere to go. The text is kept only when there is a further match.
  if (Funciones::Buscar_En_ListView(List_Animales, texto, QVariant::fromValue(desde), true)) {
    cmdBuscarSiguiente->setEnabled(true);
    Texto_Buscar_Siguiente = texto;
  } else {
    cmdBuscarSiguiente->setEnabled(false);
  }
}

void frmSeleccionar_Animal::cmdBuscar_Click() {
  QString pregunta = QStringLiteral("Ingrese el texto de búsqueda") + QChar(13) +
                     QStringLiteral(" Puede ingresar RP completo o parcial o Nombre");
  if (Usar_RC) pregunta += QStringLiteral(" o RC");
  if (Usar_HBA) pregunta += QStringLiteral(" o HBA");
  if (Usar_RC || Usar_HBA) pregunta += QStringLiteral(" completo");
  Ultima_Busqueda = vb::InputBox(pregunta, QStringLiteral("Burcar Animal"), Ultima_Busqueda).trimmed();
  // A blank answer leaves the list and the choice as they were, but Ultima_Busqueda is now empty,
  // so the next question proposes nothing.
  if (Ultima_Busqueda.isEmpty()) return;
  // The old choice goes before the search, so that a search without a match leaves nothing to
  // accept.
  Animal_Seleccionado.clear();
  Hay_Seleccion = false;
  QTreeWidgetItem* actual = List_Animales->currentItem();
  QTreeWidgetItem* hallada = Funciones::Buscar_En_ListView(
      List_Animales, Ultima_Busqueda, actual ? QVariant::fromValue(actual) : QVariant(), true);
  if (!hallada) {
    vb::MsgBox(QStringLiteral("No se encontró ninguna coincidencia"), vb::vbInformation);
    List_Animales->clearSelection();
    if (List_Animales->topLevelItemCount() > 0)
      List_Animales->setCurrentItem(List_Animales->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    cmdBuscarSiguiente->setEnabled(false);
  } else {
    List_Animales->clearSelection();
    Elegir(hallada);
    Buscar_Otra_Vez(hallada, Ultima_Busqueda);
  }
  List_Animales->setFocus();
}

void frmSeleccionar_Animal::cmdBuscarSiguiente_Click() {
  QTreeWidgetItem* actual = List_Animales->currentItem();
  // Find-next continues from the current row, so without one the button is switched off. When no
  // match is found the row and the choice stay as they are.
  if (!actual) {
    cmdBuscarSiguiente->setEnabled(false);
  } else if (QTreeWidgetItem* hallada =
                 Funciones::Buscar_En_ListView(List_Animales, Texto_Buscar_Siguiente, QVariant::fromValue(actual), true)) {
    List_Animales->clearSelection();
    Elegir(hallada);
  }
  List_Animales->setFocus();
}

void frmSeleccionar_Animal::List_Animales_KeyPress(const QString& caracter) {
  // "1" and then "2" while the second timer runs give "12"; once it has stopped, the "2" stands
  // alone as a new text.
  Texto_Tecleado = tmrKeyPress2->isActive() ? Texto_Tecleado + caracter : caracter;
  tmrKeyPress1->stop();
  tmrKeyPress1->start();
}

void frmSeleccionar_Animal::tmrKeyPress1_Timer() {
  tmrKeyPress1->stop();
  QTreeWidgetItem* actual = List_Animales->currentItem();
  QTreeWidgetItem* hallada = nullptr;
  if (!actual) {
    hallada = Funciones::Buscar_En_ListView(List_Animales, Texto_Tecleado, QVariant(), true);
  } else if (tmrKeyPress2->isActive()) {
    // While the text is still growing the start is passed as a number, so the row with index 4
    // gives 5; for a new text the row itself is passed.
    const int posicion = List_Animales->indexOfTopLevelItem(actual) + 1;
    hallada = Funciones::Buscar_En_ListView(List_Animales, Texto_Tecleado, posicion, true, true);
  } else {
    hallada = Funciones::Buscar_En_ListView(List_Animales, Texto_Tecleado, QVariant::fromValue(actual), true, true);
  }
  if (hallada) {
    List_Animales->clearSelection();
    Elegir(hallada);
    Buscar_Otra_Vez(hallada, Texto_Tecleado);
  }
  // Restarted after each search, with or without a match, so the 600 ms for the next character
  // count from here.
  tmrKeyPress2->stop();
  tmrKeyPress2->start();
}

bool frmSeleccionar_Animal::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == List_Animales && evento->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // Returning true keeps Enter from the tree and the dialog, so it acts once, as the accept
    // button.
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
      cmdAceptar_Click();
      return true;
    }
    if (tecla->key() == Qt::Key_Escape) {
      cmdCancelar_Click();
      return true;
    }
    // The character is only noted here and still goes on to the tree; the search comes from the
    // timer. isPrint leaves out control keys such as Tab and Backspace.
    if (!tecla->text().isEmpty() && tecla->text().at(0).isPrint()) List_Animales_KeyPress(tecla->text());
  }
  return QDialog::eventFilter(objeto, evento);
}

void frmSeleccionar_Animal::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int ancho = Tw(width()), alto = Tw(height());
  // The offsets are those of the outer frame, hence kMarco_Alto is added back. At the design
  // height the client area is 3645, so the list gets 3645 + 510 - 1255 = 2900 and the buttons
  // start at 2945, above the status bar at 3330.
  Medidas_Twips::Ubicar(List_Animales, 0, 0, ancho, alto + kMarco_Alto - 1255);
  const int barra = 315;
  Medidas_Twips::Ubicar(Status_Otros_Datos, 0, alto - barra, ancho, barra);
  const double top = alto + kMarco_Alto - 1210;
  // The buttons are laid from right to left, derecha being the right edge of the next one. With a
  // client width of 6435 it starts at 6135: Cancelar goes to 5010, Aceptar to 3580, find-next to
  // 2995 and Buscar to 1765.
  double derecha = ancho - 300;
  for (Corvanelo::CommandButton* b : {cmdCancelar, cmdAceptar}) {
    const double w = Medidas_Twips::Width(b);
    Medidas_Twips::setLeft(b, derecha - w);
    Medidas_Twips::setTop(b, top);
    derecha -= w + 300;
  }
  Medidas_Twips::setLeft(cmdBuscarSiguiente, derecha - Medidas_Twips::Width(cmdBuscarSiguiente));
  Medidas_Twips::setTop(cmdBuscarSiguiente, top + 80);
  derecha -= Medidas_Twips::Width(cmdBuscarSiguiente) + 100;
  Medidas_Twips::setLeft(cmdBuscar, derecha - Medidas_Twips::Width(cmdBuscar));
  Medidas_Twips::setTop(cmdBuscar, top);
  // A maximized size is not saved, so it cannot take the place of the normal one.
  if (!Cargando && windowState() == Qt::WindowNoState) Guardar_Ubicacion(true);
}

void frmSeleccionar_Animal::Guardar_Ubicacion(bool) {
  Rutinas::Guardar_Ubicacion_Ventana(kNombre, kClave_Estado, Rutinas::Ubicacion_Actual(this));
}

void frmSeleccionar_Animal::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Only losing the activation counts. The caller's search text serves one showing, so it has to
  // be set again before the next.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !Cargando) {
    RP_Búsqueda.clear();
    Guardar_Ubicacion(false);
  }
}

void frmSeleccionar_Animal::closeEvent(QCloseEvent* event) {
  // The close box only hides the picker, kept for its next showing; the
  // program's unload of its windows (the session's end, a restart) closes
  // it for good.
  if (event->spontaneous()) {
    event->ignore();
    hide();
    return;
  }
  QDialog::closeEvent(event);
}

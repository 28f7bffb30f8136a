/*
 * Leads the user through three pages to define a desktop shortcut: the target (a menu item or a
 * farm), its name and its picture. With Modificando set it opens on the picture page alone.
 * Nothing is stored here: the answers stay in Aceptado, Menú_Seleccionado or Tambo_Seleccionado,
 * Texto_Label and Indice_Icono for the caller to read once the box is closed. Modificando has to
 * be set before the first show, because that is when Form_Load reads it. Filling the farm tree
 * moves the program's shared recordsets and current numbers, which are put back at its end.
 */
#include "corvanel/mainwindow/frmElementos_Menu.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/textos.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/mainwindow/accesos_directos.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/mainwindow/iconos_accesos.h"

using namespace Medidas_Twips;

namespace {

// Besides its visible text each tree node holds two hidden strings: a key, which for a farm is its
// complete target (E1P12T3), and a label, which for a menu item is the exact text that a menu
// target needs.
constexpr int kRolClave = Qt::UserRole;
constexpr int kRolEtiqueta = Qt::UserRole + 1;

QTreeWidgetItem* Nodo(QTreeWidget* arbol, QTreeWidgetItem* padre, const QString& clave, const QString& texto,
                      const QString& etiqueta) {
  auto* nodo = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(arbol);
  nodo->setText(0, texto);
  nodo->setData(0, kRolClave, clave);
  nodo->setData(0, kRolEtiqueta, etiqueta);
  nodo->setExpanded(true);
  return nodo;
}

// Counts the steps up to the top level: in the farm tree an entity is 0, a producer 1 and a farm
// 2.
int Profundidad(const QTreeWidgetItem* nodo) {
  int n = 0;
  for (const QTreeWidgetItem* p = nodo->parent(); p; p = p->parent()) ++n;
  return n;
}

QTreeWidget* Arbol(QWidget* pagina, const char* nombre) {
  auto* arbol = Control<QTreeWidget>(pagina, QString::fromLatin1(nombre), 60, 60, 5040, 2460);
  arbol->setHeaderHidden(true);
  arbol->setRootIsDecorated(true);
  return arbol;
}

// Called after each FindFirst that puts a shared recordset back: if the row is no longer there, an
// error is raised instead of going on with the recordset off its record.
void Sin_Encontrar(const dao::Recordset& rs) {
  if (rs.NoMatch()) vb::Raise(vb::err::RecordDeleted);
}

}  // namespace

frmElementos_Menu::frmElementos_Menu(frmMenu& menu, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      menu_(menu) {
  setObjectName(QStringLiteral("frmElementos_Menu"));
  setWindowTitle(QStringLiteral("Elementos del Menú"));
  Tamano(this, 5610, 4335);

  Paso = Control<QStackedWidget>(this, QStringLiteral("Paso"), 120, 120, 5370, 3450);
  auto* pagina0 = new QWidget;
  auto* pagina1 = new QWidget;
  auto* pagina2 = new QWidget;
  // The order of adding fixes the page numbers that Mostrar_Paso and cmdSiguiente_Click use: 0
  // target, 1 name, 2 picture.
  for (QWidget* p : {pagina0, pagina1, pagina2}) Paso->addWidget(p);

  lbl1 = Etiqueta(pagina0, QStringLiteral("lbl"), QStringLiteral("Seleccione el elemento al que desea acceder"), 0,
                  0, 5370, 255);
  Menu_Tambo = Control<QTabWidget>(pagina0, QStringLiteral("Menu_Tambo"), 0, 300, 5370, 3150);
  // Pagina_Tambos relies on the farms being the second tab, index 1.
  const QVector<QWidget*> pestanas = Paginas(Menu_Tambo, {" Opciónes de menú", "Tambos"});
  Arbol_Menu = Arbol(pestanas[0], "Arbol_Menu");
  Arbol_Tambos = Arbol(pestanas[1], "Arbol_Tambos");

  lbl0 = Etiqueta(pagina1, QStringLiteral("lbl"), QStringLiteral("Coloque un nombre para el acceso directo"), 0, 600,
                  5370, 255);
  txtNombre = Control<QLineEdit>(pagina1, QStringLiteral("txtNombre"), 0, 960, 5370, 315);
  txtNombre->setMaxLength(50);
  // The filter sees each key before the box does and can refuse it.
  txtNombre->installEventFilter(this);

  lbl2 = Etiqueta(pagina2, QStringLiteral("lbl"), QStringLiteral("Seleccione un ícono"), 0, 0, 5370, 255);
  Lista_Iconos = Control<QListWidget>(pagina2, QStringLiteral("Lista_Iconos"), 0, 300, 5370, 3150);
  Lista_Iconos->setViewMode(QListView::IconMode);
  Lista_Iconos->setIconSize(QSize(32, 32));
  Lista_Iconos->setGridSize(QSize(72, 64));
  Lista_Iconos->setResizeMode(QListView::Adjust);
  Lista_Iconos->setMovement(QListView::Static);
  Lista_Iconos->setUniformItemSizes(true);

  cmdAtras = Boton(this, QStringLiteral("cmdAtras"), QStringLiteral("< &Atrás"), 1680, 3765, 1155, 375);
  cmdSiguiente = Boton(this, QStringLiteral("cmdSiguiente"), QStringLiteral("Sigui&ente >"), 2880, 3765, 1155, 375);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 4335, 3765, 1155, 375);
  cmdAtras->setEnabled(false);
  cmdSiguiente->setEnabled(false);

  connect(cmdSiguiente, &Corvanelo::CommandButton::Click, this, &frmElementos_Menu::cmdSiguiente_Click);
  connect(cmdAtras, &Corvanelo::CommandButton::Click, this, &frmElementos_Menu::cmdAtras_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmElementos_Menu::cmdCancelar_Click);
  // Each tree keeps its own selection, so changing the tab has to judge the Next button anew.
  connect(Menu_Tambo, &QTabWidget::currentChanged, this, &frmElementos_Menu::Habilitar_Siguiente);
  connect(Arbol_Menu, &QTreeWidget::itemSelectionChanged, this, &frmElementos_Menu::Habilitar_Siguiente);
  connect(Arbol_Tambos, &QTreeWidget::itemSelectionChanged, this, &frmElementos_Menu::Habilitar_Siguiente);
  // Also fires when cmdSiguiente_Click writes a suggested name, so Texto_Label is right even if
  // the user types nothing.
  connect(txtNombre, &QLineEdit::textChanged, this, [this](const QString& texto) { Texto_Label = texto; });
  // itemClicked comes from the mouse only. A row set by setCurrentRow does not pass here, so a
  // suggested picture never counts as the user's choice.
  connect(Lista_Iconos, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Lista_Iconos_Click(Lista_Iconos->row(item)); });
  // The picture is taken before the button's action, as that action may close the box.
  connect(Lista_Iconos, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    Lista_Iconos_Click(Lista_Iconos->row(item));
    cmdSiguiente_Click();
  });
}

// A show event can come more than once. The lists are filled at the first one only, and
// Primera_Activacion keeps a later one from sending the user back to the starting page.
void frmElementos_Menu::showEvent(QShowEvent* event) {
  if (!cargado_) {
    cargado_ = true;
    Form_Load();
  }
  QDialog::showEvent(event);
  Form_Activate();
}

void frmElementos_Menu::Form_Load() {
  Menu_Tambo->setTabText(1, MLenguaje::Tambos_Mayuscula());
  const QRect pantalla = Pantalla::Geometria();
  move(pantalla.x() + pantalla.width() / 2 - width() / 2 + platform::TwipsToPixelsX(100),
       pantalla.y() + pantalla.height() / 2 - height() / 2 - platform::TwipsToPixelsY(100));
  if (!Modificando) {
    Armar_Arbol_Menu();
    if (Hay_Tambos) Cargar_Arbol_Tambos();
    Cargar_Lista_Iconos();
    // Picture numbers start at 1 and list rows at 0, so picture 1 is row 0.
    Indice_Icono = 1;
    Menú_Seleccionado.clear();
  } else {
    Cargar_Lista_Iconos();
    // Counts the stored picture as chosen, so that Mostrar_Paso does not replace it with a
    // suggestion.
    Icono_Elegido = true;
    // A missing shortcut gives the default text, which has no "'" and so cannot be read as a
    // value.
    const QString valor = vb::GetSetting(QString::fromLatin1(Accesos_Directos::kSeccion),
                                         menu_.Destino_Icono(menu_.Icono_Actual),
                                         QString::fromLatin1(Accesos_Directos::kNo_Encontrado));
    // A value that cannot be read selects no picture.
    const std::optional<Accesos_Directos::Datos_Acceso> datos = Accesos_Directos::Leer_Datos_Acceso(valor);
    // The stored number is checked against the list before use: 5 selects row 4, while 0 or a
    // number past the last picture selects none.
    if (datos && datos->Numero_Icono >= 1 && datos->Numero_Icono <= Lista_Iconos->count()) {
      Lista_Iconos->setCurrentRow(datos->Numero_Icono - 1);
      Indice_Icono = datos->Numero_Icono;
    }
    // When changing a shortcut there is no earlier page to go back to.
    cmdAtras->hide();
  }
  Primera_Activacion = true;
}

void frmElementos_Menu::Form_Activate() {
  if (!Primera_Activacion) return;
  Primera_Activacion = false;
  Mostrar_Paso(Modificando ? 2 : 0);
}

// ---------------------------------------------------------------------------
// Trees and pictures

void frmElementos_Menu::Armar_Arbol_Menu() {
  Arbol_Menu->clear();
  Cargar_Arbol_Menu(menu_.menuBar(), nullptr);
}

// Calls itself for each submenu, with the node just made as parent. An item that sits directly on
// the menu bar and opens no menu gets no node, since padre is null there.
void frmElementos_Menu::Cargar_Arbol_Menu(const QWidget* menu, QTreeWidgetItem* padre) {
  for (QAction* a : Accesos_Directos::Items_Visibles(menu)) {
    const QString texto = Accesos_Directos::Texto_Item(a);
    if (a->menu()) {
      QString mostrado = texto;
      Funciones::Quitar_Ampersand(mostrado);
      Cargar_Arbol_Menu(a->menu(), Nodo(Arbol_Menu, padre, QStringLiteral("H") + texto, mostrado, texto));
    } else if (padre) {
      // The tab and the key name are cut from the visible text only. The label keeps them, because
      // a target is matched on the full text: "&Abrir", tab, "Ctrl+A" shows as "Abrir".
      QString mostrado = texto.section(u'\t', 0, 0);
      Funciones::Quitar_Ampersand(mostrado);
      Nodo(Arbol_Menu, padre, QStringLiteral("U") + texto, mostrado, texto);
    }
  }
}

// Walks entities, producers and farms with nested lambdas. Abrir_Productores and Abrir_Tambos take
// no arguments, so each level sets its current number before the level below is opened.
void frmElementos_Menu::Cargar_Arbol_Tambos() {
  // Mode 4 shows no farm shortcuts; it leaves before a current number or recordset has been
  // touched.
  if (Usar_Programa_Para == 4) {
    Menu_Tambo->setTabVisible(1, false);
    return;
  }
  // Kept because the walk overwrites all three.
  const int entidad = N_Entidad_Corriente;
  const int productor = N_Productor_Corriente;
  const int tambo = N_Tambo_Corriente;
  const auto numero = [](const dao::Recordset& rs, const char* campo) {
    return CL_Rutinas::Campo_Long(rs.Value(QString::fromLatin1(campo)));
  };
  const auto texto = [](const dao::Recordset& rs, const char* campo) {
    return CL_Rutinas::Campo_Texto(rs.Value(QString::fromLatin1(campo)));
  };

  const auto tambos = [&](QTreeWidgetItem* nodoProductor, const QString& claveProductor) {
    CL_Rutinas::Abrir_Tambos();
    if (!Hay_Tambos) return;
    for (Rs_Tambos.MoveFirst(); !Rs_Tambos.Eof(); Rs_Tambos.MoveNext()) {
      // Set before the text is built: Codigo_Tambo_Actual is not told which farm is meant.
      N_Tambo_Corriente = numero(Rs_Tambos, "N_Tambo");
      const QString nombre = texto(Rs_Tambos, "Nombre_Est");
      // The key grows level by level: "E1", then "E1P12", then "E1P12T3", the form that
      // Leer_Destino_Tambo splits again.
      Nodo(Arbol_Tambos, nodoProductor, claveProductor + QStringLiteral("T") + QString::number(N_Tambo_Corriente),
           MLenguaje::Tambo_Mayuscula() + QStringLiteral(": ") + nombre + QLatin1Char(' ') +
               CL_Funciones::Codigo_Tambo_Actual(false),
           nombre);
    }
  };
  const auto productores = [&](QTreeWidgetItem* nodoEntidad, const QString& claveEntidad) {
    const auto uno = [&] {
      N_Productor_Corriente = numero(Rs_Productores, "N_Productor");
      const QString clave = claveEntidad + QStringLiteral("P") + QString::number(N_Productor_Corriente);
      QTreeWidgetItem* nodo = Nodo(Arbol_Tambos, nodoEntidad, clave,
                                   QStringLiteral("Productor: ") + texto(Rs_Productores, "Nombre_Prod"), {});
      tambos(nodo, clave);
    };
    // Mode 3 takes just the producer on which the recordset stands, without reopening it; the Eof
    // and Bof test covers a recordset with no current row.
    if (Usar_Programa_Para == 3) {
      if (!Rs_Productores.Eof() && !Rs_Productores.Bof()) uno();
      return;
    }
    CL_Rutinas::Abrir_Productores();
    if (!Hay_Productores) return;
    for (Rs_Productores.MoveFirst(); !Rs_Productores.Eof(); Rs_Productores.MoveNext()) uno();
  };
  const auto unaEntidad = [&] {
    N_Entidad_Corriente = numero(Rs_Entidades, "N_Entidad");
    const QString clave = QStringLiteral("E") + QString::number(N_Entidad_Corriente);
    QTreeWidgetItem* nodo =
        Nodo(Arbol_Tambos, nullptr, clave, QStringLiteral("Entidad: ") + texto(Rs_Entidades, "Nombre_Ent"), {});
    productores(nodo, clave);
  };
  // Mode 1 goes through every entity; modes 2 and 3 take the one on which the recordset stands.
  if (Usar_Programa_Para == 1) {
    for (Rs_Entidades.MoveFirst(); !Rs_Entidades.Eof(); Rs_Entidades.MoveNext()) unaEntidad();
  } else if (!Rs_Entidades.Eof() && !Rs_Entidades.Bof()) {
    unaEntidad();
  }

  // The numbers go back first, then the recordsets from the top down, since producers and farms
  // are reopened for the current numbers. Changing this order would reopen them for the last farm
  // walked.
  N_Entidad_Corriente = entidad;
  N_Productor_Corriente = productor;
  N_Tambo_Corriente = tambo;
  Rs_Entidades.FindFirst(QStringLiteral("N_Entidad = ?"), {entidad});
  Sin_Encontrar(Rs_Entidades);
  CL_Rutinas::Abrir_Productores();
  Rs_Productores.FindFirst(QStringLiteral("N_Productor = ?"), {productor});
  Sin_Encontrar(Rs_Productores);
  CL_Rutinas::Abrir_Tambos();
  // A producer without farms has no row to find, and searching would raise an error for a normal
  // state.
  if (Hay_Tambos) {
    Rs_Tambos.FindFirst(QStringLiteral("N_Tambo = ?"), {tambo});
    Sin_Encontrar(Rs_Tambos);
  }
}

void frmElementos_Menu::Cargar_Lista_Iconos() {
  Lista_Iconos->clear();
  // Added in number order without gaps, so picture n is always row n - 1; Form_Load, Mostrar_Paso
  // and Lista_Iconos_Click all count on it.
  for (int n = 1; n <= Iconos_Accesos::Cantidad(); ++n) {
    auto* item = new QListWidgetItem(QIcon(Iconos_Accesos::Imagen(n)), QStringLiteral("Ícono") + QString::number(n));
    item->setData(Qt::UserRole, QStringLiteral("H") + QString::number(n));
    Lista_Iconos->addItem(item);
  }
}

// ---------------------------------------------------------------------------
// Pages and buttons

QString frmElementos_Menu::Clave_Nodo(const QTreeWidgetItem* nodo) { return nodo->data(0, kRolClave).toString(); }

QString frmElementos_Menu::Etiqueta_Nodo(const QTreeWidgetItem* nodo) { return nodo->data(0, kRolEtiqueta).toString(); }

bool frmElementos_Menu::Pagina_Tambos() const { return Menu_Tambo->currentIndex() == 1; }

// The visible tab decides which tree counts; a selection left in the other one is ignored.
QTreeWidgetItem* frmElementos_Menu::Nodo_Elegido() const {
  const QList<QTreeWidgetItem*> elegidos = (Pagina_Tambos() ? Arbol_Tambos : Arbol_Menu)->selectedItems();
  return elegidos.isEmpty() ? nullptr : elegidos.front();
}

// Climbs from the chosen node and puts each part in front, so the result reads from the menu bar
// down. With labels it is the target that Ruta_Menu can follow; with visible texts it serves to
// recognise a branch such as "Listados". Without a selection it is empty.
QString frmElementos_Menu::Ruta(bool etiquetas) const {
  QStringList partes;
  for (const QTreeWidgetItem* n = Nodo_Elegido(); n; n = n->parent())
    partes.prepend(etiquetas ? Etiqueta_Nodo(n) : n->text(0));
  return partes.join(u'\'');
}

void frmElementos_Menu::Habilitar_Siguiente() {
  const QTreeWidgetItem* nodo = Nodo_Elegido();
  if (Pagina_Tambos()) {
    // Depth is tested here and not the lack of children, because a producer without farms has none
    // either and is no target.
    cmdSiguiente->setEnabled(nodo && Profundidad(nodo) == 2);
  } else {
    cmdSiguiente->setEnabled(nodo && nodo->childCount() == 0);
  }
}

void frmElementos_Menu::Mostrar_Paso(int pagina) {
  Paso->setCurrentIndex(pagina);
  switch (pagina) {
    case 0:
      cmdAtras->setEnabled(false);
      break;
    case 1:
      txtNombre->selectAll();
      txtNombre->setFocus();
      cmdAtras->setEnabled(true);
      // Coming back from the picture page the button still says "&Terminar", and
      // cmdSiguiente_Click would finish at once.
      cmdSiguiente->setCaption(QStringLiteral("Sigui&ente >"));
      cmdSiguiente->setEnabled(!txtNombre->text().isEmpty());
      break;
    default:
      // Until the user clicks a picture, one is suggested by target: 3 for a farm, 2 under
      // Listados, 1 otherwise. Icono_Elegido stays false, so going back and choosing another
      // target renews the suggestion.
      if (!Icono_Elegido) {
        Indice_Icono = Pagina_Tambos() ? 3 : (Ruta(false).startsWith(QStringLiteral("Listados")) ? 2 : 1);
        Lista_Iconos->setCurrentRow(Indice_Icono - 1);
      }
      cmdSiguiente->setCaption(Modificando ? QStringLiteral("&Aceptar") : QStringLiteral("&Terminar"));
      break;
  }
}

void frmElementos_Menu::cmdSiguiente_Click() {
  // The caption tells the last page from the others, so this text must match the one Mostrar_Paso
  // sets.
  if (cmdSiguiente->Caption() == QStringLiteral("&Terminar")) {
    Aceptado = true;
    if (Pagina_Tambos()) {
      // A farm's key is already its whole target; a menu item needs the labels of all its levels.
      Tambo_Seleccionado = Clave_Nodo(Nodo_Elegido());
    } else {
      Menú_Seleccionado = Ruta(true);
    }
    close();
    return;
  }
  if (Modificando) {
    Aceptado = true;
    close();
    return;
  }
  const int pagina = Paso->currentIndex();
  // A name is suggested only while no key has been typed in the name box, so a changed target
  // brings a new suggestion but never overwrites the user's own. The node is there because Next is
  // enabled on this page by a selection.
  if (pagina == 0 && !Nombre_Escrito) {
    const QTreeWidgetItem* nodo = Nodo_Elegido();
    if (Pagina_Tambos()) {
      txtNombre->setText(QStringLiteral("Seleccionar ") + MLenguaje::Tambo_Minuscula() + QLatin1Char(' ') +
                         Etiqueta_Nodo(nodo));
    } else if (Ruta(false).left(8) == QStringLiteral("Listados") && nodo->text(0) != QStringLiteral("Diseño")) {
      // A report called "Mensual" becomes "Listado Mensual"; the design command goes to the branch
      // below and keeps its plain text.
      txtNombre->setText(QStringLiteral("Listado ") + nodo->text(0));
    } else {
      txtNombre->setText(nodo->text(0));
    }
  }
  if (pagina < 2) Mostrar_Paso(pagina + 1);
}

void frmElementos_Menu::cmdAtras_Click() {
  if (Paso->currentIndex() > 0) Mostrar_Paso(Paso->currentIndex() - 1);
}

// Leaves Aceptado as it was, which is how the caller tells giving up from finishing.
void frmElementos_Menu::cmdCancelar_Click() { close(); }

void frmElementos_Menu::Lista_Iconos_Click(int fila) {
  if (fila < 0) return;
  Indice_Icono = static_cast<qint16>(fila + 1);
  Icono_Elegido = true;
  // When changing a shortcut the button starts disabled, and the first click on a picture enables
  // it.
  if (Modificando) cmdSiguiente->setEnabled(true);
}

// The name box takes letters, digits, blanks, Enter and Backspace; every key
// typed marks the name as the user's own.
bool frmElementos_Menu::eventFilter(QObject* objeto, QEvent* event) {
  if (objeto == txtNombre && event->type() == QEvent::KeyPress) {
    const auto* tecla = static_cast<QKeyEvent*>(event);
    const QString texto = tecla->text();
    // Keys without text, such as the arrows or Shift, pass on and do not mark the name as typed.
    if (!texto.isEmpty()) {
      Nombre_Escrito = true;
      const QChar c = texto.front();
      const bool aceptada = c == u'\r' || c == u'\b' || Funciones::Texto_Alfanumerico(texto);
      // True ends the event here, so the refused character never reaches the box.
      if (!aceptada) return true;
    }
  }
  return QDialog::eventFilter(objeto, event);
}

// The desktop shortcuts: the stored value and its reading, targets, the
// menu walk, the grid and the free place; then the main window's icons
// against a working database (loading, scope, reports, dragging, opening,
// creating through the wizard, renaming, deleting) and the properties
// window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/mainwindow/accesos_directos.h"
#include "corvanel/mainwindow/frmElementos_Menu.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/mainwindow/frmPropiedades_Acceso.h"
#include "corvanel/mainwindow/iconos_accesos.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace {

namespace AD = Accesos_Directos;
using namespace Medidas_Twips;
using testing_support::ScriptedDialogs;
using Kind = platform::DialogKind;

// Checks how shortcuts are kept as settings, one entry per target with the value
// "caption'picture'x'y", and how the main window, the wizard and the properties window read and
// rewrite those entries. The first tests call plain functions with tables of cases. The fixture
// tests write entries, call Cargar_Accesos_Directos and then compare the icon labels with what is
// still stored, so a shortcut can be stored without being shown. Windows that block their caller
// are driven by a step queued before the call that opens them.
const QString kSeccion = QStringLiteral("Accesos_Directos");

// ---------------------------------------------------------------------------
// Without a window

TEST(Accesos_Directos, AValueReadsItsCaptionPictureAndPlace) {
  struct Caso {
    const char* valor;
    bool legible;
    const char* etiqueta;
    qint16 icono, x, y;
  };
  // A value is legible only with both coordinates present and within 16 bits: 40000, 1e400 and a
  // value of three fields are refused. An exact half goes to the even number, so 1234.5 gives 1234
  // and 1235.5 gives 1236, while reading stops at a comma, so "1234,7" gives 1234. A picture that
  // is no number reads as 0 and does not spoil the value, but a hexadecimal one too large does.
  for (const Caso& c : {Caso{"Mi tambo'3'1234.5'600", true, "Mi tambo", 3, 1234, 600},
                        Caso{"Mi tambo'3'1234,7'600", true, "Mi tambo", 3, 1234, 600},
                        Caso{"A'2'1235.5'-12.5", true, "A", 2, 1236, -12},
                        Caso{"'1'0'0", true, "", 1, 0, 0},
                        Caso{"Sin separadores", false, "", 0, 0, 0},
                        Caso{"Dos'1'300", false, "", 0, 0, 0},
                        Caso{"Lejos'1'40000'10", false, "", 0, 0, 0},
                        Caso{"Roto'1'1e400'450", false, "", 0, 0, 0},
                        Caso{"Roto'&HFFFFFFFFFFFFFFFFFF'1'450", false, "", 0, 0, 0},
                        Caso{"Vacio'x'1'450", true, "Vacio", 0, 1, 450}}) {
    SCOPED_TRACE(c.valor);
    const std::optional<AD::Datos_Acceso> d = AD::Leer_Datos_Acceso(QString::fromUtf8(c.valor));
    ASSERT_EQ(d.has_value(), c.legible);
    // The refused cases end here, since the optional holds nothing to compare.
    if (!d) continue;
    EXPECT_EQ(d->Etiqueta, QString::fromUtf8(c.etiqueta));
    EXPECT_EQ(d->Numero_Icono, c.icono);
    EXPECT_EQ(d->Pos_X, c.x);
    EXPECT_EQ(d->Pos_Y, c.y);
  }
  // Only the picture field is replaced. The place keeps its stored text, "1234,7" and not the 1234
  // it reads as, so changing a picture never moves an icon or rewrites its coordinates.
  EXPECT_EQ(AD::Con_Icono(QStringLiteral("Mi tambo'3'1234,7'600"), 17), QStringLiteral("Mi tambo'17'1234,7'600"));
  // The apostrophe separates the fields of a value, so one left in a caption would shift the
  // picture and the place by a field.
  EXPECT_EQ(AD::Etiqueta_Guardable(QStringLiteral("Lo 'de' Juan")), QStringLiteral("Lo de Juan"));
}

TEST(Accesos_Directos, FarmTargetsAndTheScopeOfTheWorkingMode) {
  const std::optional<AD::Destino_Tambo> d = AD::Leer_Destino_Tambo(QStringLiteral("E1P12T3"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->N_Entidad, 1);
  EXPECT_EQ(d->N_Productor, 12);
  EXPECT_EQ(d->N_Tambo, 3);
  EXPECT_EQ(AD::Destino_De_Tambo(1, 12, 3), QStringLiteral("E1P12T3"));
  // The three numbers must all be there, in the order E, P, T, with nothing before, between or
  // after them.
  for (const char* malo : {"E", "EPT", "E1T3P2", "E1P2T3x", "Ex1P2T3"})
    EXPECT_FALSE(AD::Leer_Destino_Tambo(QString::fromLatin1(malo))) << malo;
  EXPECT_FALSE(AD::Es_Destino_Tambo(QStringLiteral("&Archivo'C&rear acceso directo")));

  struct Caso {
    qint16 modo;
    qint32 entidad, productor;
    bool visible;
  };
  // Against E1P12T3, mode 1 ignores the context, mode 2 compares the entity alone (producer 9
  // still passes), and mode 3 compares entity and producer, so producer 11 fails. Mode 4 shows no
  // farm here even though entity and producer match.
  for (const Caso& c : {Caso{1, 9, 9, true}, Caso{2, 1, 9, true}, Caso{2, 2, 12, false}, Caso{3, 1, 12, true},
                        Caso{3, 1, 11, false}, Caso{4, 1, 12, false}})
    EXPECT_EQ(AD::En_Alcance(*d, c.modo, c.entidad, c.productor), c.visible) << c.modo << " " << c.productor;
}

TEST(Accesos_Directos, OnlyUserReportTargetsNameAReport) {
  struct Caso {
    const char* destino;
    const char* nombre;  // nullptr: no user report
  };
  // The name is what follows the second separator, less its ampersand; later apostrophes and
  // slashes belong to the name and must survive. The fixed item "Dise&ño" sits in the same submenu
  // but is no user report, so it must give no name, or it could be taken for a deleted report.
  for (const Caso& c : {Caso{"&Listados'&Personales'Vacas &secas", "Vacas secas"},
                        Caso{"&Listados'&Personales'&Lo de 'Juan' / 2\\3", "Lo de 'Juan' / 2\\3"},
                        Caso{"&Listados'&Personales'Dise&ño", nullptr},
                        Caso{"&Listados'&Animales'&Producción", nullptr}, Caso{"&Listados'&Personales", nullptr},
                        Caso{"&Archivo'&Preferencias", nullptr}}) {
    SCOPED_TRACE(c.destino);
    const std::optional<QString> nombre = AD::Nombre_Listado_Personal(QString::fromUtf8(c.destino));
    ASSERT_EQ(nombre.has_value(), c.nombre != nullptr);
    if (nombre) { EXPECT_EQ(*nombre, QString::fromUtf8(c.nombre)); }
  }
  // This question is wider than the one above: it holds for what lies under "&Listados", user
  // report or not.
  EXPECT_TRUE(AD::Es_Destino_Listado(QStringLiteral("&Listados'&Personales'Dise&ño")));
  EXPECT_TRUE(AD::Es_Destino_Listado(QStringLiteral("&Listados'&Animales'&Producción")));
  EXPECT_FALSE(AD::Es_Destino_Listado(QStringLiteral("&Archivo'&Preferencias")));
}

TEST(Accesos_Directos, TheMenuWalkSeesWhatTheMenusShowDisabledItemsIncluded) {
  QMenuBar barra;
  QMenu archivo(QStringLiteral("&Archivo"));
  barra.addMenu(&archivo);
  archivo.addAction(QStringLiteral("&Preferencias"))->setEnabled(false);
  archivo.addAction(QStringLiteral("&Oculto"))->setVisible(false);
  archivo.addSeparator();
  archivo.addAction(QStringLiteral("&Apagar Computadora"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  QMenu personales(QStringLiteral("&Personales"));
  archivo.addMenu(&personales);
  personales.addAction(QStringLiteral("Lo de '&Juan'"));

  // Index 3 because the hidden item and the separator also count as actions. The shortcut follows
  // the text after a tab and is part of what a target has to match.
  EXPECT_EQ(AD::Texto_Item(archivo.actions()[3]), QStringLiteral("&Apagar Computadora\tCtrl+A"));
  struct Caso {
    const char* destino;
    int niveles;  // 0: not valid
  };
  // The number is the count of actions on the path, 0 when some level is not found. A disabled
  // item is found and a hidden one is not; case, ampersands and the shortcut text must match
  // exactly. "Lo de '&Juan'" holds separators itself and still counts as one level, so a target
  // cannot simply be split at its apostrophes. An item without a submenu has nothing below it.
  for (const Caso& c : {Caso{"&Archivo", 1}, Caso{"&Archivo'&Preferencias", 2}, Caso{"&Archivo'&Oculto", 0},
                        Caso{"&Archivo'&Apagar Computadora\tCtrl+A", 2}, Caso{"&Archivo'&Apagar Computadora", 0},
                        Caso{"&Archivo'&Personales", 2}, Caso{"&Archivo'&Personales'Lo de '&Juan'", 3},
                        Caso{"&Archivo'&Preferencias'Más", 0}, Caso{"&archivo'&Preferencias", 0}, Caso{"", 0}}) {
    SCOPED_TRACE(c.destino);
    EXPECT_EQ(AD::Ruta_Menu(&barra, QString::fromUtf8(c.destino)).size(), c.niveles);
  }
  EXPECT_EQ(AD::Buscar_Elemento_Menu(&barra, QStringLiteral("&Archivo")), archivo.menuAction());
  EXPECT_EQ(AD::Buscar_Elemento_Menu(&archivo, QStringLiteral("&Oculto")), nullptr);
}

TEST(Accesos_Directos, GridSnappingAndTheFreePlaceOfTheFileMenu) {
  // A coordinate goes to the middle of its cell: 1000 with a step of 450 lies in cell 2, so 2 *
  // 450 + 225 = 1125, and 1400 with a step of 650 gives 2 * 650 + 325 = 1625.
  EXPECT_EQ(AD::Ajustar_A_Grilla(1000, 450), 1125);
  EXPECT_EQ(AD::Ajustar_A_Grilla(1400, 650), 1625);
  EXPECT_EQ(AD::Centro_Celda(1000, 450), 1125);
  EXPECT_EQ(AD::Centro_Celda(10, 650), 325);

  // Icons of 480 twips with a caption under them, on a desktop 6000 high.
  std::vector<QPoint> puestos;
  // A place is taken when the point falls on an icon or its caption: 480 wide, and 480 + 30 + 255
  // = 765 high from its top. The right and bottom edges are outside. The list is captured by
  // reference, so each place found below is taken for the next search.
  const auto ocupado = [&](qint32 x, qint32 y) {
    for (const QPoint& p : puestos) {
      if (p.x() <= x && x < p.x() + 480 && p.y() <= y && y < p.y() + 480 + 30 + 255) return true;
    }
    return false;
  };
  // Places fill a column from the bottom up and then go on to the right. Rows lie three cells
  // apart (4725 - 3375 = 3 * 450) and columns two cells apart (1625 - 325 = 2 * 650), each place
  // being the middle of a cell.
  for (const QPoint esperado : {QPoint(325, 4725), QPoint(325, 3375), QPoint(1625, 4725), QPoint(1625, 3375),
                                QPoint(2925, 4725)}) {
    const QPoint lugar = AD::Lugar_Libre(650, 450, 6000, ocupado);
    EXPECT_EQ(lugar, esperado);
    puestos.push_back(lugar);
  }
  // A low desktop still tries the first row of each column.
  EXPECT_EQ(AD::Lugar_Libre(650, 450, 2000, [](qint32, qint32) { return false; }), QPoint(325, 675));
}

TEST(Iconos_Accesos, EveryNumberGivesAPictureOfThirtyTwoPixels) {
  EXPECT_EQ(Iconos_Accesos::Cantidad(), 303);
  EXPECT_EQ(Iconos_Accesos::Archivo(1), QStringLiteral("actions/system-run.png"));
  EXPECT_EQ(Iconos_Accesos::Archivo(2), QStringLiteral("mimetypes/x-office-document.png"));
  EXPECT_EQ(Iconos_Accesos::Archivo(3), QStringLiteral("places/user-home.png"));
  QStringList archivos;
  for (int n = 1; n <= Iconos_Accesos::Cantidad(); ++n) archivos << Iconos_Accesos::Archivo(n);
  archivos.removeDuplicates();
  EXPECT_EQ(archivos.size(), 303);
  // Numbers outside 1 to 303 still give a picture of the full size, so a value whose picture reads
  // as 0 can be drawn. Only the file name is empty for them.
  for (int n : {0, 1, 2, 3, 150, 303, 304}) EXPECT_EQ(Iconos_Accesos::Imagen(n).size(), QSize(32, 32)) << n;
  EXPECT_TRUE(Iconos_Accesos::Archivo(304).isEmpty());
  // The installed theme gives every picture of the table.
  if (Iconos_Accesos::Ruta(1).isEmpty()) GTEST_SKIP() << "oxygen-icon-theme is not installed";
  for (int n = 1; n <= Iconos_Accesos::Cantidad(); ++n)
    EXPECT_FALSE(Iconos_Accesos::Ruta(n).isEmpty()) << Iconos_Accesos::Archivo(n).toStdString();
}

// ---------------------------------------------------------------------------
// The main window

// Runs `paso` on the visible top-level window named `nombre` once it shows.
void Al_Mostrarse(const QString& nombre, std::function<void(QWidget*)> paso) {
  // A window that runs its own event loop does not return to the test until it closes, so the step
  // has to be queued before that window is opened. The timer goes on firing inside the nested loop
  // and looks for the window every 5 ms. The step is copied into the connection because the
  // caller's objects may be gone by then.
  auto* reloj = new QTimer;
  reloj->setInterval(5);
  QObject::connect(reloj, &QTimer::timeout, [reloj, nombre, paso] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == nombre && w->isVisible()) {
        // Stopped before the step runs, because the step may open another window whose event loop
        // would fire this timer again and repeat the step. The deletion is deferred since the code
        // running now belongs to the timer's own connection.
        reloj->stop();
        reloj->deleteLater();
        paso(w);
        return;
      }
    }
  });
  reloj->start();
}

// The node of a tree reached through these texts from the root.
QTreeWidgetItem* Nodo(QTreeWidget* arbol, const QStringList& textos) {
  // A null node stands for the root, so the first text is looked up among the top-level items and
  // the following ones among the children. The first child with exactly that text wins, and a
  // level not found or an empty list gives null.
  QTreeWidgetItem* nodo = nullptr;
  for (const QString& texto : textos) {
    QTreeWidgetItem* hallado = nullptr;
    const int hijos = nodo ? nodo->childCount() : arbol->topLevelItemCount();
    for (int i = 0; i < hijos && !hallado; ++i) {
      QTreeWidgetItem* h = nodo ? nodo->child(i) : arbol->topLevelItem(i);
      if (h->text(0) == texto) hallado = h;
    }
    if (!hallado) return nullptr;
    nodo = hallado;
  }
  return nodo;
}

// The main window on the working database, with an empty shortcut section, a fixed grid of 650 by
// 450 and a screen scale of 1, so the twips expected by the tests do not depend on the screen. One
// pixel is then 15 twips, which is also the tolerance used when captions are measured.
class Accesos : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    // The base goes first because the window built further down works on its database. The
    // settings, the country and the scale are also in place before the window is created.
    Conjuntos::SetUp();
    Codigo_Pais = 54;
    CL_Rutinas::Configurar_Pais();
    vb::DeleteSetting(kSeccion);
    escala_ = Escala_Pantalla;
    Escala_Pantalla = {1, 1};
    menu_ = std::make_unique<frmMenu>();
    menu_->Paso_Grilla_X = 650;
    menu_->Paso_Grilla_Y = 450;
    // A static member, so a value changed by one test would reach the next; it is set here and
    // again in TearDown.
    frmMenu::Alinear_Accesos = true;
    menu_->resize(900, 700);
    menu_->show();
    menu_->Contenedor->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window goes first, while the database and the scale it was built with are still in
    // place.
    menu_.reset();
    vb::DeleteSetting(kSeccion);
    Escala_Pantalla = escala_;
    frmMenu::Alinear_Accesos = true;
    Conjuntos::TearDown();
  }

  static void Guardar(const QString& destino, const QString& valor) { vb::SaveSetting(kSeccion, destino, valor); }
  // The default "-" marks a missing entry, which keeps a deleted shortcut apart from one stored
  // with an empty value.
  static QString Guardado(const QString& destino) { return vb::GetSetting(kSeccion, destino, QStringLiteral("-")); }

  // Gives the position in Icono and lblIcono, which run in parallel, or -1. The result is used as
  // an index directly in several tests, so the shortcut must have been loaded first.
  int Indice(const QString& destino) const {
    for (int i = 0; i < menu_->Icono.size(); ++i) {
      if (menu_->Destino_Icono(i) == destino) return i;
    }
    return -1;
  }
  bool Mostrado(const QString& destino) const {
    const int i = Indice(destino);
    // A label may still carry a target while hidden, so finding it is not enough. isHidden looks
    // at the label's own state and does not depend on whether its parents are on screen.
    return i >= 0 && !menu_->Icono[i]->isHidden() && !menu_->lblIcono[i]->isHidden();
  }
  int Mostrados() const {
    int n = 0;
    for (QLabel* icono : menu_->Icono) n += icono->isHidden() ? 0 : 1;
    return n;
  }
  // What an activation does before it loads the shortcuts.
  void Refrescar() {
    // Needed after a change to the farm's data that alters the menus: a shortcut is shown only if
    // its item is, so the menus have to be brought up to date before the shortcuts are loaded.
    menu_->Mostrar_Tambo_Actual();
    menu_->Conf_Pantalla();
  }
  static void Raton(QWidget* w, QEvent::Type tipo, Qt::MouseButton boton, Qt::MouseButtons botones, QPoint punto) {
    // The event is delivered at once, without the queue. The point is relative to the widget, and
    // the screen position is worked out from where the widget is now. As in Qt's own events, a
    // move names no button but lists those held, and a release no longer lists the one let go.
    QMouseEvent e(tipo, QPointF(punto), w->mapToGlobal(QPointF(punto)), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // The wizard takes the menu item of these texts, keeps or sets the name
  // and picture, and finishes.
  static void Asistente_Menu(const QStringList& textos, const QString& nombre = {}, int icono = 0) {
    // Only queues the steps, so it has to be called before the click that opens the wizard. The
    // three "next" clicks leave the item, the name and the picture in turn, the last one
    // finishing. Pictures count from 1 and list rows from 0, hence the subtraction; 0 keeps the
    // proposed picture.
    Al_Mostrarse(QStringLiteral("frmElementos_Menu"), [=](QWidget* w) {
      auto* a = static_cast<frmElementos_Menu*>(w);
      QTreeWidgetItem* nodo = Nodo(a->Arbol_Menu, textos);
      ASSERT_NE(nodo, nullptr) << textos.join(u'/').toStdString();
      a->Arbol_Menu->setCurrentItem(nodo);
      a->cmdSiguiente_Click();
      if (!nombre.isEmpty()) a->txtNombre->setText(nombre);
      a->cmdSiguiente_Click();
      if (icono > 0) a->Lista_Iconos_Click(icono - 1);
      a->cmdSiguiente_Click();
    });
  }

  std::unique_ptr<frmMenu> menu_;
  Escala_Pantalla_Valores escala_;
};

TEST_F(Accesos, AnEmptyOrMissingSectionShowsNoIcon) {
  menu_->Cargar_Accesos_Directos();
  EXPECT_EQ(Mostrados(), 0);
  Guardar(QStringLiteral("&Archivo'&Preferencias"), QStringLiteral("Preferencias'1'600'3000"));
  menu_->Cargar_Accesos_Directos();
  EXPECT_EQ(Mostrados(), 1);
  // An icon already on the desktop must go when the whole section disappears, not only when its
  // own entry does.
  vb::DeleteSetting(kSeccion);
  menu_->Cargar_Accesos_Directos();
  EXPECT_EQ(Mostrados(), 0);
}

TEST_F(Accesos, IconsShowWhereStoredAndUnreadableValuesStayStored) {
  const QString pref = QStringLiteral("&Archivo'&Preferencias");
  const QString apagar = QStringLiteral("&Archivo'&Apagar Computadora\tCtrl+A");
  // A hidden item is not a valid target, so this one has to be visible for its shortcut to show.
  menu_->Item(QStringLiteral("Cerrar_Windows"))->setVisible(true);
  Guardar(pref, QStringLiteral("Prefe'1'1200'3000"));
  Guardar(apagar, QStringLiteral("Apagar'5'2400,7'3000"));
  // Neither of these two can be read, one for lack of fields and the other because 99999 does not
  // fit 16 bits. They get no icon, but loading must leave them in the store as they are.
  Guardar(QStringLiteral("&Archivo'&Configuración"), QStringLiteral("Roto sin separadores"));
  Guardar(QStringLiteral("&Archivo'&Salir del Programa"), QStringLiteral("Lejos'1'99999'0"));
  menu_->Cargar_Accesos_Directos();

  ASSERT_TRUE(Mostrado(pref));
  const int i = Indice(pref);
  EXPECT_EQ(Left(menu_->Icono[i]), 1200);
  EXPECT_EQ(Top(menu_->Icono[i]), 3000);
  EXPECT_EQ(menu_->lblIcono[i]->text(), QStringLiteral("Prefe"));
  // The caption starts 30 twips under the icon and is centred on it, with one pixel allowed for
  // rounding.
  EXPECT_NEAR(Top(menu_->lblIcono[i]), 3000 + Height(menu_->Icono[i]) + 30, 15);
  EXPECT_NEAR(Left(menu_->lblIcono[i]) + Width(menu_->lblIcono[i]) / 2, 1200 + Width(menu_->Icono[i]) / 2, 15);
  ASSERT_TRUE(Mostrado(apagar));
  EXPECT_EQ(Left(menu_->Icono[Indice(apagar)]), 2400);  // the comma's fraction is not read
  EXPECT_EQ(Mostrados(), 2);
  EXPECT_EQ(Guardado(QStringLiteral("&Archivo'&Configuración")), QStringLiteral("Roto sin separadores"));
  EXPECT_EQ(Guardado(QStringLiteral("&Archivo'&Salir del Programa")), QStringLiteral("Lejos'1'99999'0"));
}

// A store holding more shortcuts than a 16-bit index counts (a settings
// file edited by hand): the ones shown take icons, the last ones included,
// and the others none.
TEST_F(Accesos, AStoreOfMoreThan32767ShortcutsShowsTheValidOnesWithAnIconEach) {
  {
    // Written in one go through QSettings, within a block: its destructor saves the file, so the
    // entries are there when the settings functions read them. The 33000 targets name no menu
    // item, and with the two valid ones the store holds 33002.
    QSettings almacen(vb::SettingsFilePath(), QSettings::IniFormat);
    almacen.beginGroup(kSeccion);
    for (int i = 0; i < 33000; ++i)
      almacen.setValue(QStringLiteral("&Archivo'&A%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("X'1'600'600"));
    almacen.endGroup();
  }
  const QString pref = QStringLiteral("&Archivo'&Preferencias");
  const QString salir = QStringLiteral("&Archivo'&Salir del Programa");
  Guardar(pref, QStringLiteral("Prefe'1'1200'3000"));
  Guardar(salir, QStringLiteral("Salir'2'2400'3000"));
  ASSERT_EQ(vb::GetAllSettings(kSeccion).size(), 33002);
  menu_->Cargar_Accesos_Directos();
  EXPECT_TRUE(Mostrado(pref));
  EXPECT_TRUE(Mostrado(salir));
  EXPECT_EQ(Mostrados(), 2);
  // Icon labels are made for shortcuts that are shown, not for entries in the store.
  EXPECT_EQ(menu_->Icono.size(), 2);
}

TEST_F(Accesos, ShortcutsFollowTheMenusOfTheFarmAndGoneUserReportsAreRemoved) {
  Tambo_Corriente();
  Ejecutar(QStringLiteral("UPDATE Tambos SET Llevar_Prod_Reprod = 1"));
  const QString produccion = QStringLiteral("&Listados'&Animales'&Producción");
  const QString borrado = QStringLiteral("&Listados'&Personales'&Vacas secas");
  const QString existente = QStringLiteral("&Listados'&Personales'Vacas &gordas");
  const QString diseno = QStringLiteral("&Listados'&Personales'Dise&ño");
  // The row's name differs in case from the target "Vacas &gordas" and has no ampersand, yet it
  // must count as the same report, or the shortcut would be removed.
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonales (Nombre, Lugar_Tecla_Acceso) VALUES (?, 7)"),
           {QStringLiteral("VACAS GORDAS")});
  for (const QString& d : {produccion, borrado, existente, diseno}) Guardar(d, QStringLiteral("L'2'600'600"));

  Refrescar();
  menu_->Cargar_Accesos_Directos();
  // With Llevar_Prod_Reprod at 1 the menu lacks this report. Its shortcut is hidden but stays
  // stored, which is what lets it come back below once the value is 2.
  EXPECT_FALSE(Mostrado(produccion));
  EXPECT_EQ(Guardado(produccion), QStringLiteral("L'2'600'600"));
  // The only removal made while loading: a user report with no row in ListadosPersonales.
  EXPECT_EQ(Guardado(borrado), QStringLiteral("-"));
  EXPECT_EQ(Guardado(existente), QStringLiteral("L'2'600'600"));  // its item only hidden
  EXPECT_TRUE(Mostrado(diseno));

  Ejecutar(QStringLiteral("UPDATE Tambos SET Llevar_Prod_Reprod = 2"));
  Refrescar();
  menu_->Cargar_Accesos_Directos();
  EXPECT_TRUE(Mostrado(produccion));
}

TEST_F(Accesos, FarmShortcutsShowWithinTheWorkingModeAndStayStored) {
  Tambo_Corriente();
  Productor(1, 2, QStringLiteral("Otro"));
  Tambo(1, 2, 5, QStringLiteral("Otro Tambo"));
  const QString propio = QStringLiteral("E1P1T1");
  const QString otro = QStringLiteral("E1P2T5");
  const QString perdido = QStringLiteral("E9P9T9");
  for (const QString& d : {propio, otro, perdido}) Guardar(d, QStringLiteral("T'3'600'600"));
  struct Caso {
    qint16 modo;
    bool propio, otro;
  };
  // The current farm is 1, 1, 1. Mode 2 still shows the farm of the other producer in the same
  // entity, mode 3 does not, and mode 4 shows neither. The farm missing from the database appears
  // in no mode, but unlike a deleted user report its entry is kept.
  for (const Caso& c : {Caso{1, true, true}, Caso{2, true, true}, Caso{3, true, false}, Caso{4, false, false}}) {
    SCOPED_TRACE(c.modo);
    Usar_Programa_Para = c.modo;
    menu_->Cargar_Accesos_Directos();
    EXPECT_EQ(Mostrado(propio), c.propio);
    EXPECT_EQ(Mostrado(otro), c.otro);
    EXPECT_FALSE(Mostrado(perdido));
    for (const QString& d : {propio, otro, perdido}) EXPECT_EQ(Guardado(d), QStringLiteral("T'3'600'600"));
  }
}

TEST_F(Accesos, ADragSnapsToTheGridUnlessAltIsHeldOrSnappingIsOff) {
  const QString destino = QStringLiteral("&Archivo'&Preferencias");
  struct Caso {
    bool alt, alinear;
    const char* guardado;
  };
  // The icon starts at 990, 990 and is dragged one pixel down, to 990, 1005. Snapping puts x in
  // cell 1, 650 + 325 = 975, and y in cell 2, 900 + 225 = 1125; with Alt held or snapping off the
  // place is stored as it is.
  for (const Caso& c : {Caso{false, true, "A'4'975'1125"}, Caso{true, true, "A'4'990'1005"},
                        Caso{false, false, "A'4'990'1005"}}) {
    SCOPED_TRACE(c.guardado);
    // Stored again in each round, since the previous drag has rewritten the place.
    Guardar(destino, QStringLiteral("A'4'990'990"));
    menu_->Cargar_Accesos_Directos();
    const int i = Indice(destino);
    QLabel* icono = menu_->Icono[i];
    menu_->Alt_Presionada = c.alt;
    frmMenu::Alinear_Accesos = c.alinear;

    // A press starts the timer and marks the caption "NM", not moved. Dragging is possible only
    // once the timer has run, so a quick click with a slight shake does not move the icon.
    Raton(icono, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5});
    EXPECT_TRUE(menu_->tmrIcono->isActive());
    EXPECT_EQ(menu_->lblIcono[i]->property("Tag").toString(), QStringLiteral("NM"));
    Raton(icono, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {5, 6});
    EXPECT_EQ(Top(icono), 990);  // moves do nothing while the timer runs
    // Called directly so the test does not wait for the interval. The same move that was ignored
    // above now shifts the icon by one pixel and changes the mark to "M".
    menu_->tmrIcono_Timer();
    Raton(icono, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {5, 6});
    EXPECT_EQ(Top(icono), 1005);
    EXPECT_EQ(menu_->lblIcono[i]->property("Tag").toString(), QStringLiteral("M"));
    Raton(icono, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {5, 6});
    EXPECT_EQ(Guardado(destino), QString::fromLatin1(c.guardado));
    EXPECT_NEAR(Top(menu_->lblIcono[i]), Top(icono) + Height(icono) + 30, 15);
  }
  menu_->Alt_Presionada = false;
}

TEST_F(Accesos, AQuickClickOpensAMenuShortcutAndALongPressDoesNothing) {
  int veces = 0;
  // Added before loading, because a shortcut gets an icon only if its item exists in the menus at
  // that time.
  QAction* prueba = menu_->Submenu(QStringLiteral("Archivo"))->addAction(QStringLiteral("&Prueba"));
  QObject::connect(prueba, &QAction::triggered, [&veces] { ++veces; });
  const QString destino = QStringLiteral("&Archivo'&Prueba");
  Guardar(destino, QStringLiteral("P'1'600'600"));
  menu_->Cargar_Accesos_Directos();
  QLabel* titulo = menu_->lblIcono[Indice(destino)];

  Raton(titulo, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {2, 2});
  // The timer has run but the mouse has not moved, so the release neither opens the item nor
  // writes a place.
  menu_->tmrIcono_Timer();
  Raton(titulo, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {2, 2});
  QApplication::processEvents();
  EXPECT_EQ(veces, 0);
  EXPECT_EQ(Guardado(destino), QStringLiteral("P'1'600'600"));

  Raton(titulo, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {2, 2});
  Raton(titulo, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {2, 2});
  // The opening may come after the release event has returned, so the event loop has to run until
  // the item is triggered.
  EXPECT_TRUE(testing_support::WaitUntil([&] { return veces == 1; }));

  // A disabled item is shown, but choosing it does nothing.
  prueba->setEnabled(false);
  // Icono_Actual tells the commands of the icon's menu which icon they act on; calling them
  // directly needs it set first.
  menu_->Icono_Actual = Indice(destino);
  menu_->Icono_Abrir_Click();
  QApplication::processEvents();
  EXPECT_EQ(veces, 1);
}

TEST_F(Accesos, OpeningAFarmShortcutMakesItsFarmCurrent) {
  Tambo_Corriente();
  Tambo(1, 1, 4, QStringLiteral("Cuatro"));
  Guardar(QStringLiteral("E1P1T4"), QStringLiteral("Cuatro'3'600'600"));
  menu_->Cargar_Accesos_Directos();
  menu_->Icono_Actual = Indice(QStringLiteral("E1P1T4"));
  // Deleted after loading, so the icon is still there while its farm is not. Opening it must then
  // give the notice and leave the current farm at 1.
  Ejecutar(QStringLiteral("DELETE FROM Tambos WHERE N_Tambo = 4"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("No se encuentra el tambo"), vb::vbOK);
    menu_->Icono_Abrir_Click();
  }
  EXPECT_EQ(N_Tambo_Corriente, 1);
  Tambo(1, 1, 4, QStringLiteral("Cuatro"));
  menu_->Icono_Abrir_Click();
  EXPECT_EQ(N_Entidad_Corriente, 1);
  EXPECT_EQ(N_Productor_Corriente, 1);
  EXPECT_EQ(N_Tambo_Corriente, 4);
}

TEST_F(Accesos, TheFileMenuPutsNewShortcutsInTheFirstFreePlaces) {
  // A desktop 6000 twips high.
  menu_->resize(900, menu_->height() + platform::TwipsToPixelsY(6000) - menu_->Contenedor->height());
  QApplication::processEvents();
  // The places expected below hold only for this exact height.
  ASSERT_EQ(Height(menu_->Contenedor), 6000);
  struct Caso {
    QStringList textos;
    const char* destino;
    const char* valor;
  };
  // The same order as the free places of a 6000 high desktop: each new shortcut is shown at once
  // and so takes its place before the next one is created.
  for (const Caso& c : {Caso{{"Archivo", "Preferencias"}, "&Archivo'&Preferencias", "Preferencias'1'325'4725"},
                        Caso{{"Archivo", "Configuración"}, "&Archivo'&Configuración", "Configuración'1'325'3375"},
                        Caso{{"Archivo", "Salir del Programa"}, "&Archivo'&Salir del Programa",
                             "Salir del Programa'1'1625'4725"}}) {
    SCOPED_TRACE(c.destino);
    Asistente_Menu(c.textos);
    menu_->Acceso_Directo1_Click();
    EXPECT_EQ(Guardado(QString::fromUtf8(c.destino)), QString::fromUtf8(c.valor));
    EXPECT_TRUE(Mostrado(QString::fromUtf8(c.destino)));
  }
  // The same target again replaces the old shortcut after a notice.
  ScriptedDialogs dialogos;
  dialogos.Expect(Kind::MessageBox, QStringLiteral("El nuevo acceso directo reemplazará al anterior"), vb::vbOK);
  Asistente_Menu({QStringLiteral("Archivo"), QStringLiteral("Preferencias")}, QStringLiteral("Otra vez"), 7);
  // This command takes its place from Nuevo_X and Nuevo_Y instead of searching for a free one, and
  // writes them as given, without snapping them again.
  menu_->Nuevo_X = 1300;
  menu_->Nuevo_Y = 900;
  menu_->Acceso_Directo_Click();
  EXPECT_EQ(Guardado(QStringLiteral("&Archivo'&Preferencias")), QStringLiteral("Otra vez'7'1300'900"));
  // Entries are keyed by their target, so the replacement leaves the count at three.
  EXPECT_EQ(vb::GetAllSettings(kSeccion).size(), 3);
}

TEST_F(Accesos, ARightClickOnTheDesktopPlacesTheNextShortcutOnTheGrid) {
  const double abajo = Top(menu_->cmdSeleccionar) + Height(menu_->cmdSeleccionar);
  // One pixel above the lower edge of cmdSeleccionar, where a right click must not open the menu.
  menu_->Contenedor_MouseDown(Qt::RightButton, 1000, abajo - 15);
  EXPECT_FALSE(menu_->Submenu(QStringLiteral("PopupMen"))->isVisible());
  menu_->Contenedor_MouseDown(Qt::RightButton, 1000, 3000);
  // The click at 1000, 3000 falls in column 1 and row 6: 650 + 325 = 975 and 6 * 450 + 225 = 2925.
  EXPECT_EQ(menu_->Nuevo_X, 975);
  EXPECT_EQ(menu_->Nuevo_Y, 2925);
  EXPECT_TRUE(menu_->Submenu(QStringLiteral("PopupMen"))->isVisible());
  menu_->Submenu(QStringLiteral("PopupMen"))->hide();
  frmMenu::Alinear_Accesos = false;
  // With snapping off the fractions are only rounded to whole twips, 1000.4 to 1000 and 3000.6 to
  // 3001.
  menu_->Contenedor_MouseDown(Qt::RightButton, 1000.4, 3000.6);
  EXPECT_EQ(menu_->Nuevo_X, 1000);
  EXPECT_EQ(menu_->Nuevo_Y, 3001);
  menu_->Submenu(QStringLiteral("PopupMen"))->hide();
}

TEST_F(Accesos, RenamingDropsTheSeparatorAndDeletingRemovesTheValue) {
  const QString destino = QStringLiteral("&Archivo'&Preferencias");
  Guardar(destino, QStringLiteral("Viejo'4'600'700"));
  menu_->Cargar_Accesos_Directos();
  menu_->Icono_Actual = Indice(destino);
  {
    ScriptedDialogs dialogos;
    // Cancelling also returns an empty text, which must not be taken as a new, empty caption.
    dialogos.Expect(Kind::InputBox, QStringLiteral("Ingrese la nueva etiqueta"), vb::vbCancel, QString());
    menu_->Icono_Cambiar_Etiqueta_Click();
    EXPECT_EQ(dialogos.Seen().front().title, QStringLiteral("Cambiar etiqueta acceso directo"));
    EXPECT_EQ(dialogos.Seen().front().details.value(QStringLiteral("default")).toString(), QStringLiteral("Viejo"));
  }
  EXPECT_EQ(Guardado(destino), QStringLiteral("Viejo'4'600'700"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::InputBox, QStringLiteral("Ingrese la nueva etiqueta"), vb::vbOK, QStringLiteral("Lo 'de' Ana"));
    menu_->Icono_Cambiar_Etiqueta_Click();
  }
  EXPECT_EQ(Guardado(destino), QStringLiteral("Lo de Ana'4'600'700"));
  EXPECT_EQ(menu_->lblIcono[Indice(destino)]->text(), QStringLiteral("Lo de Ana"));

  // Looked up again instead of trusting that the index outlived the renaming.
  menu_->Icono_Actual = Indice(destino);
  menu_->Icono_Eliminar_Click();
  EXPECT_EQ(Guardado(destino), QStringLiteral("-"));
  EXPECT_EQ(Mostrados(), 0);
}

// ---------------------------------------------------------------------------
// The wizard

class Asistente : public Accesos {
 protected:
  // Shows the wizard, lets `pasos` work on it and closes it if still open.
  void Con_Asistente(const std::function<void(frmElementos_Menu&)>& pasos, bool modificando = false) {
    // Shown without an event loop of its own, so the steps can run straight on it with no queued
    // timer. Modificando is set before showing, since it decides which step the wizard opens on.
    // The window is local, so its results have to be read inside `pasos`.
    frmElementos_Menu a(*menu_);
    a.Modificando = modificando;
    a.show();
    pasos(a);
    a.close();
  }
};

TEST_F(Asistente, NamesAndPicturesProposedForReportsMenuItemsAndFarms) {
  Tambo_Corriente();
  Ejecutar(QStringLiteral("UPDATE Tambos SET Llevar_Prod_Reprod = 2"));
  // The wizard's tree follows the menus, so the production report must be in them before the
  // wizard is built.
  Refrescar();
  struct Caso {
    QStringList textos;
    const char* nombre;
    int icono;
  };
  // The proposal depends on the kind of target: picture 2 for reports and 1 for other menu items.
  // A report of a category gets "Listado " before its name, while "Diseño", under the personal
  // ones, does not.
  for (const Caso& c :
       {Caso{{"Listados", "Animales", "Producción"}, "Listado Producción", 2},
        Caso{{"Listados", "Personales", "Diseño"}, "Diseño", 2},
        Caso{{"Archivo", "Preferencias"}, "Preferencias", 1}}) {
    SCOPED_TRACE(c.nombre);
    Con_Asistente([&](frmElementos_Menu& a) {
      QTreeWidgetItem* nodo = Nodo(a.Arbol_Menu, c.textos);
      ASSERT_NE(nodo, nullptr);
      a.Arbol_Menu->setCurrentItem(nodo);
      EXPECT_TRUE(a.cmdSiguiente->isEnabled());
      a.cmdSiguiente_Click();
      EXPECT_EQ(a.txtNombre->text(), QString::fromUtf8(c.nombre));
      a.cmdSiguiente_Click();
      EXPECT_EQ(a.Indice_Icono, c.icono);
      EXPECT_EQ(a.Lista_Iconos->currentRow(), c.icono - 1);
      EXPECT_EQ(a.cmdSiguiente->Caption(), QStringLiteral("&Terminar"));
      a.cmdSiguiente_Click();
      EXPECT_TRUE(a.Aceptado);
      EXPECT_EQ(a.Texto_Label, QString::fromUtf8(c.nombre));
    });
  }

  Con_Asistente([&](frmElementos_Menu& a) {
    a.Menu_Tambo->setCurrentIndex(1);
    QTreeWidgetItem* entidad = Nodo(a.Arbol_Tambos, {QStringLiteral("Entidad: Entidad")});
    ASSERT_NE(entidad, nullptr);
    a.Arbol_Tambos->setCurrentItem(entidad);
    // Only a farm can be a target; an entity's node just leads to its producers and their farms.
    EXPECT_FALSE(a.cmdSiguiente->isEnabled());
    QTreeWidgetItem* tambo = entidad->child(0)->child(0);
    EXPECT_EQ(tambo->text(0), QStringLiteral("Tambo: El Tambo < 001 - 0001 - 01 >"));
    a.Arbol_Tambos->setCurrentItem(tambo);
    EXPECT_TRUE(a.cmdSiguiente->isEnabled());
    a.cmdSiguiente_Click();
    EXPECT_EQ(a.txtNombre->text(), QStringLiteral("Seleccionar tambo El Tambo"));
    a.cmdSiguiente_Click();
    EXPECT_EQ(a.Indice_Icono, 3);
    a.cmdSiguiente_Click();
    // Only the target that was chosen is filled in; the menu one stays empty, which tells the two
    // kinds apart.
    EXPECT_EQ(a.Tambo_Seleccionado, QStringLiteral("E1P1T1"));
    EXPECT_TRUE(a.Menú_Seleccionado.isEmpty());
  });
  // The walk leaves the current context as it was.
  EXPECT_EQ(N_Entidad_Corriente, 1);
  EXPECT_EQ(N_Productor_Corriente, 1);
  EXPECT_EQ(N_Tambo_Corriente, 1);
}

TEST_F(Asistente, TheMenuTreeShowsWhatTheMenusShowAndTargetsKeepTheirFullText) {
  menu_->Item(QStringLiteral("Cerrar_Windows"))->setVisible(true);
  // A disabled item must still be offered, whereas a hidden one is left out of the tree.
  menu_->Item(QStringLiteral("Backup"))->setEnabled(false);
  Con_Asistente([&](frmElementos_Menu& a) {
    EXPECT_EQ(Nodo(a.Arbol_Menu, {QStringLiteral("Archivo"), QStringLiteral("Inicialización")}), nullptr);
    EXPECT_NE(Nodo(a.Arbol_Menu, {QStringLiteral("Archivo"), QStringLiteral("Copia de seguridad (Backup)")}), nullptr);
    QTreeWidgetItem* apagar = Nodo(a.Arbol_Menu, {QStringLiteral("Archivo"), QStringLiteral("Apagar Computadora")});
    ASSERT_NE(apagar, nullptr);
    a.Arbol_Menu->setCurrentItem(apagar);
    a.cmdSiguiente_Click();
    // The proposal is selected: what is typed replaces it, and is kept
    // when going back and on.
    QTest::keyClicks(a.txtNombre, QStringLiteral("x'y"));
    EXPECT_EQ(a.txtNombre->text(), QStringLiteral("xy"));
    a.cmdAtras_Click();
    // Selecting another item and coming back must not bring the proposed name back over the typed
    // one.
    a.Arbol_Menu->setCurrentItem(Nodo(a.Arbol_Menu, {QStringLiteral("Archivo"), QStringLiteral("Preferencias")}));
    a.Arbol_Menu->setCurrentItem(apagar);
    a.cmdSiguiente_Click();
    EXPECT_EQ(a.txtNombre->text(), QStringLiteral("xy"));
    a.cmdSiguiente_Click();
    a.cmdSiguiente_Click();
    EXPECT_EQ(a.Texto_Label, QStringLiteral("xy"));
    // The tree shows the text without ampersand or shortcut, but the target needs both, because
    // the menu walk compares full texts.
    EXPECT_EQ(a.Menú_Seleccionado, QStringLiteral("&Archivo'&Apagar Computadora\tCtrl+A"));
  });
  // A submenu's node only leads on when it shows no item.
  Con_Asistente([&](frmElementos_Menu& a) {
    a.Arbol_Menu->setCurrentItem(Nodo(a.Arbol_Menu, {QStringLiteral("Archivo")}));
    EXPECT_FALSE(a.cmdSiguiente->isEnabled());
    a.cmdCancelar_Click();
    EXPECT_FALSE(a.Aceptado);
  });
}

TEST_F(Asistente, TheIconChangeOffersOnlyThePicturesWithTheStoredOneSelected) {
  const QString destino = QStringLiteral("&Archivo'&Preferencias");
  Guardar(destino, QStringLiteral("P'12'600'600"));
  menu_->Cargar_Accesos_Directos();
  menu_->Icono_Actual = Indice(destino);
  Con_Asistente(
      [&](frmElementos_Menu& a) {
        // Changing a picture starts at the picture step with no way back, as neither the item nor
        // the name is in question.
        EXPECT_EQ(a.Paso->currentIndex(), 2);
        EXPECT_EQ(a.Lista_Iconos->count(), 303);
        // Picture 12 is row 11. Having it selected is not yet a choice, so accepting stays
        // disabled until a picture is clicked; clicking row 40 then gives picture 41.
        EXPECT_EQ(a.Lista_Iconos->currentRow(), 11);
        EXPECT_EQ(a.Lista_Iconos->item(11)->text(), QStringLiteral("Ícono12"));
        EXPECT_TRUE(a.cmdAtras->isHidden());
        EXPECT_EQ(a.cmdSiguiente->Caption(), QStringLiteral("&Aceptar"));
        EXPECT_FALSE(a.cmdSiguiente->isEnabled());
        a.Lista_Iconos_Click(40);
        EXPECT_TRUE(a.cmdSiguiente->isEnabled());
        a.cmdSiguiente_Click();
        EXPECT_TRUE(a.Aceptado);
        EXPECT_EQ(a.Indice_Icono, 41);
      },
      true);
}

// ---------------------------------------------------------------------------
// The properties window

TEST_F(Accesos, PropertiesShowTheFarmPathWithTheProducerOfItsOwnEntity) {
  Entidad(1, QStringLiteral("Uno"));
  Entidad(2, QStringLiteral("Dos"));
  // Both entities have a producer 1, so a search by producer number alone could show the name from
  // the wrong entity.
  Productor(1, 1, QStringLiteral("Productor de Uno"));
  Productor(2, 1, QStringLiteral("Productor de Dos"));
  Tambo(2, 1, 3, QStringLiteral("La Loma"));
  Contexto(2, 1, 3);
  Guardar(QStringLiteral("E2P1T3"), QStringLiteral("Loma'3'600'600"));
  menu_->Cargar_Accesos_Directos();
  menu_->Icono_Actual = Indice(QStringLiteral("E2P1T3"));
  frmPropiedades_Acceso p(*menu_);
  p.show();
  EXPECT_EQ(p.windowTitle(), QStringLiteral("Propiedades de Loma"));
  EXPECT_EQ(p.lblTipo->text(), QStringLiteral("Tipo: Acceso directo a tambo"));
  EXPECT_EQ(p.lblRuta1->text(), QStringLiteral("Entidad: Dos < 2 >"));
  EXPECT_EQ(p.lblRuta2->text(), QStringLiteral("Productor: Productor de Dos < 1 >"));
  EXPECT_EQ(p.lblRuta3->text(), QStringLiteral("Tambo: La Loma < 3 >"));
  EXPECT_FALSE(p.lblRuta3->isHidden());
  p.close();
}

TEST_F(Accesos, PropertiesShowMenuAndReportPaths) {
  struct Caso {
    const char* destino;
    const char* tipo;
    const char* ruta1;
    const char* ruta2;
    const char* ruta3;  // nullptr: hidden
  };
  // The store's only entry, unrelated to the cases. None of their targets is stored, so if closing
  // the window wrote one, the count checked below would no longer be 1.
  Guardar(QStringLiteral("x"), QStringLiteral("y"));
  for (const Caso& c :
       {Caso{"&Archivo'&Preferencias", "Tipo: Acceso directo a menú", "Menú: Archivo", "Submenú: Preferencias", nullptr},
        Caso{"A&nimales'T&oros'&Stock Semen", "Tipo: Acceso directo a menú", "Menú: Animales", "Submenú: Toros",
             "Submenú: Stock Semen"},
        Caso{"&Listados'&Animales'&Producción", "Tipo: Acceso directo a listado", "Categoría: Animales",
             "Nombre: Producción", nullptr},
        Caso{"&Listados'&Personales'Dise&ño", "Tipo: Acceso directo a listado", "Categoría: Personales",
             "Nombre: Diseño", nullptr}}) {
    SCOPED_TRACE(c.destino);
    // The target is put straight on the first icon label, which the window has without any
    // shortcut loaded. The paths are worked out from that text, so the items need not be in the
    // menus.
    menu_->Icono[0]->setProperty("Tag", QString::fromUtf8(c.destino));
    menu_->Icono_Actual = 0;
    frmPropiedades_Acceso p(*menu_);
    p.show();
    EXPECT_EQ(p.lblTipo->text(), QString::fromUtf8(c.tipo));
    EXPECT_EQ(p.lblRuta1->text(), QString::fromUtf8(c.ruta1));
    EXPECT_EQ(p.lblRuta2->text(), QString::fromUtf8(c.ruta2));
    EXPECT_EQ(p.lblRuta3->isHidden(), c.ruta3 == nullptr);
    if (c.ruta3) { EXPECT_EQ(p.lblRuta3->text(), QString::fromUtf8(c.ruta3)); }
    // Closing writes nothing.
    p.cmdAceptar_Click();
    EXPECT_EQ(vb::GetAllSettings(kSeccion).size(), 1);
  }
}

TEST_F(Accesos, APictureChangedInThePropertiesIsWrittenOnlyWhenAccepted) {
  const QString destino = QStringLiteral("&Archivo'&Preferencias");
  Guardar(destino, QStringLiteral("Mi tambo'3'1234,7'600"));
  menu_->Cargar_Accesos_Directos();
  menu_->Icono_Actual = Indice(destino);
  // Cancelling goes first because it must find the original picture 3; accepting changes the
  // stored value for good.
  for (const bool aceptar : {false, true}) {
    SCOPED_TRACE(aceptar);
    Al_Mostrarse(QStringLiteral("frmPropiedades_Acceso"), [aceptar](QWidget* w) {
      auto* p = static_cast<frmPropiedades_Acceso*>(w);
      // Queued from inside the properties window's step, just before the click that opens the
      // wizard: that click does not return until the wizard closes, and the checks after it need
      // the new picture already chosen.
      Al_Mostrarse(QStringLiteral("frmElementos_Menu"), [](QWidget* v) {
        auto* a = static_cast<frmElementos_Menu*>(v);
        a->Lista_Iconos_Click(9);
        a->cmdSiguiente_Click();
      });
      p->cmdCambiar_Icono_Click();
      EXPECT_EQ(p->cmdAceptar->Caption(), QStringLiteral("&Aceptar"));
      EXPECT_FALSE(p->cmdCancelar->isHidden());
      if (aceptar) {
        p->cmdAceptar_Click();
      } else {
        p->cmdCancelar_Click();
      }
    });
    menu_->Icono_Propiedades_Click();
    // Row 9 is picture 10, and the place keeps its comma since only the picture field is
    // rewritten.
    EXPECT_EQ(Guardado(destino), aceptar ? QStringLiteral("Mi tambo'10'1234,7'600") : QStringLiteral("Mi tambo'3'1234,7'600"));
    // Asks for the shortcuts to be loaded again, so it is raised only when something was written.
    EXPECT_EQ(menu_->Actualizar_Accesos_Directos, aceptar);
  }
}

}  // namespace

namespace {

// Shows the desktop with shortcuts, the wizard and the properties window
// for a look; run by hand with a display.
TEST_F(Accesos, DISABLED_Show) {
  // The DISABLED_ prefix makes googletest skip this test unless disabled tests are asked for.
  Tambo_Corriente();
  Guardar(QStringLiteral("&Archivo'&Preferencias"), QStringLiteral("Preferencias'1'325'4725"));
  Guardar(QStringLiteral("&Listados'&Personales'Dise&ño"), QStringLiteral("Diseño de listados'2'1625'4725"));
  Guardar(QStringLiteral("E1P1T1"), QStringLiteral("Seleccionar tambo El Tambo'3'2925'4725"));
  Refrescar();
  menu_->resize(900, 650);
  menu_->Cargar_Accesos_Directos();
  QTest::qWait(300);
  frmElementos_Menu a(*menu_);
  a.move(420, 40);
  a.show();
  a.Arbol_Menu->setCurrentItem(Nodo(a.Arbol_Menu, {QStringLiteral("Listados"), QStringLiteral("Animales")}));
  menu_->Icono_Actual = Indice(QStringLiteral("E1P1T1"));
  frmPropiedades_Acceso p(*menu_);
  p.show();
  p.move(40, 300);
  // Waits the milliseconds given in the environment, to leave time to look. Without the variable
  // the value is 0 and the test goes straight on to the picture step.
  QTest::qWait(qEnvironmentVariableIntValue("CORVANEL_ESPERA_MS"));
  a.Mostrar_Paso(2);
  a.move(420, 330);
  QTest::qWait(qEnvironmentVariableIntValue("CORVANEL_ESPERA_MS"));
}

}  // namespace

/*
 * Checks the auxiliary form behind the grids' pop-up menu: filling the menu from a window's
 * buttons, then searching, copying, exporting and printing the window's grid. The tests build
 * plain widgets and give them the object names of real windows, because windows, grids and labels
 * are told apart by name. frmAux is a single shared instance, so what one test leaves in it is
 * there for the next until Descargar is called. Dialogs, file opening, the clock and the printer
 * are replaced by scripted or recording ones, so that results can be compared exactly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTabWidget>
#include <QTreeWidget>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/shared/CImpresionGrilla.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/shared/ventanas_grilla.h"
#include "tablomar/DBUpdater.h"
#include "reportes_prueba.h"
#include "test_support.h"

using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

// A stand-in window of the given name.
std::unique_ptr<QWidget> Ventana(const char* nombre, const QString& titulo = {}) {
  // The window has no parent, so the unique_ptr owns it; the helpers below hang their widgets on
  // it and those go with it. It is not shown unless a test does so.
  auto w = std::make_unique<QWidget>();
  w->setObjectName(QString::fromLatin1(nombre));
  w->setWindowTitle(titulo);
  return w;
}

// Each cell holds its own position, "2.1" for row 2 and column 1, so a test can tell from a text
// which cell it came from. The grid belongs to padre and must not be deleted by the caller.
controls::FlexGrid* Grilla_En(QWidget* padre, const char* nombre, int filas = 4, int columnas = 3) {
  auto* g = new controls::FlexGrid(padre);
  g->setObjectName(QString::fromLatin1(nombre));
  g->setRows(filas);
  g->setCols(columnas);
  for (int r = 0; r < filas; ++r)
    for (int c = 0; c < columnas; ++c) g->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
  return g;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
  auto* l = new QLabel(texto, padre);
  l->setObjectName(QString::fromLatin1(nombre));
  return l;
}

Corvanelo::CommandButton* Boton(QWidget* padre, const char* nombre, const QString& caption) {
  auto* b = new Corvanelo::CommandButton(padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setCaption(caption);
  return b;
}

// Gives the entry texts in menu order, with the ampersand of the access key still in them, so the
// tests compare "&Nuevo" and not "Nuevo".
QStringList Entradas(const frmAux& aux) {
  QStringList e;
  for (QAction* a : aux.Item_Menu) e << a->text();
  return e;
}

}  // namespace

TEST(frmAux, OneInstanceMadeOnFirstUseAndFreshAfterUnloading) {
  frmAux& a = frmAux::Instancia();
  EXPECT_EQ(&a, &frmAux::Instancia());
  EXPECT_EQ(a.EscalaImpresión, 0.0f);
  EXPECT_EQ(a.windowTitle(), QStringLiteral("Form Auxiliar"));
  EXPECT_FALSE(a.isVisible());
  EXPECT_FALSE(a.PicMano->pixmap().isNull());
  // The updater is made once for the form: two calls give the same object.
  EXPECT_EQ(&a.DBUpdater1(), &a.DBUpdater1());
  EXPECT_EQ(a.DBUpdater1().Language(), dbuSpanish);
  // A value other than the default is left in the form, so that the 0 read after unloading can
  // only come from a new instance. The reference a must not be used after Descargar, which is why
  // Instancia is called again.
  a.EscalaImpresión = 1.5f;
  frmAux::Descargar();
  EXPECT_FALSE(frmAux::Cargado());
  EXPECT_EQ(frmAux::Instancia().EscalaImpresión, 0.0f);
}

TEST(frmAux, MenuListsTheWindowsButtonsThenTheCommands) {
  auto w = Ventana("frmTambos");
  Boton(w.get(), "cmdNuevo", QStringLiteral("&Nuevo"));
  // A button with an empty caption gets no menu entry; the list expected below goes from "&Nuevo"
  // straight to "Oculto".
  Boton(w.get(), "cmdVacio", QString());
  auto* oculto = Boton(w.get(), "cmdOculto", QStringLiteral("Oculto"));
  // Hidden and disabled buttons still get an entry, and the entry takes over their state.
  // Positions in Item_Menu therefore don't shift when a button is hidden.
  oculto->setVisible(false);
  auto* apagado = Boton(w.get(), "cmdApagado", QStringLiteral("Apagado"));
  apagado->setEnabled(false);
  auto* casilla = new QCheckBox(QStringLiteral("Gráfica"), w.get());
  // The Style property set to 1 is what brings a check box into the menu; the one made next
  // without it is left out.
  casilla->setProperty("Style", 1);
  new QCheckBox(QStringLiteral("Común"), w.get());
  Grilla_En(w.get(), "Grilla_Tambos");

  frmAux& aux = frmAux::Instancia();
  aux.Llenar_Menu(w.get());
  EXPECT_EQ(Entradas(aux), (QStringList{QStringLiteral("&Nuevo"), QStringLiteral("Oculto"), QStringLiteral("Apagado"),
                                        QStringLiteral("Gráfica")}));
  EXPECT_FALSE(aux.Item_Menu[1]->isVisible());
  EXPECT_FALSE(aux.Item_Menu[2]->isEnabled());
  EXPECT_TRUE(aux.G1->isVisible());
  EXPECT_TRUE(aux.Buscar->isVisible() && aux.mnuCopiar->isVisible() && aux.mnuExportar->isVisible());
  // Whether a printer exists depends on the computer running the test, so the entry is compared
  // with Hay_Impresora and not with a fixed value.
  EXPECT_EQ(aux.Imprimir->isEnabled(), Hay_Impresora);

  // A second window with no buttons and no grid: print alone.
  auto vacia = Ventana("frmOtra");
  // The same form is filled again for another window: the four entries of the first must be gone,
  // and G1 and the grid commands hidden again.
  aux.Llenar_Menu(vacia.get());
  EXPECT_TRUE(aux.Item_Menu.empty());
  EXPECT_FALSE(aux.G1->isVisible());
  EXPECT_FALSE(aux.Buscar->isVisible() || aux.mnuCopiar->isVisible() || aux.mnuExportar->isVisible());
  EXPECT_TRUE(aux.Imprimir->isVisible());
}

TEST(frmAux, AContainerNameListsOnlyItsButtonsATabPageCountingAsItsTabWidget) {
  auto w = Ventana("frmSemen");
  auto* tab = new QTabWidget(w.get());
  tab->setObjectName(QStringLiteral("SSTab1"));
  // The page is made without a parent because addTab takes it over. Qt puts it inside a stack of
  // its own within the tab widget, so a button's direct parent is the page and not SSTab1.
  auto* pagina = new QWidget;
  tab->addTab(pagina, QStringLiteral("Compras"));
  auto* otra = new QWidget;
  tab->addTab(otra, QStringLiteral("Stock"));
  Boton(pagina, "cmdEnTab", QStringLiteral("En la pestaña"));
  Boton(otra, "cmdOtraTab", QStringLiteral("En la otra"));
  Boton(w.get(), "cmdFuera", QStringLiteral("Fuera"));
  // Shown so that the visibility checked below means something: the button on the second page is
  // then really out of sight, because its page is not the current one.
  w->show();
  frmAux& aux = frmAux::Instancia();
  aux.Llenar_Menu(w.get(), QStringLiteral("SSTab1"));
  EXPECT_EQ(Entradas(aux), (QStringList{QStringLiteral("En la pestaña"), QStringLiteral("En la otra")}));
  // A button on the tab not shown keeps its own visibility.
  EXPECT_TRUE(aux.Item_Menu[1]->isVisible());
}

TEST(frmAux, ChoosingAButtonEntryFocusesAndClicksIt) {
  auto w = Ventana("frmEntidades");
  auto* b = Boton(w.get(), "cmdNuevo", QStringLiteral("&Nuevo"));
  auto* casilla = new QCheckBox(QStringLiteral("Ver"), w.get());
  casilla->setProperty("Style", 1);
  // The spy must be connected before the entry is triggered, or the click would go uncounted.
  QSignalSpy clics(b, &Corvanelo::CommandButton::Click);
  frmAux& aux = frmAux::Instancia();
  aux.Llenar_Menu(w.get());
  aux.Item_Menu[0]->trigger();
  EXPECT_EQ(clics.count(), 1);
  // The entry of a check box clicks it too, which turns it from unchecked to checked.
  aux.Item_Menu[1]->trigger();
  EXPECT_TRUE(casilla->isChecked());
}

TEST(frmAux, SearchFindsTrimmedLowerCaseTextAndRemembersIt) {
  auto w = Ventana("frmAnimales");
  auto* g = Grilla_En(w.get(), "Grilla_Animales", 6, 3);
  g->setTextMatrix(4, 1, QStringLiteral("xxabcyy"));
  // This cell also contains the text and comes before row 4, but its column is given width 0
  // below. A search that looked into hidden columns would stop at row 2.
  g->setTextMatrix(2, 2, QStringLiteral("ABC pero oculta"));
  g->setColWidth(2, 0);
  // The search starts from the current cell, so the start is fixed at row 1, column 0 to make the
  // expected match certain.
  g->setRow(1);
  g->setCol(0);
  frmAux& aux = frmAux::Instancia();
  {
    ScriptedDialogs d;
    // "  ABC " becomes "abc" once trimmed and lower-cased, and is found in the middle of
    // "xxabcyy"; the whole cell need not match.
    d.Expect(DialogKind::InputBox, QStringLiteral("Ingrese el texto a buscar"), vb::vbOK, QStringLiteral("  ABC "));
    EXPECT_TRUE(aux.Busqueda(w.get()));
    EXPECT_EQ(d.Seen()[0].title, QStringLiteral("Búsqueda"));
  }
  EXPECT_EQ(g->Row(), 4);
  EXPECT_EQ(g->Col(), 1);
  {
    // Searching on from the match wraps round to it; the last text is offered.
    ScriptedDialogs d;
    d.Expect(DialogKind::InputBox, {}, vb::vbOK, QStringLiteral("abc"));
    EXPECT_TRUE(aux.Busqueda(w.get()));
    EXPECT_EQ(d.Seen()[0].details.value(QStringLiteral("default")).toString(), QStringLiteral("abc"));
  }
  EXPECT_EQ(g->Row(), 4);
  {
    ScriptedDialogs d;
    // When nothing is found a message follows the input box, the result is false and the current
    // cell stays at the last match, row 4 and column 1.
    d.Expect(DialogKind::InputBox, {}, vb::vbOK, QStringLiteral("no está"))
        .Expect(DialogKind::MessageBox, QStringLiteral("No se encontró el texto"), vb::vbOK);
    EXPECT_FALSE(aux.Busqueda(w.get()));
  }
  EXPECT_EQ(g->Row(), 4);
  EXPECT_EQ(g->Col(), 1);
  {
    ScriptedDialogs d;
    // Cancelling also gives false, but no message box is scripted here: giving up is not reported
    // as a text not found.
    d.Expect(DialogKind::InputBox, {}, vb::vbCancel, QString());
    EXPECT_FALSE(aux.Busqueda(w.get()));
  }
}

TEST(frmAux, AWindowWithAListViewIsNotSearchedCopiedOrExported) {
  auto w = Ventana("frmSeleccionar_Toro");
  // The tree widget plays the list view. Its presence in the window is enough for the three
  // commands to answer with the message only.
  new QTreeWidget(w.get());
  frmAux& aux = frmAux::Instancia();
  ScriptedDialogs d;
  // One message for each of the three calls below: search, copy and export.
  for (int i = 0; i < 3; ++i) d.Expect(DialogKind::MessageBox, QStringLiteral("Todavía no hecho"), vb::vbOK);
  EXPECT_FALSE(aux.Busqueda(w.get()));
  aux.mnuCopiar_Click(w.get());
  aux.mnuExportar_Click(w.get());
}

TEST(frmAux, CopyPutsTheGridOnTheClipboard) {
  auto w = Ventana("frmEntidades");
  Grilla_En(w.get(), "Grilla_Entidades", 2, 2);
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("portapapeles"), vb::vbOK);
  frmAux::Instancia().mnuCopiar_Click(w.get());
  // Each cell is followed by a tab, the last of a row included, and each row by a carriage return
  // and line feed, the last row included.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0.0\t0.1\t\r\n1.0\t1.1\t\r\n"));
}

TEST(frmAux, ExportRaisesTheWindowsFlagAndOffersToOpenTheFile) {
  reportes_prueba::Casa_Temporal carpeta;
  auto w = Ventana("frmTablas");
  Grilla_En(w.get(), "Grilla_Tipificacion");
  // The table's name comes from this label: it gives both the suggested file name, Razas.xls, and
  // the title at the start of the exported sheet.
  Etiqueta(w.get(), "Label_Tabla", QStringLiteral("Razas"));
  bool durante = false;
  QStringList abiertos;
  // Records the file that would be opened and reports success, so no real program is started.
  platform::SetOpenUrlHandler([&](const QUrl& u) {
    abiertos << u.toLocalFile();
    return true;
  });
  const bool habia_excel = Hay_Excel;
  // The question about opening the file with Excel needs this flag up, whatever is installed here;
  // the former value is put back after the export.
  Hay_Excel = true;
  const QString ruta = carpeta.file(QStringLiteral("razas.xls"));
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::SaveFile, {}, vb::vbOK, ruta)
        .Expect(DialogKind::MessageBox, QStringLiteral("¿Desea abrir ahora con Excel el archivo guardado?"), vb::vbYes);
    // The flag is up while the export asks for the file.
    const platform::DialogHandler guion = platform::SetDialogHandler({});
    // The scripted handler is taken out and wrapped: this one notes the window's property at the
    // moment the file is asked for, then lets the script answer. The script's own handler goes
    // back before d leaves its scope.
    platform::SetDialogHandler([&](const platform::DialogRequest& r) {
      if (r.kind == DialogKind::SaveFile) durante = w->property("uExportandoGrilla").toBool();
      return guion(r);
    });
    frmAux::Instancia().mnuExportar_Click(w.get());
    platform::SetDialogHandler(guion);
    EXPECT_TRUE(d.Seen()[0].details.value(QStringLiteral("fileName")).toString().endsWith(QStringLiteral("/Razas.xls")));
  }
  Hay_Excel = habia_excel;
  platform::SetOpenUrlHandler({});
  EXPECT_TRUE(durante);
  EXPECT_EQ(abiertos, QStringList{ruta});
  // The flag is down again once the export is over, so true here would mean the window still
  // believes it is exporting.
  EXPECT_FALSE(w->property("uExportandoGrilla").toBool());
  EXPECT_TRUE(reportes_prueba::Celdas_Xlrd(ruta).startsWith(QStringLiteral("0,1:Razas\n")));
}

TEST(Ventanas_Grilla, PrintJobsByWindow) {
  auto tambos = Ventana("frmTambos", QStringLiteral("Tambos"));
  auto* g = Grilla_En(tambos.get(), "Grilla_Tambos");
  Etiqueta(tambos.get(), "lblEntidad", QStringLiteral("Entidad: Uno"));
  Etiqueta(tambos.get(), "lblProductor", QStringLiteral("Productor: Dos"));
  CImpresionGrilla t;
  ASSERT_TRUE(Ventanas_Grilla::Preparar_Impresion(*tambos, t));
  EXPECT_EQ(t.Título, QStringLiteral("Tambos"));
  // The headings follow a fixed order by label: the entity first, then the producer.
  EXPECT_EQ(t.Encabezado(0)->Texto(), QStringLiteral("Entidad: Uno"));
  EXPECT_EQ(t.Encabezado(1)->Texto(), QStringLiteral("Productor: Dos"));
  EXPECT_EQ(t.Grilla, g);

  auto personal = Ventana("frmPersonal");
  auto* tab = new QTabWidget(personal.get());
  tab->setObjectName(QStringLiteral("SSTab1"));
  tab->addTab(new QWidget, QStringLiteral("&Inspectores"));
  tab->addTab(new QWidget, QStringLiteral("&Laboratoristas"));
  Grilla_En(personal.get(), "Grilla_Inspectores");
  auto* labs = Grilla_En(personal.get(), "Grilla_Laboratoristas");
  // With two grids in the window the current tab decides: index 1 picks Grilla_Laboratoristas and
  // its tab text as the title.
  tab->setCurrentIndex(1);
  CImpresionGrilla p;
  ASSERT_TRUE(Ventanas_Grilla::Preparar_Impresion(*personal, p));
  // The printed title drops the ampersand and is in capitals, while the export title checked below
  // keeps the tab's text as it stands.
  EXPECT_EQ(p.Título, QStringLiteral("LABORATORISTAS"));
  EXPECT_EQ(p.Grilla, labs);
  EXPECT_EQ(Ventanas_Grilla::Exportacion_De(*personal)->titulo, QStringLiteral("&Laboratoristas"));

  CImpresionGrilla nada;
  auto otra = Ventana("frmOtra");
  // A window whose name is not known gives false for printing and an empty optional for exporting,
  // so callers must test the result before using it.
  EXPECT_FALSE(Ventanas_Grilla::Preparar_Impresion(*otra, nada));
  EXPECT_FALSE(Ventanas_Grilla::Exportacion_De(*otra).has_value());
}

TEST(Ventanas_Grilla, ExportTitlesCarryTheDate) {
  // The clock stands at 5 March 2024, which gives "05-03-24" in the title.
  testing_support::FixedClock reloj(vb::DateSerial(2024, 3, 5));
  auto animales = Ventana("frmAnimales", QStringLiteral("Animales"));
  Grilla_En(animales.get(), "Grilla_Animales");
  Etiqueta(animales.get(), "lblTambo", QStringLiteral("Tambo: La Esperanza <001 - 0001 - 01>"));
  const auto e = Ventanas_Grilla::Exportacion_De(*animales);
  ASSERT_TRUE(e.has_value());
  // The part of the label between angle brackets is cut off, but the space before it stays; with
  // the space that starts " - Fecha" that makes two in a row.
  EXPECT_EQ(e->titulo, QStringLiteral("Animales Tambo: La Esperanza  - Fecha 05-03-24"));
  EXPECT_TRUE(e->bandera);
}

TEST(frmAux, PrintUsesTheScaleOnceThenForgetsIt) {
  reportes_prueba::Impresora_Registrada p;
  auto w = Ventana("frmEntidades", QStringLiteral("Entidades"));
  auto* g = Grilla_En(w.get(), "Grilla_Entidades");
  g->setColWidth(0, 1000);
  frmAux& aux = frmAux::Instancia();
  // The scale holds for one print: Imprimir_Click uses it and sets it back to 0.
  aux.EscalaImpresión = 2;
  aux.Imprimir_Click(w.get());
  EXPECT_EQ(aux.EscalaImpresión, 0.0f);
  EXPECT_TRUE(p->Textos().contains(QStringLiteral("Entidades")));
  double ancho_doble = 0;
  // Looks for horizontal lines of thickness 3 among the recorded strokes; their length shows the
  // printed width of the grid. If there are several, the last one counts.
  for (const auto& t : p->Trazos())
    if (t.tipo == Impresion::Impresora::Trazo::Linea && t.grosor == 3 && t.y1 == t.y2) ancho_doble = t.x2 - t.x1;
  // At scale 2 the line is twice the sum of the three column widths: the first, set to 1000, adds
  // 2000 of it.
  EXPECT_EQ(ancho_doble, 2 * (1000 + g->ColWidth(1) + g->ColWidth(2)));
}

// Shows a list window with the grids' pop-up menu open over it, for a look
// on a real display; the picture goes to $CORVANEL_CAPTURA when set.
TEST(frmAux, DISABLED_ShowMenuOverAList) {
  // GoogleTest skips tests whose name starts with DISABLED_, so this one runs only on request.
  auto w = Ventana("frmEntidades", QStringLiteral("Entidades"));
  w->resize(640, 420);
  auto* g = Grilla_En(w.get(), "Grilla_Entidades", 8, 3);
  g->setGeometry(10, 10, 620, 330);
  for (int c = 0; c < 3; ++c) g->setColWidth(c, 2700);
  Boton(w.get(), "cmdNuevo", QStringLiteral("&Nuevo"))->setGeometry(10, 360, 120, 30);
  Boton(w.get(), "cmdModificar", QStringLiteral("&Modificar"))->setGeometry(140, 360, 120, 30);
  Boton(w.get(), "cmdSalir", QStringLiteral("&Salir"))->setGeometry(510, 360, 120, 30);
  w->show();
  // Runs the event loop for a while so that the window is really drawn before the menu opens over
  // it.
  QTest::qWait(300);
  frmAux& aux = frmAux::Instancia();
  aux.Llenar_Menu(w.get());
  // popup returns at once, unlike exec, so the test can go on to take the picture while the menu
  // is open.
  aux.Menu->popup(w->mapToGlobal(QPoint(200, 120)));
  QTest::qWait(800);
  const QString captura = qEnvironmentVariable("CORVANEL_CAPTURA");
  if (!captura.isEmpty()) QGuiApplication::primaryScreen()->grabWindow(0).save(captura);
  aux.Menu->hide();
}

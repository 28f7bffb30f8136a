// The main window against a working database: the context header, the menu
// configuration by farm, working mode and country, the background picture
// and the layout, the minimum size and the deferred completion.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "common/controls/command_button.h"
#include "common/controls/kvlabel.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_values.h"
#include "common/util/colores_entorno.h"
#include "common/util/rutinas.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/mainwindow/frmMensaje_Espera.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "common/controls/medidas_twips.h"
#include "corvanel/base/opciones_tambo.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace {

using namespace Medidas_Twips;

// Drives a real main window against a database whose rows each test prepares, and checks what the
// window shows for them. The usual path is to store entity, producer, farm and animal rows, set
// the global options, call Refrescar and then read labels, menu items and geometry. Much of the
// state is global (country, working mode, masks, current animal, open recordsets), so the fixture
// sets it before the window is built and puts much of it back afterwards. Work that the window
// puts off to its timers is awaited by running the event loop until the timer is idle.
class Menu : public prueba_conjuntos::Conjuntos {
 protected:
  // The window is built last, so that its constructor already finds the open database, the country
  // and the official recording setting in place. Codigo_Pais has to be assigned before
  // Configurar_Pais, which works from it.
  void SetUp() override {
    Conjuntos::SetUp();
    Codigo_Pais = 54;
    CL_Rutinas::Configurar_Pais();
    Control_Lechero_Oficial = false;
    menu_ = std::make_unique<frmMenu>();
  }
  // The window goes first, while the database and the globals it reads still exist. The masks,
  // country and current animal are then restored because tests overwrite them, and a leftover
  // would change the captions expected by the next test.
  void TearDown() override {
    menu_.reset();
    Formato_Entidad = QStringLiteral("000");
    Formato_Productor = QStringLiteral("0000");
    Formato_Tambo = QStringLiteral("00");
    Codigo_Pais = 54;
    CL_Rutinas::Configurar_Pais();
    Control_Lechero_Oficial = false;
    RP_Corriente.clear();
    Conjuntos::TearDown();
  }

  // What an activation does to the header and menus.
  void Refrescar() {
    // The header is filled before the menus are configured, and the colours come last because they
    // depend on where the labels have ended up. Mostrar_Tambo_Actual also arms Timer_Seleccion, so
    // a test interested in that timer must allow for it after this call.
    menu_->Mostrar_Tambo_Actual();
    menu_->Conf_Pantalla();
    menu_->Ajustar_Colores_Encabezado();
  }
  // Item returns nullptr for an unknown name and these three helpers use its result directly, so
  // the name must be that of an existing menu item.
  bool Visible(const char* item) const { return menu_->Item(QString::fromLatin1(item))->isVisible(); }
  bool Habilitado(const char* item) const { return menu_->Item(QString::fromLatin1(item))->isEnabled(); }
  QString Texto(const char* item) const { return menu_->Item(QString::fromLatin1(item))->text(); }
  // Asks whether the control would show if Contenedor did. Plain isVisible would be false
  // throughout, as Contenedor starts hidden and many tests never show the window.
  bool Muestra(const QWidget* control) const { return control->isVisibleTo(menu_->Contenedor); }

  // The field list goes into the SQL text as it stands, while the values are bound to its question
  // marks in order. Only farm number 1 is changed, and the window takes notice at the next
  // Refrescar.
  static void Tambo_Con(const char* campos, const QVariantList& valores) {
    Ejecutar(QStringLiteral("UPDATE Tambos SET %1 WHERE N_Tambo = 1").arg(QString::fromLatin1(campos)), valores);
  }

  std::unique_ptr<frmMenu> menu_;
};

TEST_F(Menu, WithoutRowsEachHeaderRowSaysWhatIsMissingForTheWorkingMode) {
  struct Caso {
    qint16 modo;
    const char* entidad;
    const char* productor;
    const char* tambo;
  };
  // Mode n expects "No se ha ingresado" in the first n - 1 header rows and "No hay ... cargados"
  // in the rest. In mode 3, for example, entity and producer have not been entered, while the farm
  // row says that none are loaded.
  for (const Caso& c :
       {Caso{1, "No hay entidades cargadas", "No hay productores cargados", "No hay tambos cargados"},
        Caso{2, "No se ha ingresado entidad", "No hay productores cargados", "No hay tambos cargados"},
        Caso{3, "No se ha ingresado entidad", "No se ha ingresado productor", "No hay tambos cargados"},
        Caso{4, "No se ha ingresado entidad", "No se ha ingresado productor", "No se ha ingresado tambo"}}) {
    SCOPED_TRACE(c.modo);
    Usar_Programa_Para = c.modo;
    Control_Lechero_Oficial = true;
    Refrescar();
    EXPECT_EQ(menu_->lblNombre_Entidad->Caption(), QString::fromLatin1(c.entidad));
    EXPECT_EQ(menu_->lblNombre_Productor->Caption(), QString::fromLatin1(c.productor));
    EXPECT_EQ(menu_->lblNombre_Est->Caption(), QString::fromLatin1(c.tambo));
    // A row with nothing to show is marked by this background colour; the test with a current farm
    // expects another one.
    for (const Corvanelo::KVlabel* caja : {menu_->lblNombre_Entidad, menu_->lblNombre_Productor, menu_->lblNombre_Est})
      EXPECT_EQ(caja->BackColor(), controls::Rgb(255, 224, 224));
    // The number boxes get a placeholder text and are hidden as well, so both are checked: a box
    // shown again without a refill would display the placeholder.
    for (const Corvanelo::KVlabel* caja : {menu_->lblN_Entidad, menu_->lblN_Productor, menu_->lblN_Tambo}) {
      EXPECT_EQ(caja->Caption(), QStringLiteral("<  --  >"));
      EXPECT_FALSE(Muestra(caja));
    }
    // The farm word stays up in the wide modes without picture, as the
    // configuration shows the captions of every row there.
    EXPECT_EQ(Muestra(menu_->lblLabel_Tambo), c.modo <= 2);
    EXPECT_FALSE(Muestra(menu_->lblNo_Oficial));
    EXPECT_FALSE(Habilitado("Productores"));
    EXPECT_FALSE(Habilitado("Tambos"));
    EXPECT_FALSE(Habilitado("Controles"));
    EXPECT_FALSE(Habilitado("Animales"));
    EXPECT_FALSE(Visible("Stock_Semen"));
    EXPECT_TRUE(Control_Oficial_Tambo);  // the setting alone, without an entity
  }
}

// Formato_Entidad "000" turns entity 1 into "< 001 >", "0000" turns producer 1 into "< 0001 >",
// and "00" turns farm 7 into "< 07 >". The brackets are added around the masked number.
TEST_F(Menu, TheCurrentFarmShowsItsNumbersWithTheirMasksAfterTheFarmWord) {
  Entidad(1, QStringLiteral("La Entidad"));
  Productor(1, 1, QStringLiteral("El Productor"));
  Tambo(1, 1, 7, QStringLiteral("La Esperanza"));
  Contexto(1, 1, 7);
  Refrescar();
  EXPECT_EQ(menu_->lblNombre_Entidad->Caption(), QStringLiteral("La Entidad"));
  EXPECT_EQ(menu_->lblN_Entidad->Caption(), QStringLiteral("< 001 >"));
  EXPECT_EQ(menu_->lblN_Productor->Caption(), QStringLiteral("< 0001 >"));
  EXPECT_EQ(menu_->lblNombre_Est->Caption(), QStringLiteral("La Esperanza"));
  EXPECT_EQ(menu_->lblN_Tambo->Caption(), QStringLiteral("< 07 >"));
  EXPECT_EQ(menu_->lblLabel_Tambo->text(), QStringLiteral(" Tambo:"));
  EXPECT_EQ(menu_->lblNombre_Est->BackColor(), 0x80000018u);
  for (const QWidget* c : std::initializer_list<const QWidget*>{menu_->lblN_Entidad, menu_->lblN_Productor,
                                                                 menu_->lblN_Tambo, menu_->lblLabel_Tambo})
    EXPECT_TRUE(Muestra(c)) << c->objectName().toStdString();
  // Each box fits its text; the farm number follows the farm word.
  EXPECT_NEAR(Left(menu_->lblN_Entidad), Left(menu_->lblNombre_Entidad) + Width(menu_->lblNombre_Entidad) + 100, 30);
  // Positions are in twips, 15 to a pixel at 96 dpi, so the tolerance of 30 allows two pixels of
  // rounding. The chain is name, 100 twips, farm word, 100 twips, number; a longer name therefore
  // pushes both of the others to the right.
  EXPECT_NEAR(Left(menu_->lblLabel_Tambo), Left(menu_->lblNombre_Est) + Width(menu_->lblNombre_Est) + 100, 30);
  EXPECT_NEAR(Left(menu_->lblN_Tambo), Left(menu_->lblLabel_Tambo) + Width(menu_->lblLabel_Tambo) + 100, 30);
  // The entity is not official: "(No Oficial)" right after its number.
  EXPECT_TRUE(Muestra(menu_->lblNo_Oficial));
  // Unlike the other neighbours, this label has no gap of 100 twips before it.
  EXPECT_NEAR(Left(menu_->lblNo_Oficial), Left(menu_->lblN_Entidad) + Width(menu_->lblN_Entidad), 30);
  EXPECT_TRUE(menu_->Timer_Seleccion->isActive());

  // A # in the mask prints no leading zero, so the same numbers 1 and 7 now come out bare. The
  // masks are read at each refresh, with no need for a new window.
  Formato_Entidad = QStringLiteral("##0");
  Formato_Tambo = QStringLiteral("#0");
  Refrescar();
  EXPECT_EQ(menu_->lblN_Entidad->Caption(), QStringLiteral("< 1 >"));
  EXPECT_EQ(menu_->lblN_Tambo->Caption(), QStringLiteral("< 7 >"));
}

TEST_F(Menu, CaptionsTakeTheCountrysFarmWord) {
  Tambo_Corriente();
  struct Caso {
    long pais;
    // The order of the words must match the list built in the loop below: button caption, its
    // tooltip, farm label, then the items Borrador, HojaVisitas, Cambiar_Tambo and Tambos.
    const char* palabras[7];
  };
  for (const Caso& c : {Caso{598,
                             {"&Seleccionar Tambo...", "Presione para cambiar de tambo", " Tambo:", "&Borrador de Tambo",
                              "&Hoja de Visitas a Tambos", "&Seleccionar tambo", "&Tambos"}},
                        Caso{1,
                             {"&Seleccionar Hato...", "Presione para cambiar de hato", " Hato:", "&Borrador de Hato",
                              "&Hoja de Visitas a Hatos", "&Seleccionar hato", "&Hatos"}}}) {
    SCOPED_TRACE(c.pais);
    Codigo_Pais = c.pais;
    // The farm word is derived from the country here, so changing Codigo_Pais alone would leave
    // the captions with the previous word.
    CL_Rutinas::Configurar_Pais();
    Refrescar();
    EXPECT_EQ((QStringList{menu_->cmdSeleccionar->Caption(), menu_->cmdSeleccionar->ToolTipText(),
                           menu_->lblLabel_Tambo->text(), Texto("Borrador"), Texto("HojaVisitas"),
                           Texto("Cambiar_Tambo"), Texto("Tambos")}),
              (QStringList{c.palabras, c.palabras + 7}));
    // The farm word exists twice, as a label and its displaced twin, and both must change together
    // or the old word would show through over a picture.
    EXPECT_EQ(menu_->lblLabel_Tambo2->text(), menu_->lblLabel_Tambo->text());
  }
}

// Modes 1 and 2 keep the entity row. Modes 3 and 4 hide it and move the others up: the producer
// goes from 765 to 375 and the farm from 1170 to 765. The button stays 510 below the farm row,
// 1170 + 510 = 1680 or 765 + 510 = 1275. A registry caption turns singular once the mode works
// with just one of that kind.
TEST_F(Menu, TheHeaderRowsAndRegistryCaptionsFollowTheWorkingMode) {
  Tambo_Corriente();
  struct Caso {
    qint16 modo;
    double arribaProductor, arribaTambo, arribaBoton;
    bool filaEntidad, boton;
    const char *entidades, *productores, *tambos;
  };
  for (const Caso& c : {Caso{1, 765, 1170, 1680, true, true, "&Entidades", "&Productores", "&Tambos"},
                        Caso{2, 765, 1170, 1680, true, true, "&Entidad", "&Productores", "&Tambos"},
                        Caso{3, 375, 765, 765 + 510, false, true, "&Entidad", "&Productor", "&Tambos"},
                        Caso{4, 375, 765, 765 + 510, false, false, "&Entidad", "&Productor", "&Tambo"}}) {
    SCOPED_TRACE(c.modo);
    Usar_Programa_Para = c.modo;
    Refrescar();
    for (const QWidget* w : std::initializer_list<const QWidget*>{menu_->lblProductor, menu_->lblNombre_Productor,
                                                                   menu_->lblN_Productor})
      EXPECT_NEAR(Top(w), c.arribaProductor, 15);
    for (const QWidget* w : std::initializer_list<const QWidget*>{menu_->lblEstablecimiento, menu_->lblLabel_Tambo,
                                                                   menu_->lblN_Tambo, menu_->lblNombre_Est})
      EXPECT_NEAR(Top(w), c.arribaTambo, 15);
    EXPECT_NEAR(Top(menu_->cmdSeleccionar), c.arribaBoton, 15);
    // The second label of each pair follows the first at 40 twips below, also after the rows have
    // moved.
    EXPECT_NEAR(Top(menu_->lblProductor2), Top(menu_->lblProductor) + 40, 15);
    EXPECT_NEAR(Top(menu_->lblLabel_Tambo2), Top(menu_->lblLabel_Tambo) + 40, 15);
    EXPECT_EQ(Muestra(menu_->lblNombre_Entidad), c.filaEntidad);
    EXPECT_EQ(Muestra(menu_->lblN_Entidad), c.filaEntidad);
    EXPECT_EQ(Muestra(menu_->lblEntidad), c.filaEntidad);
    EXPECT_EQ(Muestra(menu_->cmdSeleccionar), c.boton);
    EXPECT_EQ(Visible("Cambiar_Tambo"), c.boton);
    EXPECT_EQ(Visible("Guion16"), c.boton);
    EXPECT_EQ(Texto("Entidades"), QString::fromLatin1(c.entidades));
    EXPECT_EQ(Texto("Productores"), QString::fromLatin1(c.productores));
    EXPECT_EQ(Texto("Tambos"), QString::fromLatin1(c.tambos));
  }
}

// Each case writes five farm options and expects eight menu results. Llevar_Prod_Reprod = 2 brings
// the production menus, lotting alone is enough to keep Operativos, and natural service replaces
// the bull register with its own update item.
TEST_F(Menu, TheFarmsOptionsChooseTheProductionLottingAndBullMenus) {
  Tambo_Corriente();
  struct Caso {
    int produccion;
    bool loteo, celulas, servicioNatural, stock;
    bool controles, operativos, borrador, celSom, loteoMenu, stockSemen, padron, actualizaciones;
  };
  for (const Caso& c : {
           // The third case has production 1 with lotting: Controles and Borrador disappear, yet
           // Operativos stays for the lotting items. The fourth has neither, so Operativos
           // disappears too, and its semen stock option counts for nothing because the farm uses
           // natural service.
           Caso{2, false, true, false, true, true, true, true, true, false, true, true, false},
           Caso{2, true, false, false, false, true, true, true, false, true, false, true, false},
           Caso{1, true, false, false, true, false, true, false, false, true, true, true, false},
           Caso{1, false, false, true, true, false, false, false, false, false, false, false, true},
       }) {
    SCOPED_TRACE(::testing::Message() << c.produccion << c.loteo << c.servicioNatural);
    Tambo_Con("Llevar_Prod_Reprod = ?, Realiza_Loteo_SiNo = ?, Analisis_Cel_Som_SiNo = ?, Servicio_Natural = ?, "
              "Stock_Semen_SiNo = ?",
              {c.produccion, c.loteo, c.celulas, c.servicioNatural, c.stock});
    Refrescar();
    EXPECT_EQ(Tambo_Lleva_Produccion, c.produccion == 2);
    EXPECT_EQ(Tambo_Servicio_Natural, c.servicioNatural);
    // Natural service overrides the stock option: in the fourth case the stored stock is true and
    // the global still ends up false.
    EXPECT_EQ(Tambo_Stock_Semen, c.stock && !c.servicioNatural);
    EXPECT_EQ(Visible("Controles"), c.controles);
    EXPECT_EQ(Visible("Produccion"), c.controles);
    EXPECT_EQ(Visible("Personal"), c.controles);
    EXPECT_EQ(Visible("Operativos"), c.operativos);
    // Borrador is compared only while Operativos shows, so the fourth case makes no statement
    // about it.
    if (c.operativos) { EXPECT_EQ(Visible("Borrador"), c.borrador); }
    EXPECT_EQ(Visible("mnuListadoCelSomUltimosControles"), c.celSom);
    EXPECT_EQ(Visible("Loteo"), c.loteoMenu);
    EXPECT_EQ(Visible("ListadoLoteo"), c.loteoMenu);
    EXPECT_EQ(Visible("Stock_Semen"), c.stockSemen);
    EXPECT_EQ(Visible("Consultar_Padron_Toros"), c.padron);
    EXPECT_EQ(Visible("mnuActualizaciones_Toros_Servicio_Natural"), c.actualizaciones);
    EXPECT_TRUE(Habilitado("Animales"));
    EXPECT_FALSE(Habilitado("Controles"));  // no animals yet
  }
}

TEST_F(Menu, OfficialRecordingShowsItsMenusOnlyInArgentinaAndTheWideModes) {
  Tambo_Corriente();
  // The setting of the program and the mark on the entity are both switched on here, so that the
  // country and the mode are the only things that vary between the cases.
  Ejecutar(QStringLiteral("UPDATE Entidades SET Control_Oficial_SiNo = 1"));
  Control_Lechero_Oficial = true;
  struct Caso {
    long pais;
    qint16 modo;
    bool oficial, reglamento;
  };
  // Oficial needs country 54 and mode 1 or 2, whereas Reglamento and its separator Guion4 also
  // stay in mode 3. With country 598 both are hidden although Control_Oficial_Tambo is still true,
  // so the flag alone does not decide the menus.
  for (const Caso& c : {Caso{54, 1, true, true}, Caso{54, 2, true, true}, Caso{54, 3, false, true},
                        Caso{598, 1, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.pais << "/" << c.modo);
    Codigo_Pais = c.pais;
    Usar_Programa_Para = c.modo;
    Refrescar();
    EXPECT_TRUE(Control_Oficial_Tambo);
    EXPECT_EQ(Visible("Oficial"), c.oficial);
    EXPECT_EQ(Visible("Reglamento"), c.reglamento);
    EXPECT_EQ(Visible("Guion4"), c.reglamento);
    EXPECT_FALSE(Muestra(menu_->lblNo_Oficial));
  }
  // The entity keeps its official mark in the database; turning off the program's setting is
  // enough to clear the flag and hide the menu.
  Control_Lechero_Oficial = false;
  Refrescar();
  EXPECT_FALSE(Control_Oficial_Tambo);
  EXPECT_FALSE(Visible("Oficial"));
}

TEST_F(Menu, TheLottingReportsWaitForALottingAndAnimals) {
  Tambo_Corriente();
  Tambo_Con("Realiza_Loteo_SiNo = 1, Llevar_Prod_Reprod = 2", {});
  Animales({QStringLiteral("5")});
  // Both lists are built before the refresh, because Conf_Pantalla puts its completion off to the
  // timer when the animals are not ready, and the enabled states below would not be settled.
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  Refrescar();
  EXPECT_TRUE(Visible("ListadoLoteo"));
  EXPECT_FALSE(Habilitado("ListadoLoteo"));
  EXPECT_FALSE(Habilitado("CambiosDeLote"));
  // The lotting reports are shown by the farm's option but enabled by the date of the last
  // lotting. Storing that date is the only change between the two refreshes.
  Tambo_Con("Fecha_Ultimo_Loteo = ?", {prueba_conjuntos::Dia(2024, 3, 1)});
  Refrescar();
  EXPECT_TRUE(Habilitado("ListadoLoteo"));
  EXPECT_TRUE(Habilitado("CambiosDeLote"));
  EXPECT_TRUE(Habilitado("Cargar_Eventos"));
  EXPECT_TRUE(Habilitado("Controles"));
  EXPECT_FALSE(Habilitado("ListadoEventos"));  // no events
}

TEST_F(Menu, TheCurrentAnimalIsTheRememberedOneOrTheFirstOfTheList) {
  Tambo_Corriente();
  Animales({QStringLiteral("12"), QStringLiteral("5"), QStringLiteral("30")});

  // The list not built yet: the completion is put off to the next tick.
  Refrescar();
  // Refrescar has armed the timer already. Stopping it makes sure that the check below sees it
  // armed by Conf_Pantalla itself.
  menu_->Timer_Seleccion->stop();
  CL_Rutinas::Abrir_Animales(false, false);
  menu_->Conf_Pantalla();
  EXPECT_TRUE(menu_->Timer_Seleccion->isActive());

  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  // A remembered animal is looked for in the list, and both the recordset's position and
  // RP_Corriente must end on it.
  RP_Corriente = QStringLiteral("30");
  menu_->Conf_Pantalla();
  EXPECT_EQ(Rs_Animales.Value(QStringLiteral("RP")).toString(), QStringLiteral("30"));
  EXPECT_EQ(RP_Corriente, QStringLiteral("30"));

  RP_Corriente.clear();
  menu_->Conf_Pantalla();
  // The list runs 5, 12, 30, although the rows were added as 12, 5, 30 and a plain text order
  // would put "12" first. With nothing remembered the position is therefore 5.
  EXPECT_EQ(Rs_Animales.Value(QStringLiteral("RP")).toString(), QStringLiteral("5"));

  RP_Corriente = QStringLiteral("5");  // the first of the list
  menu_->Conf_Pantalla();
  // The first animal is remembered as an empty value, which leads to the same position as having
  // none remembered.
  EXPECT_EQ(RP_Corriente, QString());
}

TEST_F(Menu, AMaximisedWindowShortensLongNamesUntilTheyFit) {
  // As long as their columns allow, in wide letters.
  const QString entidad(35, QLatin1Char('W'));
  // The letters are wide and the names long, so that the boxes cannot fit in the window and the
  // shortening has to act.
  Entidad(1, entidad);
  Productor(1, 1, QString(50, QLatin1Char('W')));
  Tambo(1, 1, 1, QString(50, QLatin1Char('W')));
  Contexto(1, 1, 1);
  menu_->showMaximized();
  // Maximising may take effect only after events have been handled, and the shortening depends on
  // that state, so the refresh has to wait for it.
  testing_support::WaitUntil([&] { return menu_->isMaximized(); });
  Refrescar();
  const double ancho = Rutinas::Geometria_Formulario(menu_.get()).Width;
  const auto derecha = [](const QWidget* w) { return Left(w) + Width(w); };
  // Every number box must end more than 300 twips before the right edge. The entity row also has
  // to leave room for "(No Oficial)", which stands right after its number.
  EXPECT_LT(derecha(menu_->lblN_Entidad), ancho - 300 - Width(menu_->lblNo_Oficial));
  EXPECT_LT(derecha(menu_->lblN_Productor), ancho - 300);
  EXPECT_LT(derecha(menu_->lblN_Tambo), ancho - 300);
  EXPECT_LT(menu_->lblNombre_Entidad->Caption().size(), entidad.size());
  // Characters are dropped from the end, so what remains is still the beginning of the stored
  // name.
  EXPECT_TRUE(entidad.startsWith(menu_->lblNombre_Entidad->Caption()));
  // Shortened, the number box touches the name box.
  EXPECT_NEAR(Left(menu_->lblN_Entidad), derecha(menu_->lblNombre_Entidad), 30);

  // Where not even the empty name fits, the shortening stops at it.
  setLeft(menu_->lblNombre_Productor, ancho - 400);
  Refrescar();
  EXPECT_EQ(menu_->lblNombre_Productor->Caption(), QString());

  // Not maximised: never shortened.
  menu_->showNormal();
  testing_support::WaitUntil([&] { return !menu_->isMaximized(); });
  Refrescar();
  // The full name returns because a refresh starts again from the stored row and not from the
  // shortened caption.
  EXPECT_EQ(menu_->lblNombre_Entidad->Caption(), entidad);
}

TEST_F(Menu, TheBackgroundPictureCoversTheDesktopAndDecidesTheCaptions) {
  Tambo_Corriente();
  // The layout is exercised as after a finished load, with the desktop visible; Contenedor starts
  // hidden and has to be shown explicitly.
  menu_->Carga_Terminada = true;
  menu_->Contenedor->show();
  menu_->show();
  // One wide and one square window, so that the picture is scaled to cover areas of different
  // proportions.
  for (const QSize tamano : {QSize(900, 500), QSize(700, 700)}) {
    menu_->resize(tamano);
    QCoreApplication::processEvents();
    for (qint16 n : {1, 7, 13, 24}) {
      SCOPED_TRACE(::testing::Message() << tamano.width() << "x" << tamano.height() << " #" << n);
      menu_->Imagen_Fondo = n;
      menu_->Form_Resize();
      const QImage& imagen = menu_->Contenedor->Imagen();
      // The sizes must agree because the checks below use positions of controls in Contenedor
      // directly as pixel coordinates of the picture.
      ASSERT_EQ(imagen.size(), menu_->Contenedor->size());
      // Cover fit: no plain background shows at the corners.
      const QRgb verde = qRgb(50, 128, 90);
      for (const QPoint p : {QPoint(0, 0), QPoint(imagen.width() - 1, 0), QPoint(0, imagen.height() - 1),
                             QPoint(imagen.width() - 1, imagen.height() - 1)})
        EXPECT_NE(imagen.pixel(p) & 0xFFFFFF, verde & 0xFFFFFF);
      // The light captions show only over a dark background.
      const QRgb bajo = imagen.pixel(
          platform::TwipsToPixelsX(Left(menu_->lblEntidad) + Width(menu_->lblEntidad) / 3.5),
          platform::TwipsToPixelsY(Top(menu_->lblEntidad)));
      // The sample is the pixel under the top of the entity caption, a 3.5th of its width from the
      // left. A mean of the three channels of 123 or more counts as light and hides the captions.
      // The plain green would give (50 + 128 + 90) / 3 = 89, which is dark.
      const bool claro = vb::RoundHalfEven((qRed(bajo) + qGreen(bajo) + qBlue(bajo)) / 3.0) >= 123;
      EXPECT_EQ(Muestra(menu_->lblEntidad), !claro);
      EXPECT_EQ(Muestra(menu_->lblEstablecimiento), !claro);
      // The button takes the mean of the colours under its corners.
      const auto ole = [&](double x, double y) {
        // Color_Medio works on colour numbers as controls::Rgb builds them, so the pixel is split
        // into its channels and put together again.
        const QRgb c = imagen.pixel(platform::TwipsToPixelsX(x), platform::TwipsToPixelsY(y));
        return static_cast<qint32>(controls::Rgb(qRed(c), qGreen(c), qBlue(c)));
      };
      const QWidget* b = menu_->cmdSeleccionar;
      // Two corners are enough: the top left and the bottom right of the button.
      EXPECT_EQ(menu_->cmdSeleccionar->BackColor(),
                static_cast<controls::OleColor>(
                    Funciones::Color_Medio(ole(Left(b), Top(b)), ole(Left(b) + Width(b), Top(b) + Height(b)))));
    }
  }

  // No picture: the captions show, the button takes the desktop's colour.
  menu_->Imagen_Fondo = -3;
  // With no picture to paint, the image must become null, which also removes the one left by the
  // loop above.
  menu_->Form_Resize();
  menu_->Ajustar_Colores_Encabezado();
  EXPECT_TRUE(menu_->Contenedor->Imagen().isNull());
  for (const QLabel* e : {menu_->lblEntidad, menu_->lblProductor, menu_->lblEstablecimiento, menu_->lblLabel_Tambo}) {
    EXPECT_TRUE(Muestra(e));
    EXPECT_EQ(e->palette().color(QPalette::WindowText), QColor(Qt::white));
  }
  for (const QLabel* e : {menu_->lblEntidad2, menu_->lblProductor2, menu_->lblEstablecimiento2, menu_->lblLabel_Tambo2})
    EXPECT_FALSE(Muestra(e));
  EXPECT_EQ(menu_->cmdSeleccionar->BackColor(), controls::Rgb(50, 128, 90));
  EXPECT_EQ(menu_->Label_Fecha->palette().color(QPalette::WindowText), QColor(0, 0, 192));

  // A picture chosen again is painted by the next colour adjustment.
  menu_->Imagen_Fondo = 3;
  // Changing the number alone repaints nothing in this path; the flag makes the colour adjustment
  // paint the picture, and the adjustment clears it so that the work is done once.
  menu_->Imagen_Cambiada = true;
  menu_->Ajustar_Colores_Encabezado();
  EXPECT_FALSE(menu_->Contenedor->Imagen().isNull());
  EXPECT_FALSE(menu_->Imagen_Cambiada);
  // The displaced twins appear only together with a picture, where they set the caption off from
  // it; over the plain colour they were hidden above.
  EXPECT_TRUE(Muestra(menu_->lblEntidad2));
  EXPECT_EQ(menu_->lblEntidad->palette().color(QPalette::WindowText), QColor(192, 192, 192));
}

TEST_F(Menu, TheDateAndVersionSitAtTheBottomRight) {
  menu_->Carga_Terminada = true;
  menu_->Imagen_Fondo = 0;
  menu_->show();
  menu_->resize(900, 700);
  QCoreApplication::processEvents();
  menu_->Form_Resize();
  EXPECT_EQ(menu_->lblVersionPrograma->text(), QStringLiteral("Corvanelo versión 3.0.0"));
  const QString fecha = menu_->Label_Fecha->text();
  ASSERT_GT(fecha.size(), 3);
  EXPECT_TRUE(fecha.startsWith(QLatin1Char(' ')) && fecha.endsWith(QLatin1Char(' ')));
  // The text is padded with a space at each end, so its first letter, which must be a capital, is
  // at index 1.
  EXPECT_EQ(fecha.at(1), fecha.at(1).toUpper());
  const QWidget* f = menu_->Label_Fecha;
  const QWidget* v = menu_->lblVersionPrograma;
  // The date is placed from the bottom right corner of Contenedor, and the version from the date:
  // its right edge lies 360 twips before the date, and their middles are level. Form_Resize
  // therefore has to place the date first.
  EXPECT_NEAR(Top(f), Height(menu_->Contenedor) - 500, 15);
  EXPECT_NEAR(Left(f), Width(menu_->Contenedor) - Width(f) - 500, 15);
  EXPECT_NEAR(Left(v), Left(f) - Width(v) - 360, 15);
  EXPECT_NEAR(Top(v) + Height(v) / 2, Top(f) + Height(f) / 2, 15);
}

TEST_F(Menu, ATooSmallWindowIsBroughtBackToTheMinimumSize) {
  menu_->show();
  QCoreApplication::processEvents();
  struct Caso {
    double ancho, alto, anchoFinal, altoFinal;
  };
  // The minimum is 7000 by 6000 twips and each side is corrected by itself: 6000 x 8000 becomes
  // 7000 x 8000, keeping the height that was already enough.
  for (const Caso& c : {Caso{6000, 5000, 7000, 6000}, Caso{6000, 8000, 7000, 8000}, Caso{9000, 5000, 9000, 6000}}) {
    SCOPED_TRACE(::testing::Message() << c.ancho << "x" << c.alto);
    Rutinas::Aplicar_Geometria(menu_.get(), {600, 450, c.ancho, c.alto});
    QCoreApplication::processEvents();
    // The correction is made by a timer after the resize, so the geometry is final only once that
    // timer has stopped.
    testing_support::WaitUntil([&] { return !menu_->tmrAjustarTamano->isActive(); });
    const Rutinas::Geometria_Twips g = Rutinas::Geometria_Formulario(menu_.get());
    EXPECT_NEAR(g.Width, c.anchoFinal, 20);
    EXPECT_NEAR(g.Height, c.altoFinal, 20);
    EXPECT_NEAR(g.Left, 600, 20);
    EXPECT_NEAR(g.Top, 450, 20);
    // The correction must leave the window enabled and, as checked above, at the same left and
    // top.
    EXPECT_TRUE(menu_->isEnabled());
  }
}

TEST_F(Menu, TheDeferredCompletionRunsOnceAndGivesTheWindowBack) {
  Tambo_Corriente();
  // A pending lotting takes all three fields: the request itself, a farm that makes lots, and one
  // that records production.
  Tambo_Con("Actualizar_loteo = 1, Realiza_Loteo_SiNo = 1, Llevar_Prod_Reprod = 2", {});
  Animales({QStringLiteral("7")});
  // The farm asks for a lotting but has no stored definition.
  testing_support::ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("Error, no hay loteo actual"), vb::vbOK);
  // This only arms the timer. The completion itself runs from the event loop, during the wait two
  // lines below.
  menu_->Mostrar_Tambo_Actual();
  ASSERT_TRUE(menu_->Timer_Seleccion->isActive());
  testing_support::WaitUntil([&] { return !menu_->Timer_Seleccion->isActive(); });
  // The request is cleared even though the lotting could not be done; otherwise the same message
  // would come back at each completion.
  EXPECT_FALSE(CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Actualizar_loteo"))));
  EXPECT_FALSE(menu_->Timer_Seleccion->isActive());
  EXPECT_TRUE(menu_->isEnabled());
  EXPECT_TRUE(Hay_Animales);
  // The animals in memory are labelled with entity, producer and farm, each with its mask: 1, 1, 1
  // under "000", "0000" and "00" give this text. The label tells which farm the loaded list
  // belongs to.
  EXPECT_EQ(CL_Rutinas::Tambo_Animales_En_Memoria, QStringLiteral("< 001 - 0001 - 01 >"));
  EXPECT_TRUE(Visible("Loteo"));
  EXPECT_TRUE(Habilitado("Controles"));
  // No override cursor may be left on the application's stack, or the wait cursor would stay after
  // the work is over.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An activation while the deferred completion waits (here, on its message)
// arms it again: the second run does not run inside the first (the window
// stays disabled until the first ends), but once after it.
TEST_F(Menu, TheDeferredCompletionArmedAgainWhileItRunsRunsOnceAfterIt) {
  Tambo_Corriente();
  Tambo_Con("Actualizar_loteo = 1, Realiza_Loteo_SiNo = 1, Llevar_Prod_Reprod = 2", {});
  Animales({QStringLiteral("7")});
  int abiertos = 0, mas_abiertos = 0, mensajes = 0;
  bool habilitada_dentro = false;
  // The handler stands in for the message box. The number open at once goes up on entry and down
  // on exit, and its peak is kept: a completion nested in the first would open a second message
  // and raise the peak to 2.
  const platform::DialogHandler previo = platform::SetDialogHandler([&](const platform::DialogRequest&) {
    ++mensajes;
    mas_abiertos = std::max(mas_abiertos, ++abiertos);
    // Only the first message arms the timer again. Doing so at each one could keep the completions
    // going without end.
    if (mensajes == 1) {
      menu_->Timer_Seleccion->start();
      // This wait runs the event loop inside the message, so the timer fires while the first
      // completion is still on the stack, just the situation under test.
      testing_support::WaitUntil([&] { return !menu_->Timer_Seleccion->isActive(); });
      habilitada_dentro = menu_->isEnabled();
    }
    --abiertos;
    return platform::DialogAnswer{vb::vbOK, {}};
  });
  menu_->Mostrar_Tambo_Actual();
  ASSERT_TRUE(menu_->Timer_Seleccion->isActive());
  // An idle timer is not proof enough, as it is idle too while the first run is at work; the count
  // shows that the message has been reached.
  testing_support::WaitUntil([&] { return mensajes > 0 && !menu_->Timer_Seleccion->isActive(); });
  // The handler refers to local variables of this test, so it must be removed before they go out
  // of scope.
  platform::SetDialogHandler(previo);
  EXPECT_EQ(mas_abiertos, 1);
  EXPECT_FALSE(habilitada_dentro);
  // The run after it found the lotting asked for no more.
  EXPECT_EQ(mensajes, 1);
  EXPECT_FALSE(CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Actualizar_loteo"))));
  EXPECT_TRUE(menu_->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Menu, TheAltKeyIsRememberedWithEveryKey) {
  // A key event of a modifier key carries the state before it; the window
  // reads the state after it.
  QKeyEvent conAlt(QEvent::KeyPress, Qt::Key_Z, Qt::AltModifier);
  QCoreApplication::sendEvent(menu_.get(), &conAlt);
  EXPECT_TRUE(menu_->Alt_Presionada);
  // The event still carries AltModifier although the key has just gone up, so copying the
  // modifiers would leave the flag set.
  QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(menu_.get(), &suelta);
  EXPECT_FALSE(menu_->Alt_Presionada);
  // The opposite case: the press of Alt arrives without the modifier, and the flag must be set
  // from the key itself.
  QKeyEvent pulsa(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(menu_.get(), &pulsa);
  EXPECT_TRUE(menu_->Alt_Presionada);
}

TEST_F(Menu, TheMenusStartAsDesigned) {
  for (const char* oculto : {"Envio_A_Productor", "Guion6", "Seguridad", "Configurar_Impresora", "Guion7",
                             "Inicializacion", "Cerrar_Windows", "Actualizar_Padron_Toros", "HojaVisitas", "Graficos",
                             "Oficial", "Ayuda", "Menu_Ayuda", "mnuListadoPersonal"})
    EXPECT_FALSE(Visible(oculto)) << oculto;
  for (const char* visible : {"Preferencias", "Backup", "Salir", "Entidades", "Listados", "mnuDisenoListados",
                              "PaginaEnInternet", "AcercaDelPrograma", "Cambiar_Tambo", "Icono_Propiedades"})
    EXPECT_TRUE(Visible(visible)) << visible;
  EXPECT_EQ(menu_->Item(QStringLiteral("Cerrar_Windows"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  EXPECT_EQ(Texto("Acerca_De"), QStringLiteral("&Acerca de Llanura Serena"));
  EXPECT_NE(menu_->Submenu(QStringLiteral("PopupMen")), nullptr);
  EXPECT_NE(menu_->Submenu(QStringLiteral("PopupIcono")), nullptr);
  // An entry that opens a menu is registered under one name both as item and as submenu, and the
  // two must belong together.
  EXPECT_EQ(menu_->Item(QStringLiteral("Toros"))->menu(), menu_->Submenu(QStringLiteral("Toros")));
  // An unknown name gives a null pointer and creates nothing, so callers have to check names they
  // are not sure of.
  EXPECT_EQ(menu_->Item(QStringLiteral("NoExiste")), nullptr);
  // The desktop and the panels start hidden.
  EXPECT_TRUE(menu_->Contenedor->isHidden());
  EXPECT_TRUE(menu_->picGuia->isHidden());
  EXPECT_TRUE(menu_->picAvisoBackup->isHidden());
  EXPECT_EQ(menu_->lbl.value(1)->text(), QStringLiteral("Sería necesario hacer una copia de seguridad (backup)."));
}

// Mostrar creates the box or returns the one already loaded, and sets the global flag and the wait
// cursor; Descargar clears the flag and the pointer. The loop at the end pops the cursors still on
// the stack, since the application object is shared with the other tests.
TEST(frmMensaje_Espera, ItsFlagFollowsTheBox) {
  frmMensaje_Espera* caja = frmMensaje_Espera::Mostrar();
  EXPECT_TRUE(Mensaje_Espera_Visible);
  EXPECT_EQ(frmMensaje_Espera::Mostrar(), caja);  // one box at a time
  EXPECT_EQ(caja->Label1->text(), QStringLiteral("Por favor espere..."));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  frmMensaje_Espera::Descargar();
  EXPECT_FALSE(Mensaje_Espera_Visible);
  EXPECT_EQ(frmMensaje_Espera::Cargado(), nullptr);
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace

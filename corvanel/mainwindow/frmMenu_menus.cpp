// The main window's menus as created, and the menu configuration that fits
// them, the captions and the header layout to the current context.

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/datafolder/frmBackup.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/listado_animales.h"
#include "corvanel/lots/frmLoteo.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "corvanel/mainwindow/frmMensaje_Espera.h"
#include "corvanel/milkrecording/frmControles.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/registry/frmConfiguracion.h"
#include "corvanel/registry/frmEntidades.h"
#include "corvanel/registry/frmPersonal.h"
#include "corvanel/registry/frmPreferencias.h"
#include "corvanel/registry/frmProductores.h"
#include "corvanel/registry/frmSeleccionar.h"
#include "corvanel/registry/frmTablas.h"
#include "corvanel/registry/frmTambos.h"
#include "corvanel/registry/frmTorosServicioNatural.h"
#include "corvanel/registry/ganchos_registro.h"

using namespace Medidas_Twips;

namespace {

// How many times in a row the completion is put off while the animal list
// is not built yet, before the current animal is left as it is.
constexpr int kEsperasListadoMaximas = 100;

// Hidden entries are created and registered like the visible ones, so Mostrar can bring them up
// later by name, as it does with "Oficial".
enum Estado { Visible, Oculto };

}  // namespace

// Builds the menus through small helpers that record actions in items_ and menus in menus_ under
// their object names. Those names are the keys that Item, Submenu, Mostrar and Habilitar look up,
// so this must run before the configuration rules, and a name used twice would replace the earlier
// entry.
void frmMenu::Crear_Menus() {
  using Comando = void (frmMenu::*)();
  // Names are read as Latin-1 while titles and report keys are read as UTF-8, so accented letters
  // belong in the latter two only. The action is returned so that callers can go on setting it.
  const auto registrar = [this](QAction* accion, const char* nombre) {
    accion->setObjectName(QString::fromLatin1(nombre));
    items_.insert(accion->objectName(), accion);
    return accion;
  };
  // A menu is registered twice under one name: the QMenu in menus_ and its action in items_. That
  // is why Mostrar("Operativos", ...) works on a whole submenu just as on a single entry.
  const auto menu = [&](QWidget* dentro, const char* nombre, const char* titulo, Estado estado = Visible) {
    auto* m = new QMenu(QString::fromUtf8(titulo), this);
    m->setObjectName(QString::fromLatin1(nombre));
    menus_.insert(m->objectName(), m);
    dentro->addAction(m->menuAction());
    registrar(m->menuAction(), nombre)->setVisible(estado == Visible);
    return m;
  };
  // Without a command the action is created unconnected; the report entries and the first personal
  // report use this and connect a handler of their own.
  const auto item = [&](QMenu* dentro, const char* nombre, const char* titulo, Comando comando = nullptr,
                        Estado estado = Visible) {
    QAction* a = registrar(dentro->addAction(QString::fromUtf8(titulo)), nombre);
    a->setVisible(estado == Visible);
    if (comando) connect(a, &QAction::triggered, this, comando);
    return a;
  };
  // Separators get names too, so that one can be hidden together with its neighbours, as Guion16
  // is with Cambiar_Tambo.
  const auto guion = [&](QMenu* dentro, const char* nombre, Estado estado = Visible) {
    registrar(dentro->addSeparator(), nombre)->setVisible(estado == Visible);
  };
  // A report item hands its key to the fixed-report chain.
  const auto informe = [&](QMenu* dentro, const char* nombre, const char* titulo, const char* clave,
                           Estado estado = Visible) {
    QAction* a = item(dentro, nombre, titulo, nullptr, estado);
    // The lambda keeps the pointer, not a copy of the text, so the key must outlive the menu.
    // String literals do; a temporary buffer would not.
    connect(a, &QAction::triggered, this, [this, clave] {
      // Generar_Listado_Fijo takes a modifiable reference and therefore needs a named string. A
      // new one is made at each click, so a change made to it along the chain does not reach the
      // next click.
      QString texto = QString::fromUtf8(clave);
      Generar_Listado_Fijo(texto);
    });
  };

  QMenuBar* barra = menuBar();
  // The bar paints its own background, whatever colour the window takes.
  barra->setAutoFillBackground(true);
  // m, and further down sub, are reused for one menu after another, and the order of the calls is
  // the order on screen. An entry moved past the next assignment would land in another menu.
  QMenu* m = menu(barra, "Archivo", "&Archivo");
  item(m, "Envio_A_Productor", "&Envío a Productor", nullptr, Oculto);
  guion(m, "Guion6", Oculto);
  item(m, "Preferencias", "&Preferencias", &frmMenu::Preferencias_Click);
  item(m, "Configuracion", "&Configuración", &frmMenu::Configuracion_Click);
  item(m, "Acceso_Directo1", "C&rear acceso directo", &frmMenu::Acceso_Directo1_Click);
  item(m, "Seguridad", "Segu&ridad", nullptr, Oculto);
  item(m, "Configurar_Impresora", "Configurar &Impresora", nullptr, Oculto);
  guion(m, "Guion7", Oculto);
  item(m, "Backup", "C&opia de seguridad (Backup)", &frmMenu::Backup_Click);
  item(m, "mnuExportarDatos", "&Exportar datos", &frmMenu::mnuExportarDatos_Click);
  item(m, "Inicializacion", "&Inicialización", nullptr, Oculto);
  guion(m, "Guion8");
  // The shortcut is set on the action that item returns, which is the same one registered under
  // this name.
  item(m, "Cerrar_Windows", "&Apagar Computadora", &frmMenu::Cerrar_Windows_Click, Oculto)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  item(m, "Salir", "&Salir del Programa", &frmMenu::Salir_Click);

  m = menu(barra, "General", "&General");
  item(m, "Entidades", "&Entidades", &frmMenu::Entidades_Click);
  item(m, "Productores", "&Productores", &frmMenu::Productores_Click);
  item(m, "Tambos", "&Tambos", &frmMenu::Tambos_Click);
  guion(m, "Guion12");
  item(m, "Personal", "Pe&rsonal", &frmMenu::Personal_Click);
  guion(m, "Guion13");
  item(m, "Tablas", "Ta&blas", &frmMenu::Tablas_Click);

  m = menu(barra, "Controles", "&Controles");
  item(m, "Registrar_Control", "&Registrar Control", &frmMenu::Registrar_Control_Click);
  guion(m, "Guion11");
  item(m, "Controles_Gral", "&General Controles", &frmMenu::Controles_Gral_Click);

  m = menu(barra, "Animales", "A&nimales");
  item(m, "Cargar_Eventos", "&Cargar Eventos", &frmMenu::Cargar_Eventos_Click);
  item(m, "Animales_Gral", "&General Animales", &frmMenu::Animales_Gral_Click);
  item(m, "mnuFichasAnimales", "&Fichas", &frmMenu::mnuFichasAnimales_Click);
  item(m, "Loteo", "&Loteo", &frmMenu::Loteo_Click);
  guion(m, "Guion10");
  QMenu* sub = menu(m, "Toros", "T&oros");
  item(sub, "Stock_Semen", "&Stock Semen", &frmMenu::Stock_Semen_Click);
  item(sub, "Consultar_Padron_Toros", "&Consultar Padrón", &frmMenu::Consultar_Padron_Toros_Click);
  item(sub, "Actualizar_Padron_Toros", "&Actualizar Padrón", &frmMenu::Actualizar_Padron_Toros_Click, Oculto);
  item(sub, "mnuActualizaciones_Toros_Servicio_Natural", "&Actualizaciones",
       &frmMenu::mnuActualizaciones_Toros_Servicio_Natural_Click);

  m = menu(barra, "Listados", "&Listados");
  sub = menu(m, "ListadosAnimales", "&Animales");
  informe(sub, "Produccion", "&Producción", "Producción");
  informe(sub, "ListadoProduccionExtendido", "P&roducción (extendido)", "ProducciónExtendido");
  informe(sub, "mnuListadoCelSomUltimosControles", "Cél&ulas somáticas últimos controles",
          "CelSomUltimosControles");
  informe(sub, "Vacas", "&Vacas", "Vacas");
  informe(sub, "ListadoVacasExtendido", "V&acas (extendido)", "VacasExtendido");
  informe(sub, "ListadoEventos", "&Eventos", "Eventos");
  sub = menu(m, "Indicativos", "&Indicativos de animales");
  // The action's name and the report key are separate identifiers and may differ, as here: the
  // first is used by the configuration rules, the second is what the report chain receives.
  informe(sub, "Listado_Vacas_Secar_Prenez", "Vacas a &secar por preñez", "ListadoVacasSecarPreñez");
  informe(sub, "VacasParaTacto", "Vacas para &tacto", "VacasTacto");
  informe(sub, "VacasParir", "V&acas a parir", "VacasAParir");
  informe(sub, "VacasRepetidoras", "Vacas &repetidoras", "VacasRepetidoras");
  informe(sub, "VaquillonasTacto", "Vaquillo&nas para tacto", "VaquillonasTacto");
  informe(sub, "ListadoVaquillonasAParir", "&Vaquillonas a parir", "VaquillonasAParir");
  informe(sub, "mnuListadoVacasRechazo", "Vacas con &indicación de rechazo", "ListadoVacasRechazo");
  sub = menu(m, "Resumenes", "&Resúmenes");
  informe(sub, "ResumenControles", "Resumen de &controles", "ResumenDeControles");
  informe(sub, "Parametros_Reproductivos", "Parámetros &reproductivos", "Parametros_Reproductivos");
  sub = menu(m, "Operativos", "&Operativos");
  informe(sub, "Borrador", "&Borrador de Tambo", "BorradorTambo");
  informe(sub, "ListadoLoteo", "&Loteo", "ListadoLoteo");
  informe(sub, "CambiosDeLote", "&Cambios de lote", "CambiosDeLote");
  informe(sub, "HojaVisitas", "&Hoja de Visitas a Tambos", "HojadeVisitas", Oculto);
  informe(sub, "EventosCargados", "&Eventos cargados", "EventosCargados");
  sub = menu(m, "Graficos", "&Gráficos", Oculto);
  informe(sub, "Curva_Lactancia_Animal", "&Curva de lactancia", "CurvaLactanciaAnimal");
  guion(m, "G20");
  sub = menu(m, "mnuListadosPersonales", "&Personales");
  // The first element of the user-report array; the load fills the array.
  QAction* personal = item(sub, "mnuListadoPersonal", "", nullptr, Oculto);
  // Connected by hand because this handler needs an index. Cargar_Menu_Listados_Personales
  // connects only the elements it adds, starting with index 1, so element 0 has to be connected
  // here.
  connect(personal, &QAction::triggered, this, [this] { mnuListadoPersonal_Click(0); });
  mnuListadoPersonal = {personal};
  // The load finds this separator by name and inserts new reports before it, which keeps them
  // above the design command.
  guion(sub, "G14");
  item(sub, "mnuDisenoListados", "Dise&ño", &frmMenu::mnuDisenoListados_Click);

  m = menu(barra, "Oficial", "&Oficial", Oculto);
  item(m, "D_89", "&D 89");
  item(m, "EMPA_CRIAR", "&EMPAR y CRIAR");
  item(m, "Lactancias_Terminadas", "&Lactancias Terminadas");
  item(m, "Registro_Crias", "&Registro de Crías");

  m = menu(barra, "Ayuda", "A&yuda", Oculto);
  item(m, "Temas_Ayuda", "&Temas de Ayuda");
  item(m, "Buscar_Ayuda", "&Buscar Ayuda Sobre...");
  guion(m, "Guion3");
  item(m, "Soporte_Tecnico", "&Soporte Técnico");
  guion(m, "Guion4");
  item(m, "Reglamento", "&Reglamento de A.C.H.A.");
  guion(m, "Guion5");
  item(m, "Acerca_De", "&Acerca de Llanura Serena");

  // The two pop-up menus live outside the menu bar.
  const auto emergente = [&](const char* nombre) {
    // A pop-up goes into menus_ only, so Submenu finds it but Mostrar and Habilitar do not; its
    // entries are registered as usual. The main window is its parent and deletes it.
    auto* p = new QMenu(this);
    p->setObjectName(QString::fromLatin1(nombre));
    menus_.insert(p->objectName(), p);
    return p;
  };
  m = emergente("PopupMen");
  item(m, "Acceso_Directo", "&Crear acceso directo", &frmMenu::Acceso_Directo_Click);
  guion(m, "Guion15");
  // Shares its handler with the cmdSeleccionar button, and rule 6 shows or hides the two together.
  item(m, "Cambiar_Tambo", "&Seleccionar tambo", &frmMenu::cmdSeleccionar_Click);
  guion(m, "Guion16");
  item(m, "Menu_Preferencias", "&Preferencias", &frmMenu::Preferencias_Click);
  item(m, "Menu_Ayuda", "&Ayuda", &frmMenu::Menu_Ayuda_Click, Oculto);
  m = emergente("PopupIcono");
  item(m, "Icono_Abrir", "&Abrir", &frmMenu::Icono_Abrir_Click);
  item(m, "Icono_Cambiar_Etiqueta", "&Cambiar Etiqueta", &frmMenu::Icono_Cambiar_Etiqueta_Click);
  item(m, "Icono_Eliminar", "&Eliminar", &frmMenu::Icono_Eliminar_Click);
  guion(m, "Guion17");
  item(m, "Icono_Propiedades", "&Propiedades", &frmMenu::Icono_Propiedades_Click);

  m = menu(barra, "AcercaDe", "Ac&erca de");
  item(m, "PaginaEnInternet", "&Ir a página de ...", &frmMenu::PaginaEnInternet_Click);
  guion(m, "Guion18");
  item(m, "AcercaDelPrograma", "app", &frmMenu::AcercaDelPrograma_Click);
}

// Gives null for a name that was not registered, as Submenu does.
QAction* frmMenu::Item(const QString& nombre) const { return items_.value(nombre); }

QMenu* frmMenu::Submenu(const QString& nombre) const { return menus_.value(nombre); }

// The name must be one registered by Crear_Menus: the action found is used without a test for
// null. The same holds for Habilitar.
void frmMenu::Mostrar(const char* nombre, bool visible) { items_.value(QString::fromLatin1(nombre))->setVisible(visible); }

void frmMenu::Habilitar(const char* nombre, bool habilitado) {
  QAction* a = items_.value(QString::fromLatin1(nombre));
  // A menu follows its own widget: a menu disabled through its action alone
  // is enabled again whenever the window is (QMenu copies its enabled state
  // to its action), so the widget itself is disabled and stays so.
  if (QMenu* m = a->menu()) m->setEnabled(habilitado);
  a->setEnabled(habilitado);
}

// The rules may start again from the first one after an interruption. They set captions and states
// outright instead of switching them over, so a partial earlier run does no harm to the next.
void frmMenu::Conf_Pantalla() {
  // Abandoned after the reporter's message, the settings rows are made whole
  // again and the configuration starts over, a few times at most.
  configuracion_general::Con_Reintentos([this] { Conf_Pantalla_Reglas(); });
}

// The rules of the configuration, in order.
void frmMenu::Conf_Pantalla_Reglas() {
  // 1. Farm words.
  cmdSeleccionar->setCaption(QStringLiteral("&Seleccionar ") + MLenguaje::Tambo_Mayuscula() + QStringLiteral("..."));
  cmdSeleccionar->setToolTipText(QStringLiteral("Presione para cambiar de ") + MLenguaje::Tambo_Minuscula());
  const QString palabra = QLatin1Char(' ') + MLenguaje::Tambo_Mayuscula() + QLatin1Char(':');
  // Both labels get the same text because the second is the shadow of the first.
  lblLabel_Tambo->setText(palabra);
  lblLabel_Tambo2->setText(palabra);
  Item(QStringLiteral("Borrador"))->setText(QStringLiteral("&Borrador de ") + MLenguaje::Tambo_Mayuscula());
  Item(QStringLiteral("HojaVisitas"))->setText(QStringLiteral("&Hoja de Visitas a ") + MLenguaje::Tambos_Mayuscula());
  Item(QStringLiteral("Cambiar_Tambo"))->setText(QStringLiteral("&Seleccionar ") + MLenguaje::Tambo_Minuscula());

  // 2. Registry menus.
  Habilitar("Productores", Hay_Entidades);
  // The registries open level by level: producers need an entity and farms need a producer. With
  // an entity but no producer, "Productores" is enabled and "Tambos" is not.
  Habilitar("Tambos", Hay_Productores);

  // 3. The current farm's options and the menus they open.
  bool loteo = false;
  if (Hay_Tambos) {
    // Reads the row on which Rs_Tambos already stands, without searching. The recordset must be on
    // the current farm by then, as Mostrar_Tambo_Actual leaves it.
    const auto campo = [](const char* nombre) { return Rs_Tambos.Value(QString::fromLatin1(nombre)); };
    Tambo_Listado_VAP_7MesesA = CL_Rutinas::Campo_Booleano(campo("Listado_VAP_7MesesA"));
    Tambo_Servicio_Natural = CL_Rutinas::Campo_Booleano(campo("Servicio_Natural"));
    Tambo_Cantidad_Ordenes = CL_Rutinas::Campo_Long(campo("N_Ordenes"));
    Tambo_Analiza_Grasa = CL_Rutinas::Campo_Booleano(campo("Analisis_Grasa_SiNo"));
    Tambo_Analiza_Proteinas = CL_Rutinas::Campo_Booleano(campo("Analisis_Prot_SiNo"));
    Tambo_Analiza_Lactosa = CL_Rutinas::Campo_Booleano(campo("Analisis_Lact_SiNo"));
    Tambo_Analiza_Celulas = CL_Rutinas::Campo_Booleano(campo("Analisis_Cel_Som_SiNo"));
    // Natural service overrides the stored stock setting, so Tambo_Servicio_Natural has to be read
    // before this line.
    Tambo_Stock_Semen = CL_Rutinas::Campo_Long(campo("Stock_Semen_SiNo")) != 0 && !Tambo_Servicio_Natural;
    loteo = CL_Rutinas::Campo_Booleano(campo("Realiza_Loteo_SiNo"));

    Mostrar("Stock_Semen", !Tambo_Servicio_Natural && Tambo_Stock_Semen);
    Mostrar("Consultar_Padron_Toros", !Tambo_Servicio_Natural);
    // Only ever hides the entry. Without natural service its state is left alone, and Crear_Menus
    // creates it hidden.
    if (Tambo_Servicio_Natural) Mostrar("Actualizar_Padron_Toros", false);
    Mostrar("mnuActualizaciones_Toros_Servicio_Natural", Tambo_Servicio_Natural);
    // Controls need animals, whereas the "Animales" menu opens for a farm that has none yet; rule
    // 10 then disables the entries in it that depend on animals.
    Habilitar("Controles", Hay_Animales);
    Habilitar("Animales", true);

    Tambo_Lleva_Produccion = CL_Rutinas::Campo_Long(campo("Llevar_Prod_Reprod")) == 2;
    // Guion12 is the separator above "Personal", so the two come and go together.
    for (const char* nombre : {"Controles", "Produccion", "ListadoProduccionExtendido", "ResumenControles", "Guion12",
                               "Personal"})
      Mostrar(nombre, Tambo_Lleva_Produccion);
    // "Operativos" holds both the draft and the lotting reports. With production it shows whole;
    // without production it shows only for a farm that does lotting, and then without the draft.
    if (Tambo_Lleva_Produccion) {
      Mostrar("Operativos", true);
      Mostrar("Borrador", true);
      // A yes/no column: the item shows when the farm analyses somatic cells.
      Mostrar("mnuListadoCelSomUltimosControles", Tambo_Analiza_Celulas);
    } else {
      Mostrar("Operativos", loteo);
      // Without lotting the submenu itself is hidden, so the state of the draft inside it makes no
      // difference.
      if (loteo) Mostrar("Borrador", false);
      Mostrar("mnuListadoCelSomUltimosControles", false);
    }
  } else {
    // With no farm the Tambo_ options are not reset, so they are meaningful only while Hay_Tambos
    // holds. Disabling the two menus puts their remaining entries out of reach, whatever state
    // those were left in.
    Mostrar("Stock_Semen", false);
    Habilitar("Controles", false);
    Habilitar("Animales", false);
  }

  // 4. Official recording.
  Control_Oficial_Tambo =
      Hay_Entidades
          ? CL_Rutinas::Campo_Booleano(Rs_Entidades.Value(QStringLiteral("Control_Oficial_SiNo"))) &&
                Control_Lechero_Oficial
          : Control_Lechero_Oficial;
  // Control_Oficial_Tambo needs both the entity's own flag and the program's setting; with no
  // entity the setting alone decides. An entity that is not official therefore hides these entries
  // even when the setting is on.
  const bool oficial = Control_Oficial_Tambo && Codigo_Pais == 54;
  // The "Oficial" menu is further limited to modes 1 and 2, while the two help entries below
  // depend on the official condition alone.
  Mostrar("Oficial", oficial && Usar_Programa_Para <= 2);
  Mostrar("Reglamento", oficial);
  Mostrar("Guion4", oficial);

  // 5. Header rows by working mode.
  QWidget* const filaProductor[] = {lblProductor, lblNombre_Productor, lblN_Productor};
  QWidget* const filaTambo[] = {lblEstablecimiento, lblLabel_Tambo, lblN_Tambo, lblNombre_Est};
  // The rows arrive as plain pointers without a length, so the count given must match the array: 3
  // for the producer and 4 for the farm.
  const auto mover = [](QWidget* const* fila, size_t cantidad, double top) {
    for (size_t i = 0; i < cantidad; ++i) setTop(fila[i], top);
  };
  // From mode 3 on there is no entity row and the others move up: the producer goes from 765 to
  // 375, and the farm takes the 765 that the producer had.
  if (Usar_Programa_Para >= 3) {
    for (QWidget* c : std::initializer_list<QWidget*>{lblEntidad, lblEntidad2, lblNombre_Entidad, lblN_Entidad,
                                                      lblNo_Oficial})
      c->hide();
    mover(filaProductor, 3, 375);
    mover(filaTambo, 4, 765);
    // Follows the farm row, so it must come after mover: 765 + 510 gives 1275. The fixed 1680 of
    // the other branch is the same distance below 1170.
    setTop(cmdSeleccionar, Top(lblN_Tambo) + 510);
  } else {
    if (Carga_Terminada && Imagen_Fondo > 0) {
      // When Fondo_Claro_Encabezado holds over a picture, the title is hidden and its shadow
      // label, shown just below, stands alone.
      lblEntidad->setVisible(!Fondo_Claro_Encabezado());
    } else {
      for (QLabel* e : {lblEntidad, lblProductor, lblEstablecimiento, lblLabel_Tambo}) e->show();
    }
    lblEntidad2->setVisible(Imagen_Fondo > 0);
    lblNombre_Entidad->show();
    if (Hay_Entidades) lblN_Entidad->show();
    mover(filaTambo, 4, 1170);
    mover(filaProductor, 3, 765);
    setTop(cmdSeleccionar, 1680);
  }

  // 6. Captions by working mode.
  Item(QStringLiteral("Entidades"))
      ->setText(Usar_Programa_Para >= 2 ? QStringLiteral("&Entidad") : QStringLiteral("&Entidades"));
  Item(QStringLiteral("Productores"))
      ->setText(Usar_Programa_Para >= 3 ? QStringLiteral("&Productor") : QStringLiteral("&Productores"));
  // In mode 4 there is no other farm to choose, so the button, the pop-up entry and its separator
  // disappear together.
  const bool unTambo = Usar_Programa_Para == 4;
  cmdSeleccionar->setVisible(!unTambo);
  Item(QStringLiteral("Tambos"))
      ->setText(QLatin1Char('&') + (unTambo ? MLenguaje::Tambo_Mayuscula() : MLenguaje::Tambos_Mayuscula()));
  Mostrar("Cambiar_Tambo", !unTambo);
  Mostrar("Guion16", !unTambo);

  // 7.
  if (!Hay_Entidades) lblNo_Oficial->hide();

  // 8. Shadows follow their captions.
  setLeft(lblLabel_Tambo2, Left(lblLabel_Tambo) + 40);
  // Runs after rule 5, since shadows sit 40 below the tops set there: a producer title at 765 puts
  // its shadow at 805, one at 375 at 415. The farm word is the only title moved sideways, when the
  // header is filled, so only its shadow needs a new left edge too.
  setTop(lblProductor2, Top(lblProductor) + 40);
  setTop(lblEstablecimiento2, Top(lblEstablecimiento) + 40);
  setTop(lblLabel_Tambo2, Top(lblLabel_Tambo) + 40);

  // 9. Lotting.
  const bool conLoteo = Hay_Tambos && loteo;
  for (const char* nombre : {"Loteo", "ListadoLoteo", "CambiosDeLote"}) Mostrar(nombre, conLoteo);
  if (conLoteo) {
    // The two lotting reports need animals and a recorded last lotting. The "Loteo" command does
    // not need that date, so a first lotting can be done.
    const bool loteado = !vb::IsNull(Rs_Tambos.Value(QStringLiteral("Fecha_Ultimo_Loteo"))) && Hay_Animales;
    Habilitar("ListadoLoteo", loteado);
    Habilitar("CambiosDeLote", loteado);
  }

  // 10. Herd menus and the current animal.
  for (const char* nombre : {"Cargar_Eventos", "Listados", "Loteo", "mnuFichasAnimales"}) Habilitar(nombre, Hay_Animales);
  // Without animals the list, the waiting count and RP_Corriente stay untouched. The "Listados"
  // menu has just been disabled, so its event report needs no state of its own.
  if (!Hay_Animales) return;
  Habilitar("ListadoEventos", Hay_Eventos);
  if (Hay_Tambos) {
    // A remembered animal takes precedence; an empty RP_Corriente stands for the first animal of
    // the list.
    if (!RP_Corriente.isEmpty()) {
      Rs_Animales.FindFirst(QStringLiteral("RP = ?"), {RP_Corriente});
    } else if (Listado_Animales.Columnas() == 0) {
      // The animal list is not built yet: the whole completion runs again.
      if (++esperasListado_ <= kEsperasListadoMaximas) {
        // Starts the wait again and leaves before the current animal is touched. With a limit of
        // 100, the first 100 consecutive runs return here and the next one goes on without
        // choosing an animal.
        Timer_Seleccion->start();
        return;
      }
    } else {
      try {
        // The list is addressed by row and then column, one animal to a column, so column 0 is the
        // first animal.
        Rs_Animales.FindFirst(QStringLiteral("RP = ?"),
                              {Listado_Animales(Tabla_Listado_Animales::kFila_RP, 0)});
      } catch (const vb::RuntimeError&) {
        // The current animal stays as it was.
      }
    }
  }
  if (Listado_Animales.Columnas() > 0) {
    // The list exists now, so a later rebuild gets the full number of waits again.
    esperasListado_ = 0;
    // When the remembered animal is already first, the text is cleared and the next run takes
    // whatever then heads the list. With "15" in column 0 and "15" remembered, RP_Corriente
    // becomes empty.
    if (Listado_Animales(Tabla_Listado_Animales::kFila_RP, 0) == RP_Corriente) RP_Corriente.clear();
  }
}

// "C&opia de seguridad (Backup)": the backup works on closed databases, so
// the main window unloads (closing them) behind the wait box; the backup
// window brings a new one up when it closes.
void frmMenu::Backup_Click() {
  frmMensaje_Espera::Mostrar();
  // Lets the wait box paint before close() keeps the event loop busy.
  QCoreApplication::processEvents();
  close();
  // From here on only functions that do not need this window are called, since it has been closed.
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  frmBackup::Mostrar(0);
}

// ---- The registry lists, shown modally; a farm deleted there reloads the
// shortcuts at the next activation.
void frmMenu::Entidades_Click() {
  frmEntidades ventana(this);
  // Abrir_Modal runs its own event loop and returns only once the window is hidden, closed or
  // destroyed, so a window on the stack lives as long as it shows. Without kModal_Se_Descarga, a
  // window that merely hid itself is then sent a close event so that its close handler runs.
  Abrir_Modal(ventana);
}

void frmMenu::Productores_Click() {
  // Set before the window opens, because a deletion happens while Abrir_Modal is still running.
  // The hook only raises a flag, so the shortcuts are not rebuilt underneath the modal window.
  Registro::Gancho_Actualizar_Accesos_Directos = [this] { Actualizar_Accesos_Directos = true; };
  frmProductores ventana(this);
  Abrir_Modal(ventana);
}

void frmMenu::Personal_Click() {
  frmPersonal ventana(this);
  Abrir_Modal(ventana);
}

void frmMenu::Tablas_Click() {
  frmTablas ventana(false, this);
  Abrir_Modal(ventana);
}

void frmMenu::Tambos_Click() {
  // The same hook as in Productores_Click, so a deletion in either list raises the same flag.
  Registro::Gancho_Actualizar_Accesos_Directos = [this] { Actualizar_Accesos_Directos = true; };
  frmTambos ventana(this);
  Abrir_Modal(ventana);
}

// The lotting window of the current farm, under the whole program's
// hourglass.
void frmMenu::Loteo_Click() {
  frmLoteo ventana;
  Abrir_Modal(ventana, kModal_Puntero_Pantalla);
}

void frmMenu::mnuActualizaciones_Toros_Servicio_Natural_Click() {
  frmTorosServicioNatural ventana(this);
  // The first flag keeps Abrir_Modal from sending a close event to a window that only hid itself;
  // the second leaves the pointer alone.
  Abrir_Modal(ventana, kModal_Se_Descarga | kModal_Sin_Puntero);
}

// ---- The animal list and event entry, loaded afresh and unloaded when closed.
void frmMenu::Animales_Gral_Click() {
  frmAnimales lista(this);
  Abrir_Modal(lista, kModal_Se_Descarga);
}

void frmMenu::Cargar_Eventos_Click() {
  frmCarga_Eventos ventana;
  Abrir_Modal(ventana, kModal_Se_Descarga);
}

// ---- The control list, loaded afresh and unloaded when closed.
void frmMenu::Controles_Gral_Click() {
  frmControles lista(this);
  Abrir_Modal(lista, kModal_Se_Descarga);
}

// The animal card: a new one at every opening, the main window disabled
// while it shows.
void frmMenu::mnuFichasAnimales_Click() {
  frmFichaAnimal ficha;
  // The main window is disabled before the card shows and enabled again after it goes. Its menus
  // take part in this, which is the case Habilitar provides for by disabling the menu widget
  // itself.
  Abrir_Modal(ficha, kModal_Se_Descarga | kModal_Puntero_Pantalla | kModal_Deshabilitar);
}

// ---- Test-day entry; the animals and events are read again afterwards.
void frmMenu::Registrar_Control_Click() {
  {
    frmCarga_Produccion ventana(false, this);
    // Loading runs by hand before anything shows, so that Descargar can be tested first: when it
    // is set, the window is closed without ever appearing. The enclosing block destroys the window
    // before the animals and events are read again.
    ventana.Form_Load();
    if (ventana.Descargar) {
      ventana.close();
    } else {
      Abrir_Modal(ventana, kModal_Se_Descarga);
    }
  }
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  // Puts back both the program's pointer and this window's own cursor, whichever path was taken;
  // on the Descargar path Abrir_Modal did not run to restore anything.
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  unsetCursor();
  activateWindow();
}

// ---- Commands that open the registry windows.

void frmMenu::Preferencias_Click() {
  // Filled by position, so the order here must match the fields of Preferencias_Menu.
  Preferencias_Menu valores{Imagen_Fondo, Imagen_Cambiada, Alinear_Accesos};
  {
    frmPreferencias preferencias(valores, this);
    Abrir_Modal(preferencias);
  }
  // Taken over however the window was left; no result of the dialog is tested.
  // Ajustar_Colores_Encabezado later acts on Imagen_Fondo and Imagen_Cambiada.
  Imagen_Fondo = valores.Imagen_Fondo;
  Imagen_Cambiada = valores.Imagen_Cambiada;
  Alinear_Accesos = valores.Alinear_Accesos;
}

void frmMenu::Configuracion_Click() {
  bool reiniciar = false;
  {
    frmConfiguracion configuracion(this);
    Abrir_Modal(configuracion);
    // Copied out while the window object still exists: Abrir_Modal has ended its display, but the
    // closing brace below destroys it.
    reiniciar = configuracion.uReiniciar;
    // A change of mode raises two flags at once, one for the shortcuts and one for the report
    // menu; nothing is reloaded here.
    if (configuracion.Modo_Cambiado) Actualizar_Accesos_Directos = Cargar_Menú_Listados = true;
  }
  if (!reiniciar) return;
  // Must be set before close(), because the close handler runs inside that call and would not see
  // a flag raised afterwards.
  Reiniciar_Al_Salir = true;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  close();
}

void frmMenu::cmdSeleccionar_Click() {
  {
    // The pop-up entry "Cambiar_Tambo" arrives here too. The block destroys the selection window
    // as soon as Abrir_Modal returns, and no result is read from it.
    frmSeleccionar seleccionar(this);
    Abrir_Modal(seleccionar);
  }
}

// The farm editor's controls, page by page, and the moves of the rows of
// the first page that the country and the working mode call for.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "common/controls/caja_hora.h"
#include "common/controls/command_button.h"
#include "common/controls/focus_check.h"
#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/farm/frmAM_Tambo.h"
#include "corvanel/farm/paginas_parametros.h"

using namespace Medidas_Twips;

namespace {

// Left edge of the fields of the first page, and of their captions.
constexpr double kCampos = 2760;
// Captions run from 120 to 2640 twips and are right-aligned, so their text ends 120 twips short of
// the fields at kCampos. A wider caption or a smaller kCampos would close that gap.
constexpr double kRotulos = 120;
constexpr double kAnchoRotulos = 2520;

}  // namespace

// Builds the heading, the tab control with its six pages and the two buttons under it, entering
// the controls in controles_ by name. Crear_Parametros stays the last of the three page builders:
// it hands controles_ to its own builder and collects the switches at its end, when the check
// boxes and Si/No labels of Crear_Opciones are already registered.
void frmAM_Tambo::Crear_Controles() {
  QLabel* titulo = Encabezado(QStringLiteral("Nuevo ") + MLenguaje::Tambo_Mayuscula(), 240, 60);
  titulo->setObjectName(QStringLiteral("lblTituloSuperior"));
  controles_.insert(titulo->objectName(), titulo);
  SSTab1 = Medidas_Twips::Control<QTabWidget>(this, QStringLiteral("SSTab1"), 120, 540, 10800, 5340);
  // The position of a caption here is the page's index in Contenedor. The builders below and
  // Crear_Parametros use the fixed indices 0 to 5, so a page inserted or moved here means changing
  // those numbers too.
  Contenedor = Paginas(SSTab1, {"&General", "Opc&iones", "A&nálisis", "&Reproducción", "S&ecado / Parto",
                                "C&ontroles"});
  Crear_General(Contenedor[0]);
  Crear_Opciones(Contenedor[1]);
  Crear_Parametros();
  cmdAceptar_ = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("Continu&ar"), 8160, 6000, 1260, 375);
  cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 9600, 6000, 1260, 375);
  controles_.insert(QStringLiteral("cmdAceptar"), cmdAceptar_);
  controles_.insert(QStringLiteral("cmdCancelar"), cmdCancelar_);
  foco_->AddCancelButton(cmdCancelar_);
}

// Places the identification rows from top to bottom, each field followed by its caption. A caption
// sits 60 twips below the top of a combo and 120 below that of a text box, which centres it by
// eye; the postal code's caption is level with its box. Subir_Filas repeats these same offsets, so
// a change here must be made there as well.
void frmAM_Tambo::Crear_General(QWidget* p) {
  // The field must exist before its caption, because it becomes the caption's buddy: that is what
  // makes the & letter of the caption move the focus to the field.
  const auto rotulo = [&](const QString& nombre, const QString& texto, double top, QWidget* campo) {
    QLabel* l = Etiqueta(p, nombre, texto, kRotulos, top, kAnchoRotulos, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l->setBuddy(campo);
    controles_.insert(nombre, l);
    return l;
  };
  // The order matters: setParent moves a widget to (0, 0) of its new parent and hides it, so the
  // placing has to come after it. The widget appears with the page, which is not yet shown while
  // the editor is being built.
  const auto poner = [&](QWidget* w, double top, double ancho, double alto) {
    w->setParent(p);
    Ubicar(w, kCampos, top, ancho, alto);
    controles_.insert(w->objectName(), w);
  };
  txtNumero_ = Caja(QStringLiteral("txtNumero"), 2);
  poner(txtNumero_, 300, 600, 375);
  rotulo(QStringLiteral("Label2"), QStringLiteral("Nú&mero:"), 420, txtNumero_);
  Nombre_ = Combo(QStringLiteral("Nombre"));
  poner(Nombre_, 840, 4200, 315);
  rotulo(QStringLiteral("Label3"), QStringLiteral("Nom&bre del Establecimiento:"), 900, Nombre_);
  Prefijo_ = Caja(QStringLiteral("Prefijo"), 15);
  poner(Prefijo_, 1260, 2000, 375);
  rotulo(QStringLiteral("lblPrefijo"), QStringLiteral("Prefi&jo del Establecimiento:"), 1380, Prefijo_);
  txtDireccion_ = Caja(QStringLiteral("txtDireccion"), 35);
  poner(txtDireccion_, 1740, 4200, 375);
  rotulo(QStringLiteral("lblDireccion"), QStringLiteral("&Dirección:"), 1860, txtDireccion_);
  Provincia_ = Combo(QStringLiteral("Provincia"));
  poner(Provincia_, 2280, 2700, 315);
  rotulo(QStringLiteral("lblProvincia"), QStringLiteral("Pro&vincia:"), 2340, Provincia_);
  Localidad_ = Combo(QStringLiteral("Localidad"));
  poner(Localidad_, 2760, 4200, 315);
  rotulo(QStringLiteral("lblLocalidad"), QStringLiteral("Local&idad:"), 2820, Localidad_);
  Codigo_Postal_ = Caja(QStringLiteral("Codigo_Postal"), 16);
  poner(Codigo_Postal_, 3180, 1200, 375);
  rotulo(QStringLiteral("lblCodigo_postal"), QStringLiteral("Código Po&stal:"), 3180, Codigo_Postal_);
  txtTelefono_ = Caja(QStringLiteral("txtTelefono"), 30);
  poner(txtTelefono_, 3660, 3000, 375);
  rotulo(QStringLiteral("lblTelefono"), QStringLiteral("Te&léfono:"), 3780, txtTelefono_);
  // Created directly on the page, so it does not go through poner and is registered by hand. It
  // has no entries yet; Cargar_Circuitos is its filler.
  auto* circuito = Medidas_Twips::Control<QComboBox>(p, QStringLiteral("Circuito"), kCampos, 4200, 2700, 315);
  controles_.insert(circuito->objectName(), circuito);
  rotulo(QStringLiteral("lblCircuito"), QStringLiteral("Circ&uito:"), 4260, circuito);
  // The combo ends at 2760 + 2700 = 5460 and the button starts at 5520, on the same row.
  // Subir_Filas keeps the two level when the row moves.
  auto* editar = Boton(p, QStringLiteral("Editar_Circuitos"), QStringLiteral("..."), kCampos + 2760, 4200, 420, 315);
  editar->setToolTip(QStringLiteral("Circuitos"));
  controles_.insert(editar->objectName(), editar);

  // Stands to the right of the widest fields, which end at 2760 + 4200 = 6960. Subir_Filas does
  // not list it, so it keeps its place when the rows move up.
  auto* superficie = Medidas_Twips::Control<Corvanelo::Frame>(p, QStringLiteral("fraSuperficie"), 7080, 1740, 3600, 2100);
  controles_.insert(superficie->objectName(), superficie);
  // Adds one area: caption, box below it and unit beside the box. The caption takes Index `indice`
  // and the unit `indice` + 1, so successive calls must step by two (0 and 1, then 2 and 3). These
  // labels share the name Label25 and are not entered in controles_; only the box can be found
  // through Control().
  const auto hectareas = [&](const char* nombre, int indice, const QString& texto, double top, double alto) {
    auto* l = Etiqueta(superficie, QStringLiteral("Label25"), texto, 120, top, 3360, alto);
    l->setProperty("Index", indice);
    l->setWordWrap(true);
    auto* caja = Caja(QString::fromLatin1(nombre), 4);
    caja->setParent(superficie);
    // For the total, 300 + 255 + 30 puts the box at 585 and its unit at 645; for the dairy cows
    // the box comes to 1365 and ends at 1740, inside the frame's 2100.
    Ubicar(caja, 120, top + alto + 30, 700, 375);
    controles_.insert(caja->objectName(), caja);
    l->setBuddy(caja);
    auto* unidad = Etiqueta(superficie, QStringLiteral("Label25"), QStringLiteral("hectáreas"), 900,
                            top + alto + 90, 960, 255);
    unidad->setProperty("Index", indice + 1);
  };
  hectareas("Hectareas_Total", 0, QStringLiteral("&Total:"), 300, 255);
  hectareas("Hectareas_Vac_Lech", 2, QStringLiteral("Destinadas a &Vacas Lecheras:"), 1080, 255);
}

// Builds the management options with four small helpers, each of which creates a control and
// registers it under its name for Opcion, Casilla, Si_No and the like. Each pair of radio buttons
// has a frame of its own, because Qt makes radio buttons exclusive among those with the same
// parent: placed straight on the page, choosing one would clear the choices of the other pairs.
void frmAM_Tambo::Crear_Opciones(QWidget* p) {
  const auto grupo = [&](const char* nombre, const char* texto, double l, double t, double w, double h) {
    auto* f = Medidas_Twips::Control<Corvanelo::Frame>(p, QString::fromLatin1(nombre), l, t, w, h);
    f->setCaption(QString::fromUtf8(texto));
    controles_.insert(f->objectName(), f);
    return f;
  };
  const auto opcion = [&](QWidget* padre, const char* nombre, const QString& texto, double l, double t, double w) {
    auto* o = Control_Con_Texto<QRadioButton>(padre, QString::fromLatin1(nombre), texto, l, t, w, 285);
    controles_.insert(o->objectName(), o);
    return o;
  };
  const auto si_no = [&](QWidget* padre, const char* nombre, const char* texto, double l, double t) {
    auto* k = Medidas_Twips::Control<Corvanelo::KVlabel>(padre, QString::fromLatin1(nombre), l, t, 450, 285);
    k->setCaption(QString::fromLatin1(texto));
    k->setTextAlign(2);
    controles_.insert(k->objectName(), k);
    return k;
  };
  const auto casilla = [&](QWidget* padre, const char* nombre, const QString& texto, double l, double t, double w) {
    auto* c = Control_Con_Texto<QCheckBox>(padre, QString::fromLatin1(nombre), texto, l, t, w, 285);
    controles_.insert(c->objectName(), c);
    return c;
  };

  // The first button of each pair starts checked, so the group has a choice from the beginning;
  // after that a click can only move the choice, not clear it.
  auto* llevar = grupo("Frame_LLevar", "Se realiza", 120, 120, 4320, 1020);
  opcion(llevar, "Produccion_Reproduccion", QStringLiteral("Diruvar erezido &y reproducción"), 240, 300, 3900)
      ->setChecked(true);
  opcion(llevar, "Reproduccion", QStringLiteral("Solo repro&ducción"), 240, 630, 3900);

  auto* inseminacion = grupo("fraInseminacion", "Servicios", 120, 1260, 4320, 1020);
  opcion(inseminacion, "optInseminacionArtificial", QStringLiteral("Inseminación artificial"), 240, 300, 3900)
      ->setChecked(true);
  opcion(inseminacion, "optServicioNatural", QStringLiteral("Servicio natural"), 240, 630, 3900);

  auto* borrador = grupo("fraBorrador", "Borrador", 4800, 120, 5400, 1380);
  auto* ordenado = Etiqueta(borrador, QStringLiteral("lblLabels"), QStringLiteral("Ordenado por:"), 120, 330, 1260, 255);
  ordenado->setProperty("Index", 20);
  opcion(borrador, "optBorradorPorRp", QStringLiteral("R&p"), 1440, 300, 900)->setChecked(true);
  opcion(borrador, "optBorradorPorNombre", QStringLiteral("No&mbre"), 2460, 300, 1200);
  casilla(borrador, "chkVacasSecasBorrador", QStringLiteral("Imprimir vacas secas en borrador"), 120, 780, 3900)
      ->setChecked(true);
  // Si/No labels are 450 wide and set 480 apart, here 4140 to 4590 and then 4620. Their names do
  // not follow one pattern: this pair swaps chk for lbl and adds the ending, while Stock_Semen_Si
  // and Stock_Semen_No replace the SiNo ending of their box.
  si_no(borrador, "lblVacasSecasBorrador_Si", "Si", 4140, 780);
  si_no(borrador, "lblVacasSecasBorrador_No", "No", 4620, 780);

  auto* stock = grupo("fraStockSemen", "Stock de semen", 4800, 1620, 5400, 1380);
  // The only check box of this page that starts unchecked.
  casilla(stock, "Stock_Semen_SiNo", QStringLiteral("LLeva &Stock de Semen"), 120, 330, 3900);
  si_no(stock, "Stock_Semen_Si", "Si", 4140, 330);
  si_no(stock, "Stock_Semen_No", "No", 4620, 330);
  auto* termo = Medidas_Twips::Control<QComboBox>(stock, QStringLiteral("Termo"), 1080, 840, 2520, 315);
  controles_.insert(termo->objectName(), termo);
  // Both labels have the object name lblTermo, so they are registered with the index in the key.
  // Under the bare object name the second insert would replace the first in the hash.
  for (int i = 0; i < 2; ++i) {
    auto* l = Etiqueta(stock, QStringLiteral("lblTermo"), QStringLiteral("&Termo:"), 120, 900, 900, 255);
    l->setProperty("Index", i);
    l->setBuddy(termo);
    controles_.insert(QStringLiteral("lblTermo(%1)").arg(i), l);
  }
  // The twin: 15 twips right of and below, in the highlight colour.
  QLabel* gemelo = Rotulo(QStringLiteral("lblTermo(1)"));
  // geometry() and setGeometry work in pixels, not twips, so the shift is 1: at 96 dots per inch a
  // pixel is 1440 / 96 = 15 twips.
  gemelo->setGeometry(Rotulo(QStringLiteral("lblTermo(0)"))->geometry().translated(1, 1));
  QPalette paleta = gemelo->palette();
  paleta.setColor(QPalette::WindowText, paleta.color(QPalette::Light));
  gemelo->setPalette(paleta);
  // The twin was created after lblTermo(0) and would be painted over it; lowering it leaves only
  // its shifted edge visible behind the normal text.
  gemelo->lower();
  auto* editar = Boton(stock, QStringLiteral("Editar_Termos"), QStringLiteral("..."), 3720, 840, 420, 315);
  editar->setToolTip(QStringLiteral("Termos"));
  controles_.insert(editar->objectName(), editar);

  casilla(p, "chkRealiza_Loteo_SiNo", QStringLiteral("Trabajar con &loteo"), 240, 2580, 3000)->setChecked(true);
  si_no(p, "lblRealiza_Loteo_Si", "Si", 3300, 2580);
  si_no(p, "lblRealiza_Loteo_No", "No", 3780, 2580);
}

// Builds pages 2 to 5 with a shared builder, which is given the focus checker, the control table
// and a maker of rules for numeric fields. Its Fila returns caption, field and unit, in that
// order; the sinUso names stand for parts not needed here.
void frmAM_Tambo::Crear_Parametros() {
  interruptores::Paginas_Parametros b(
      this, foco_, controles_, [](const parametros_tambo::Campo_Numerico& n) -> controls::FocusCheck::Rule {
        // The rule is kept and run after this call has returned, so it holds its own copy of the
        // field description instead of the reference. Control_Oficial_Tambo is not captured: it is
        // evaluated each time a text is checked, not when the page is built.
        const parametros_tambo::Campo_Numerico campo = n;
        return [campo](const QString& texto) {
          return parametros_tambo::Mensaje_Campo_Tambo(campo, parametros_tambo::Valor_Numerico(texto),
                                                       Control_Oficial_Tambo);
        };
      });
  // For captions that must be found later by number, as lblLabels(n). The numbers are shared by
  // all the pages built here, so a new one must not repeat one already used, including those
  // passed directly to Fila and Gemelo.
  const auto etiqueta = [&](QWidget* padre, int indice, const QString& texto, double l, double t, double w) {
    return b.Rotulo(padre, QStringLiteral("lblLabels(%1)").arg(indice), texto, l, t, w);
  };

  // Page 2: analyses (the sample lists are filled at load).
  b.Pagina_Analisis(Contenedor[2], "Frame9", 4680, 2100, 2280, {});

  // Page 3: reproduction.
  QWidget* p3 = Contenedor[3];
  auto* puerperio = b.Grupo(p3, "Frame2", "Examen del Puerperio", 120, 120, 4320, 1020);
  b.Casilla(puerperio, "Exa_Puerp_SiNo", QStringLiteral("&Hacer Examen de Puerperio"), 120, 300, 2880);
  b.Si_No(puerperio, "Exa_Puerp_Si", "Si", 3120, 300);
  b.Si_No(puerperio, "Exa_Puerp_No", "No", 3600, 300);
  auto [sinUso1, puerp, lblParida] = b.Fila(puerperio, QString(), QStringLiteral("a"), "Exa_Puerp_Vacas", 660, 480,
                                             420, QStringLiteral("lblLabels(3)"), QStringLiteral("días de parida (mínimo)"));
  // The captions given a twin here and further down all stand in a group with a _SiNo check box,
  // as lblTermo does on the options page.
  b.Gemelo(lblParida, QStringLiteral("lblLabels(52)"));
  auto* ciclo = b.Grupo(p3, "Frame5", "Regularidad del Ciclo Estral", 4560, 120, 4440, 1020);
  // One pass per limit, side by side: the minimum has its caption at 120, field at 1020 and unit
  // at 1530; the maximum has them at 2280, 3180 and 3690, ending at 4290 within the 4440 of the
  // frame. The texts are plain char literals with accents, so they need fromUtf8; fromLatin1 would
  // garble them.
  for (auto [texto, nombre, l] : {std::tuple{"Míni&mo:", "Minimo_Ciclo_Estral", 120.0},
                                  std::tuple{"Má&ximo:", "Maximo_Ciclo_Estral", 2280.0}}) {
    QLabel* a = b.Rotulo(ciclo, QString(), QString::fromUtf8(texto), l, 420, 840);
    b.Campo(ciclo, nombre, l + 900, 420, 420, a);
    b.Rotulo(ciclo, QString(), QStringLiteral("días"), l + 1410, 420, 600);
  }
  b.Fila(p3, QString(), QStringLiteral("&Primer celo visible posparto (máximo aceptado):"), "Celo_Posparto", 1260, 4560,
         420, QString(), QStringLiteral("días"));
  auto [lblPev, librado, lblDelParto] =
      b.Fila(p3, QString(), QStringLiteral("Se l&ibrará a servicio pasados (PEV):"), "Librado_Servicio", 1620, 4560,
             480, QString(), QStringLiteral("días del parto"));
  lblPev->setToolTip(QStringLiteral("Período de espera voluntario"));
  librado->setToolTip(QStringLiteral("días del período de espera voluntario"));
  b.Fila(p3, QString(), QStringLiteral("Diagnó&stico de gestación con"), "No_Retorno_Servicio", 1980, 4560, 480,
         QString(), QStringLiteral("días de no retorno a servicio"));
  auto* preservicio = b.Grupo(p3, "Frame3", "Examen Preservicio Vaquillonas", 120, 2400, 4320, 1020);
  b.Casilla(preservicio, "Exa_Preserv_Vaq_SiNo", QString(), 120, 300, 300);
  b.Si_No(preservicio, "Exa_Preserv_Vaq_Si", "Si", 540, 300);
  b.Si_No(preservicio, "Exa_Preserv_Vaq_No", "No", 1020, 300);
  auto [lblEncima, edad, lblMeses] =
      b.Fila(preservicio, QStringLiteral("lblLabels(21)"), QStringLiteral("Por enc&ima de:"), "Exa_Preserv_Vaq_Edad",
             660, 1440, 600, QStringLiteral("lblLabels(22)"), QStringLiteral("meses de edad"));
  b.Gemelo(lblEncima, QStringLiteral("lblLabels(43)"));
  b.Gemelo(lblMeses, QStringLiteral("lblLabels(42)"));
  auto [lblAbiertos, abiertos, sinUso2] =
      b.Fila(p3, QString(), QStringLiteral("Examen por días a&biertos a"), "txtDiasAbiertos", 3540, 4560, 480, QString(),
             QStringLiteral("días"));
  lblAbiertos->setToolTip(QStringLiteral("son las vacas que van a ir a tacto por días abiertos"));
  abiertos->setToolTip(QStringLiteral("días abiertos a partir de los cuales una vaca va a tacto"));
  b.Fila(p3, QString(), QStringLiteral("Examen &vacías normales con"), "txtDiasNoCeloVN", 3900, 4560, 480, QString(),
         QStringLiteral("días de no entrar en celo"));
  b.Fila(p3, QString(), QStringLiteral("Se consi&derará repetidora una vaca con:"), "Vaca_Repetidora", 4260, 4560, 420,
         QString(), QStringLiteral("servicios o más"));

  // Page 4: drying off and calving.
  QWidget* p4 = Contenedor[4];
  auto* prenadas = b.Grupo(p4, "Frame7", "Secado de Vacas Preñadas", 120, 60, 8880, 1260);
  QLabel* prenez = etiqueta(prenadas, 10, QStringLiteral("&Por preñez:"), 240, 495, 2340);
  b.Campo(prenadas, "Secado_Prenez", 2640, 480, 540, prenez);
  etiqueta(prenadas, 34, QStringLiteral("días antes de la fecha probable del parto"), 3240, 420, 4800);
  QLabel* produccion = etiqueta(prenadas, 11, QStringLiteral("Por producción in&ferior a:"), 240, 840, 2340);
  b.Campo(prenadas, "Secado_Produccion_Prenada", 2640, 840, 660, produccion);
  etiqueta(prenadas, 35, QStringLiteral("litros"), 3390, 840, 1200);
  // Of the two conditions for empty cows only the days of lactation have a Si/No switch. The
  // production limit has none, nor do the two limits for pregnant cows above.
  auto* vacias = b.Grupo(p4, "Frame8", "Secado de Vacas Vacías", 120, 1380, 8880, 1620);
  QLabel* vaciasProd = etiqueta(vacias, 32, QStringLiteral("Por prod&ucción inferior a:"), 240, 300, 2340);
  b.Campo(vacias, "Secado_Vacias_Prod", 2640, 300, 660, vaciasProd);
  etiqueta(vacias, 37, QStringLiteral("litros"), 3390, 300, 1200);
  auto* linea = Medidas_Twips::Control<QFrame>(vacias, QStringLiteral("Line1"), 120, 690, 8640, 30);
  linea->setFrameShape(QFrame::HLine);
  linea->setFrameShadow(QFrame::Sunken);
  controles_.insert(linea->objectName(), linea);
  QLabel* nota = etiqueta(vacias, 19,
                          QStringLiteral("&Si la casilla está activa, con cualquiera de las dos condiciones que se "
                                         "cumpla se indicará el secado"),
                          240, 720, 8400);
  b.Si_No(vacias, "Secado_Vacias_Dias_Si", "Si", 180, 1080);
  b.Si_No(vacias, "Secado_Vacias_Dias_No", "No", 525, 1080);
  // These two stand only 345 apart instead of the usual 480, so they are narrowed: the first ends
  // at 510, the second runs from 525 to 855, clear of the check box at 960.
  for (const char* n : {"Secado_Vacias_Dias_Si", "Secado_Vacias_Dias_No"}) setWidth(Si_No(QString::fromLatin1(n)), 330);
  QCheckBox* vaciasDias = b.Casilla(vacias, "Secado_Vacias_Dias_SiNo", QString(), 960, 1080, 300);
  vaciasDias->setToolTip(QStringLiteral("Secar o no vacas vacías por días de lactancia"));
  // The check box has no text of its own, so the note above it carries the & letter. The link is
  // made here because the box did not exist when the note was created.
  nota->setBuddy(vaciasDias);
  // The last argument moves the caption to 1440, past the check box that ends at 1260 on the same
  // row.
  auto [lblConMas, dias, lblLactancia] =
      b.Fila(vacias, QStringLiteral("lblLabels(31)"), QStringLiteral("Con más &de:"), "Secado_Vacias_Dias", 1080, 2640,
             540, QStringLiteral("lblLabels(36)"), QStringLiteral("días de lactancia"), 1440);
  b.Gemelo(lblConMas, QStringLiteral("lblLabels(49)"));
  b.Gemelo(lblLactancia, QStringLiteral("lblLabels(47)"));
  auto* gestacion = b.Grupo(p4, "Frame6", "Período Normal de Gestación", 120, 3060, 3600, 1020);
  for (auto [texto, nombre, t] :
       {std::tuple{"Mín&imo:", "Minimo_Gestacion", 300.0}, std::tuple{"Má&ximo:", "Maximo_Gestacion", 660.0}}) {
    QLabel* a = b.Rotulo(gestacion, QString(), QString::fromUtf8(texto), 240, t, 1200);
    b.Campo(gestacion, nombre, 1500, t, 540, a);
    b.Rotulo(gestacion, QString(), QStringLiteral("días"), 2130, t, 900);
  }
  QLabel* meses = b.Rotulo(p4, QString(),
                           QStringLiteral("Cantidad de meses hacia adelante a mostrar en el listado de vacas a parir "
                                          "(predeterminado es 3):"),
                           3960, 3060, 4080);
  // The text is too long for one line of 4080 twips, so it needs both the wrapping and the extra
  // height; with only one of them it would be cut off.
  meses->setWordWrap(true);
  setHeight(meses, 720);
  b.Lista(p4, "cmbMesesListadoVAP", 8160, 3180, 780, {QStringLiteral("3"), QStringLiteral("7")}, meses);
  b.Fila(p4, QString(), QStringLiteral("A&viso del parto:"), "Aviso_Parto", 4260, 1800, 420, QString(),
         QStringLiteral("días antes de la fecha probable del parto"), 240);

  // Page 5: milkings and control.
  QWidget* p5 = Contenedor[5];
  // Caption first, since the list is created with it. The list is returned so that a caller can
  // place it in the tab order, as is done for Inspector.
  const auto fila_lista = [&](const char* nombre, const QString& texto, double t, double w, const QStringList& e) {
    QLabel* l = b.Rotulo(p5, QString(), texto, 240, t, 2760);
    return b.Lista(p5, nombre, 3060, t, w, e, l);
  };
  fila_lista("Tipo_Ordene", QStringLiteral("&Tipo de Ordeñe:"), 240, 2700, parametros_tambo::Tipos_Ordene());
  // The highest choice matches the three time boxes below. A fourth milking would also need
  // another box, a larger horas_ array and room before the Inspector row.
  fila_lista("N_Ordenes", QStringLiteral("Nú&mero de Ordeñes Diarios:"), 660, 780,
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  fila_lista("Tipo_Control", QStringLiteral("Tipo &de Control:"), 1080, 2700, parametros_tambo::Tipos_Control());
  const char* horas[][2] = {{"Hora1_Ordene", "&Hora Primer Ordeñe:"},
                            {"Hora2_Ordene", "&Hora Segundo Ordeñe:"},
                            {"Hora3_Ordene", "&Hora Tercer Ordeñe:"}};
  // Rows fall at 1500, 1920 and 2340, with captions lblLabels(5) to lblLabels(7); the next step of
  // 420 is the Inspector row at 2760. The position in horas_ is the index that Hora(i) takes, so
  // the order of the table must stay that of the milkings.
  for (int i = 0; i < 3; ++i) {
    const double t = 1500 + i * 420;
    QLabel* l = etiqueta(p5, 5 + i, QString::fromUtf8(horas[i][1]), 240, t, 2760);
    horas_[i] = Medidas_Twips::Control<controls::Caja_Hora>(p5, QString::fromLatin1(horas[i][0]), 3060, t, 780, 315);
    controles_.insert(horas_[i]->objectName(), horas_[i]);
    l->setBuddy(horas_[i]);
    // The time boxes are not created through the builder, so each is handed to the focus checker
    // here.
    foco_->Watch(horas_[i]);
  }
  QComboBox* inspector = fila_lista("Inspector", QStringLiteral("&Inspector:"), 2760, 3600, {});
  auto* editar = Boton(p5, QStringLiteral("Editar_Inspectores"), QStringLiteral("..."), 6720, 2760, 420, 315);
  editar->setToolTip(QStringLiteral("Inspectores"));
  controles_.insert(editar->objectName(), editar);
  // Makes Tab go from the list straight to its edit button.
  setTabOrder(inspector, editar);
  b.Fila(p5, QString(), QStringLiteral("Período &Visita:"), "Periodicidad_Visita", 3180, 3060, 420, QString(),
         QStringLiteral("días"), 240);

  // Has to come after all the pages are built, so that the controls of every switch already exist.
  interruptores_ = b.Interruptores(this);
}

// Closes the gap of the prefix row. Prefijo itself is neither moved nor hidden here, so the
// address lands on its place at 1260 and the caller has to hide the prefix. Run it once only: a
// second pass would leave the address where it is and put the province on top of it.
void frmAM_Tambo::Subir_Filas() {
  // Each row below the prefix takes the place of the row above it.
  const struct {
    const char* control;
    const char* ancla;
    double desplazamiento;
  } movimientos[] = {
      {"Circuito", "txtTelefono", 0},      {"Editar_Circuitos", "Circuito", 0}, {"lblCircuito", "Circuito", 60},
      {"txtTelefono", "Codigo_Postal", 0}, {"lblTelefono", "txtTelefono", 120}, {"Codigo_Postal", "Localidad", 0},
      {"lblCodigo_postal", "Codigo_Postal", 0}, {"Localidad", "Provincia", 0}, {"lblLocalidad", "Localidad", 60},
      {"Provincia", "txtDireccion", 0},    {"lblProvincia", "Provincia", 60},   {"txtDireccion", "Prefijo", 0},
      {"lblDireccion", "txtDireccion", 120},
  };
  // The table runs from the bottom row up, so each field reads its anchor's top before the anchor
  // moves, and each caption follows its own field after the move. Circuito goes from 4200 to the
  // telephone's 3660, then the telephone to 3180, the postal code to 2760, the locality to 2280,
  // the province to 1740 and the address to 1260. Top-down, the rows would pile up at 1260. The
  // names must match the keys of controles_, since Control() gives null for an unknown one.
  for (const auto& m : movimientos)
    setTop(Control(QString::fromLatin1(m.control)), Top(Control(QString::fromLatin1(m.ancla))) + m.desplazamiento);
}

// Puts the locality in the province's row and hides the province, postal code and telephone;
// Circuito keeps its place. It reads the current positions, so when both moves apply Subir_Filas
// must come first: the locality then lands at 1740. In the other order it would stay at 2280, a
// row below the place the province has left.
void frmAM_Tambo::Modo_Un_Tambo() {
  setTop(Rotulo(QStringLiteral("lblLocalidad")), Top(Rotulo(QStringLiteral("lblProvincia"))));
  setTop(Localidad_, Top(Provincia_));
  // An explicit hide lasts when the page is shown later. The controls remain in controles_, so
  // Campo and Lista still find them and their contents can still be read.
  for (const char* n : {"lblProvincia", "Provincia", "Codigo_Postal", "lblCodigo_postal", "lblTelefono", "txtTelefono"})
    Control(QString::fromLatin1(n))->hide();
}

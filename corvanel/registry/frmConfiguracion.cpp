/*
 * Reads, shows and stores the program's general settings. They live in three places: rows of
 * Valores_Configuracion, entries of the settings store, and session globals such as Idioma_Actual
 * and Usar_Programa_Para. The window loads its boxes in Leer_Configuracion, and its handlers keep
 * dependent boxes in step. On accept the boxes are packed into an Eleccion for Guardar, which
 * writes the rows in one transaction and touches the country, language and mode globals only after
 * that has succeeded. Control_Lechero_Oficial is the exception, as it follows its check box while
 * the window is open.
 */
#include "corvanel/registry/frmConfiguracion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidgetItem>  // listas.h declares a meta-type of it

#include "common/controls/command_button.h"
#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "common/dao/recordset.h"
#include "common/dao/transaction.h"
#include "common/platform/safe_number.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "common/util/listas.h"
#include "common/util/rutinas.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"
#include "corvanel/datafolder/frmPersonalizacion_Aviso_Backup.h"
#include "common/controls/interruptor_si_no.h"
#include "corvanel/registry/frmCircuitos.h"
#include "corvanel/shared/aperturas.h"

using namespace Medidas_Twips;

namespace {

// A section of the settings store. The three names below are instead contents of the Nombre_Valor
// column, and one that matches no row makes Buscar raise.
const QString kAvisoBackup = QStringLiteral("Aviso_Backup");
const QString kCircuitos = QStringLiteral("Circuitos Si/No");
const QString kModo = QStringLiteral("Usar Programa Para");
const QString kOficial = QStringLiteral("Diruvar Erezido Oficial Si/No");

// Positions the settings rows on the named row; 3167 when there is none.
void Buscar(dao::Recordset& rs, const QString& nombre) {
  // FindFirst tells of a miss only through NoMatch. Without the test the caller would go on to
  // read or edit a row other than the one it named.
  rs.FindFirst(QStringLiteral("Nombre_Valor = ?"), {nombre});
  if (rs.NoMatch()) vb::Raise(vb::err::RecordDeleted);
}

// Reads whichever row is current, so a Buscar for the wanted name has to come first.
QString Valor(const dao::Recordset& rs) { return CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("Valor"))); }

// Works on the current row, like Valor. Edit opens the row for change and nothing is stored until
// Update.
void Escribir(dao::Recordset& rs, const QString& valor) {
  rs.Edit();
  rs.SetValue(QStringLiteral("Valor"), valor);
  rs.Update();
}

// The stored form of a flag. Readers take its numeric value or compare it with "1", so it has to
// remain a bare digit.
QString Uno_Cero(bool valor) { return valor ? QStringLiteral("1") : QStringLiteral("0"); }

// A small flag picture for the language frame.
QPixmap Bandera(const QString& pais) {
  // A new QPixmap has undefined pixels, so each branch below must paint the whole 36 by 24 area.
  QPixmap p(36, 24);
  QPainter g(&p);
  if (pais == QLatin1String("AR")) {
    g.fillRect(0, 0, 36, 24, QColor(116, 172, 223));
    g.fillRect(0, 8, 36, 8, Qt::white);
    g.setBrush(QColor(246, 180, 14));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPoint(18, 12), 3, 3);
  } else if (pais == QLatin1String("US")) {
    // The stripes start at rows 0, 3, 6, 10, 13, 17 and 20. Each is 24 / 7 + 1 = 4 pixels high, so
    // the integer division leaves no gap and the last one ends on row 23.
    for (int i = 0; i < 7; ++i) g.fillRect(0, i * 24 / 7, 36, 24 / 7 + 1, i % 2 ? Qt::white : QColor(178, 34, 52));
    g.fillRect(0, 0, 16, 13, QColor(60, 59, 110));
  } else {
    // Any code other than AR and US ends up here, not just BR.
    g.fillRect(0, 0, 36, 24, QColor(0, 156, 59));
    g.setBrush(QColor(255, 223, 0));
    g.setPen(Qt::NoPen);
    g.drawPolygon(QPolygon({QPoint(18, 3), QPoint(33, 12), QPoint(18, 21), QPoint(3, 12)}));
    g.setBrush(QColor(0, 39, 118));
    g.drawEllipse(QPoint(18, 12), 5, 5);
  }
  g.setPen(Qt::darkGray);
  // The brush left by the drawing above would otherwise fill the border rectangle and cover the
  // flag.
  g.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel beyond its given size, so 35 by 23 lands on the last
  // column and row.
  g.drawRect(0, 0, 35, 23);
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading and save

namespace configuracion_general {

// Both texts are read in one attempt, and a repeated attempt overwrites them. When Con_Reintentos
// gives up the result is nullopt, so a half-read pair never reaches the caller. The official flag
// is not read here; the window takes it from Control_Lechero_Oficial.
std::optional<Valores_Guardados> Leer() {
  Valores_Guardados valores;
  const bool leido = Con_Reintentos([&] {
    dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT * from Valores_Configuracion"));
    Buscar(rs, kCircuitos);
    valores.Circuitos = Valor(rs);
    Buscar(rs, kModo);
    valores.Modo = Valor(rs);
    rs.Close();
  });
  if (!leido) return std::nullopt;
  return valores;
}

// Stores the choice and reports whether it was saved and whether the mode differs from the stored
// one. An empty oficialEntidad means there is no entity flag to follow, and then the ticked one
// stands. When Guardado is false the settings store and the globals are as they were.
Resultado Guardar(const Eleccion& e, std::optional<bool> oficialEntidad) {
  Resultado r;
  // Declared outside the retried block, so a second attempt does not show the message again.
  bool mensajeMostrado = false;
  bool oficialFinal = e.Oficial;
  // Builds one log text; for circuits going from 0 to 1 it gives "Conf. de circuitos, antes = 0,
  // ahora = 1".
  const auto registro = [](const QString& texto, const QString& antes, const QString& ahora) {
    return texto + antes + QStringLiteral(", ahora = ") + ahora;
  };
  r.Guardado = Con_Reintentos([&] {
    // Started afresh on each attempt, otherwise a retry would log the lines of the failed one a
    // second time.
    QStringList registros;
    // An earlier attempt may have replaced this with the entity's flag, so it goes back to the
    // ticked value.
    oficialFinal = e.Oficial;
    dao::RunInTransaction(Base_Datos, [&] {
      dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT * from Valores_Configuracion"));
      Buscar(rs, kCircuitos);
      QString antes = Valor(rs);
      // The comparison is numeric, so only a change of value is logged. The row is written either
      // way.
      if (vb::ReadVal(antes).value != (e.Circuitos ? 1 : 0))
        registros << registro(QStringLiteral("Conf. de circuitos, antes = "), antes, Uno_Cero(e.Circuitos));
      Escribir(rs, Uno_Cero(e.Circuitos));

      // Language, country and measuring system have no row here. They are compared with the
      // session globals, which must therefore keep their old values until the transaction is over.
      if (e.Idioma != Idioma_Actual)
        registros << registro(QStringLiteral("Conf. de Idioma; antes = "), QString::number(Idioma_Actual),
                              QString::number(e.Idioma));
      if (e.Pais != Codigo_Pais)
        registros << registro(QStringLiteral("Conf. de País; antes = "), QString::number(Codigo_Pais),
                              QString::number(e.Pais));
      if (e.Sistema_Medida != Sistema_Medida_Actual)
        registros << registro(QStringLiteral("Conf. de Sistema de Medida; antes = "),
                              QString::number(Sistema_Medida_Actual), QString::number(e.Sistema_Medida));

      Buscar(rs, kModo);
      // The result compares the new mode with the stored row, while the log line below compares it
      // with the session's Usar_Programa_Para. The two tests can differ when the row and the
      // global do.
      r.Modo_Cambiado = vb::ReadVal(Valor(rs)).value != e.Modo;
      Escribir(rs, QString::number(e.Modo));
      if (Usar_Programa_Para != e.Modo)
        registros << registro(QStringLiteral("Conf. de 'Trabajar con'; antes = "),
                              QString::number(Usar_Programa_Para), QString::number(e.Modo));

      const QString textoOficial = QStringLiteral("Conf. de 'Control Oficial' (General); antes = ");
      Buscar(rs, kOficial);
      antes = Valor(rs);
      if (vb::ReadVal(antes).value != (e.Oficial ? 1 : 0)) registros << registro(textoOficial, antes, Uno_Cero(e.Oficial));
      Escribir(rs, Uno_Cero(e.Oficial));

      // In the modes of one entity or less, the general flag follows the
      // current entity's.
      if (e.Modo > 1 && oficialEntidad && *oficialEntidad != e.Oficial) {
        // Tells the user where the flag can be changed, since the ticked value is about to be
        // replaced by the entity's.
        if (!mensajeMostrado) {
          vb::MsgBox(QStringLiteral("Si desea cambiar la condición de oficial o no de la entidad, deberá seleccionar "
                                    "trabajar con 'varias entidades', 'se realiza diruvar erezido oficial(Si)', y "
                                    "luego ir a 'Entidades', 'Modificar Datos' y cambiarla desde allí"),
                     vb::vbInformation);
          mensajeMostrado = true;
        }
        // The row now holds the value written just above. With a stored 0, a ticked box and an
        // entity that is not official, the log gets 0 to 1 and then 1 to 0, and the row ends at 0.
        Buscar(rs, kOficial);
        antes = Valor(rs);
        if (vb::ReadVal(antes).value != (*oficialEntidad ? 1 : 0))
          registros << registro(textoOficial, antes, Uno_Cero(*oficialEntidad));
        Escribir(rs, Uno_Cero(*oficialEntidad));
        // Carried out of the transaction so that the global set at the end agrees with the row.
        oficialFinal = *oficialEntidad;
      }
      rs.Close();

      // Added on every save, so one that changes no value still leaves an entry. Each text becomes
      // an operation of its own.
      registros << QStringLiteral("Modif. de Configuración General");
      for (const QString& texto : registros) {
        COperacion operacion;
        operacion.Cod_Oper = Cod_Operacion::Modificacion_Configuracion;
        operacion.Desc_Oper = texto;
        CL_Rutinas::Registrar_Operacion(operacion);
      }
    });
  });
  if (!r.Guardado) return r;

  // Reached only when the rows are stored; the settings store is not part of the transaction and
  // could not be rolled back with it.
  vb::SaveSetting(Claves_Registro::kInternacional, QStringLiteral("Idioma"), QString::number(e.Idioma));
  vb::SaveSetting(Claves_Registro::kInternacional, Claves_Registro::kPais, QString::number(e.Pais));
  vb::SaveSetting(Claves_Registro::kInternacional, QStringLiteral("Sistema_Medida"),
                  QString::number(e.Sistema_Medida));
  Idioma_Actual = e.Idioma;
  if (e.Pais != Codigo_Pais) {
    // Set before Configurar_Pais is called, and only for a real change of country.
    Codigo_Pais = e.Pais;
    CL_Rutinas::Configurar_Pais();
  }
  Sistema_Medida_Actual = e.Sistema_Medida;
  Usar_Programa_Para = e.Modo;
  // This is the flag that was finally stored, which may be the entity's instead of e.Oficial.
  Control_Lechero_Oficial = oficialFinal;
  return r;
}

}  // namespace configuracion_general

// ---------------------------------------------------------------------------
// Window

frmConfiguracion::frmConfiguracion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmConfiguracion"));
  setWindowTitle(QStringLiteral("CONFIGURACIÓN"));
  Crear_Controles();

  // Load.
  cmdRed->setVisible(Funciones::EsWin2000OMas());
  // Replaces the fixed captions given in Crear_Controles with the word MLenguaje supplies for the
  // farms.
  SSTab1->setTabText(1, QStringLiteral("&Manejo de ") + MLenguaje::Tambos_Mayuscula());
  Un_Tambo->setText(QStringLiteral("Un &") + MLenguaje::Tambo_Minuscula());
  cmdConf_Tambos->setCaption(QStringLiteral("Con&figuración por defecto de ") + MLenguaje::Tambos_Mayuscula());
  Rutinas::Centrar_Formulario(this);
  // Kept before Leer_Configuracion runs, because ticking the official box there already writes
  // Control_Lechero_Oficial.
  oficialAlAbrir_ = Control_Lechero_Oficial;
  idiomaAlAbrir_ = Idioma_Actual;
  Cargar_Impresoras();
  // The list has to be filled by now: ticking the box looks up the default printer in it and, if
  // found, locks the list on it.
  if (Usar_Impresora_Predeterminada) chkImpresoraDefecto->setChecked(true);
  Leer_Configuracion();
  // Makes changeEvent show the first tab once, when the window first becomes active.
  primeraActivacion_ = true;
}

frmConfiguracion::~frmConfiguracion() = default;

// Builds the four pages and connects the signals last, so the defaults ticked on the way run no
// handler. Those defaults are what remains on screen when the stored rows cannot be read.
void frmConfiguracion::Crear_Controles() {
  Tamano(this, 8160, 4800);
  SSTab1 = Control<QTabWidget>(this, "SSTab1", 120, 120, 7920, 3960);
  // The order of the pages is relied on elsewhere: Modo_Click hides page 1, and cmdAceptar_Click
  // jumps to page 3 for the country and language.
  Contenedor = Paginas(SSTab1, {"&General", "&Manejo de Tambos", "&Backup", "&Internacional"});
  const auto opcion = [](QWidget* padre, const char* nombre, const char* texto, double l, double t, double w) {
    return Control_Con_Texto<QRadioButton>(padre, nombre, QString::fromUtf8(texto), l, t, w, 285);
  };
  const auto casilla = [](QWidget* padre, const char* nombre, const char* texto, double l, double t, double w) {
    return Control_Con_Texto<QCheckBox>(padre, nombre, QString::fromUtf8(texto), l, t, w, 285);
  };
  const auto si_no = [](QWidget* padre, const char* nombre, const char* texto, double l, double t) {
    auto* k = Control<Corvanelo::KVlabel>(padre, nombre, l, t, 450, 285);
    k->setCaption(QString::fromUtf8(texto));
    k->setTextAlign(2);
    return k;
  };

  // Tab 0: General.
  QWidget* c0 = Contenedor[0];
  Frame_Trabajar_Con = Control<Corvanelo::Frame>(c0, "Frame_Trabajar_Con", 120, 120, 2520, 1860);
  Frame_Trabajar_Con->setCaption(QStringLiteral("Trabajar con"));
  Varias_Entidades = opcion(Frame_Trabajar_Con, "Varias_Entidades", "&Varias entidades", 240, 360, 2160);
  Una_Entidad = opcion(Frame_Trabajar_Con, "Una_Entidad", "Una &entidad", 240, 720, 2160);
  Un_Productor = opcion(Frame_Trabajar_Con, "Un_Productor", "Un &productor", 240, 1080, 2160);
  Un_Tambo = opcion(Frame_Trabajar_Con, "Un_Tambo", "Un &tambo", 240, 1440, 2160);
  Varias_Entidades->setChecked(true);
  fraImpresora = Control<Corvanelo::Frame>(c0, "fraImpresora", 2760, 120, 4920, 1860);
  fraImpresora->setCaption(QStringLiteral("Impre&sora"));
  cmbImpresora = Control<QComboBox>(fraImpresora, "cmbImpresora", 180, 420, 4560, 315);
  chkImpresoraDefecto =
      casilla(fraImpresora, "chkImpresoraDefecto", "Usar la &impresora predetermida de Windows", 180, 1080, 4620);
  cmdRed = Boton(c0, "cmdRed", QStringLiteral("Con&figurar uso en red..."), 120, 2160, 2520, 375);
  lblPathBase = Control_Con_Texto<QLabel>(c0, "lblPathBase", QStringLiteral("Ubicación de los datos:"), 120, 2700, 3000, 255);
  txtPathBase = Control<QLineEdit>(c0, "txtPathBase", 120, 2970, 7020, 315);
  txtPathBase->setReadOnly(true);
  cmdCambiarPathBase = Boton(c0, "cmdCambiarPathBase", QString(), 7200, 2940, 375, 375);
  cmdCambiarPathBase->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  cmdCambiarPathBase->setToolTipText(QStringLiteral("Abrir carpeta"));
  Contenedor_Oficial = Control<QWidget>(c0, "Contenedor_Oficial", 120, 3360, 5000, 315);
  Control_Oficial_SiNo =
      casilla(Contenedor_Oficial, "Control_Oficial_SiNo", "Se realiza diruvar erezido &oficial", 0, 0, 3600);
  Control_Oficial_Si = si_no(Contenedor_Oficial, "Control_Oficial_Si", "Si", 3720, 0);
  Control_Oficial_No = si_no(Contenedor_Oficial, "Control_Oficial_No", "No", 4200, 0);
  // The box is hidden but still in use: it carries the official flag, and cmdAceptar_Click reads
  // it.
  Contenedor_Oficial->hide();

  // Tab 1: farms.
  QWidget* c1 = Contenedor[1];
  Circuitos_SiNo = casilla(c1, "Circuitos_SiNo", "&Trabajar con Circuitos", 240, 360, 2520);
  Circuitos_SiNo->setLayoutDirection(Qt::RightToLeft);
  Circuitos_Si = si_no(c1, "Circuitos_Si", "Si", 2880, 360);
  Circuitos_No = si_no(c1, "Circuitos_No", "No", 3360, 360);
  cmdCircuitos = Boton(c1, "cmdCircuitos", QStringLiteral("Circ&uitos..."), 240, 960, 2520, 375);
  cmdConf_Tambos = Boton(c1, "cmdConf_Tambos", QString(), 240, 1560, 4200, 375);

  // Tab 2: backup.
  QWidget* c2 = Contenedor[2];
  Frame2 = Control<Corvanelo::Frame>(c2, "Frame2", 120, 120, 6960, 2760);
  Frame2->setCaption(QStringLiteral("Aviso"));
  chkRecordarBackup =
      casilla(Frame2, "chkRecordarBackup", "&Recordarme cuando haya que hacer backup", 240, 360, 5400);
  chkRecordarBackup->setChecked(true);
  lblFrecuencia = Control_Con_Texto<QLabel>(Frame2, "lblFrecuencia",
                                            QStringLiteral("Frecuencia de la realización del backup:"), 240, 840, 4800, 255);
  QFont subrayada = lblFrecuencia->font();
  subrayada.setUnderline(true);
  lblFrecuencia->setFont(subrayada);
  const char* frecuencias[] = {"A&lta", "Me&dia", "&Baja", "&Personalizada"};
  // The position in this list is the number stored as Opcion_Aviso_Backup, so the order must not
  // change. The tops fall at 1200, 1530, 1860 and 2190, which puts the fourth option beside the
  // "..." button at 2175.
  for (int i = 0; i < 4; ++i) {
    QRadioButton* o = opcion(Frame2, "optAvisoBackup", frecuencias[i], 480, 1200 + i * 330, 1800);
    o->setProperty("Index", i);
    optAvisoBackup << o;
  }
  // The same default that the readers of Opcion_Aviso_Backup use when the setting is absent.
  optAvisoBackup[1]->setChecked(true);
  cmdPersonalizarFrecuenciaAvisoBackup =
      Boton(Frame2, "cmdPersonalizarFrecuenciaAvisoBackup", QStringLiteral("..."), 2340, 2175, 375, 300);

  // Tab 3: international.
  QWidget* c3 = Contenedor[3];
  lblPais = Control_Con_Texto<QLabel>(c3, "lblPais", QStringLiteral("&País:"), 240, 390, 1200, 255);
  cmbPais = Control<QComboBox>(c3, "cmbPais", 1500, 330, 3000, 315);
  lblPais->setBuddy(cmbPais);
  Frame_Idioma = Control<Corvanelo::Frame>(c3, "Frame_Idioma", 240, 900, 4260, 1800);
  Frame_Idioma->setCaption(QStringLiteral("Idioma"));
  const auto bandera = [&](const char* nombre, const char* pais, double t) {
    auto* b = Control<QLabel>(Frame_Idioma, nombre, 240, t, 540, 360);
    b->setPixmap(Bandera(QString::fromLatin1(pais)));
    // A QLabel has no click signal, so the presses on the flags are caught in eventFilter.
    b->installEventFilter(this);
    return b;
  };
  Bandera_Argentina = bandera("Bandera_Argentina", "AR", 330);
  Bandera_EEUU = bandera("Bandera_EEUU", "US", 810);
  Bandera_Brasil = bandera("Bandera_Brasil", "BR", 1290);
  Idioma_Castellano = opcion(Frame_Idioma, "Idioma_Castellano", "Castella&no", 960, 375, 2400);
  Idioma_Ingles = opcion(Frame_Idioma, "Idioma_Ingles", "&English", 960, 855, 2400);
  Idioma_Portugues = opcion(Frame_Idioma, "Idioma_Portugues", "&Português", 960, 1335, 2400);
  Idioma_Castellano->setChecked(true);
  // The user cannot pick these two, yet Leer_Configuracion still ticks one of them when
  // Idioma_Actual is 2 or 3.
  for (QWidget* w : {static_cast<QWidget*>(Bandera_EEUU), static_cast<QWidget*>(Bandera_Brasil),
                     static_cast<QWidget*>(Idioma_Ingles), static_cast<QWidget*>(Idioma_Portugues)})
    w->setEnabled(false);
  lblSist_Medida =
      Control_Con_Texto<QLabel>(c3, "lblSist_Medida", QStringLiteral("&Sistema de Medida:"), 240, 2970, 1800, 255);
  Sist_Medida = Control<QComboBox>(c3, "Sist_Medida", 2100, 2910, 2400, 315);
  Sist_Medida->addItems({QStringLiteral("Métrico"), QStringLiteral("EE.UU.")});
  // The user cannot change it, but its index is still saved as the measuring system.
  Sist_Medida->setEnabled(false);
  lblSist_Medida->setBuddy(Sist_Medida);

  cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 5400, 4260, 1215, 375);
  cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 6825, 4260, 1215, 375);
  cmdCancelar->setCancel(true);

  // Handlers.
  using B = Corvanelo::CommandButton;
  connect(cmdAceptar, &B::Click, this, &frmConfiguracion::cmdAceptar_Click);
  connect(cmdCancelar, &B::Click, this, &frmConfiguracion::cmdCancelar_Click);
  connect(cmdRed, &B::Click, this, &frmConfiguracion::cmdRed_Click);
  connect(cmdCircuitos, &B::Click, this, &frmConfiguracion::cmdCircuitos_Click);
  connect(cmdConf_Tambos, &B::Click, this, &frmConfiguracion::cmdConf_Tambos_Click);
  connect(cmdCambiarPathBase, &B::Click, this, &frmConfiguracion::cmdCambiarPathBase_Click);
  connect(cmdPersonalizarFrecuenciaAvisoBackup, &B::Click, this,
          &frmConfiguracion::cmdPersonalizarFrecuenciaAvisoBackup_Click);
  connect(chkImpresoraDefecto, &QCheckBox::toggled, this, &frmConfiguracion::chkImpresoraDefecto_Click);
  connect(chkRecordarBackup, &QCheckBox::toggled, this, &frmConfiguracion::chkRecordarBackup_Click);
  // The signal also comes from the button that loses the mark, so only the newly marked one is
  // passed on.
  for (int i = 0; i < 4; ++i)
    connect(optAvisoBackup[i], &QRadioButton::toggled, this, [this, i](bool marcada) {
      if (marcada) optAvisoBackup_Click(i);
    });
  connect(Circuitos_SiNo, &QCheckBox::toggled, this, &frmConfiguracion::Circuitos_SiNo_Click);
  interruptores::Conectar_Si_No(Circuitos_SiNo, Circuitos_Si, Circuitos_No, this);
  // The global changes with the box at once, before anything is accepted.
  connect(Control_Oficial_SiNo, &QCheckBox::toggled, this, [this](bool marcada) {
    Control_Lechero_Oficial = marcada;
    interruptores::Mostrar_Si_No(Control_Oficial_Si, Control_Oficial_No, marcada);
  });
  // An unticked box sends no signal when it is set to false, so the two labels get their first
  // state here.
  interruptores::Mostrar_Si_No(Control_Oficial_Si, Control_Oficial_No, false);
  // The clicked signal comes only from the user. A setChecked from code does not run Modo_Click,
  // which is why Leer_Configuracion calls it itself.
  for (QRadioButton* o : {Varias_Entidades, Una_Entidad, Un_Productor, Un_Tambo})
    connect(o, &QRadioButton::clicked, this, &frmConfiguracion::Modo_Click);
  // Unlike clicked, this signal is also sent for changes made by code, so the loading code has to
  // block it.
  connect(cmbPais, &QComboBox::currentIndexChanged, this, &frmConfiguracion::cmbPais_Click);
  connect(SSTab1, &QTabWidget::currentChanged, this, &frmConfiguracion::SSTab1_Click);
  auto* ctrlTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  ctrlTab->setContext(Qt::WindowShortcut);
  connect(ctrlTab, &QShortcut::activated, this, &frmConfiguracion::Siguiente_Pestana);
  // The current page has not changed since the connection, so the pages behind it are disabled by
  // this direct call.
  SSTab1_Click();
}

// Fills the boxes from the settings store, the table and the globals. Returns false when the rows
// cannot be read; the backup options are then loaded, while the later boxes keep the defaults of
// Crear_Controles.
bool frmConfiguracion::Leer_Configuracion() {
  chkRecordarBackup->setChecked(vb::GetSetting(kAvisoBackup, QStringLiteral("Recordar_Backup_SiNo"),
                                               QStringLiteral("1")) == QLatin1String("1"));
  // Called directly because setChecked signals only a change: the box starts ticked, so a stored
  // "1" would run no handler.
  chkRecordarBackup_Click();
  const long opcion = vb::GetSettingLong(kAvisoBackup, QStringLiteral("Opcion_Aviso_Backup"), 1);
  // A stored number outside 0 to 3 is ignored and the second option stays ticked.
  if (opcion >= 0 && opcion < optAvisoBackup.size()) optAvisoBackup[static_cast<int>(opcion)]->setChecked(true);

  const std::optional<configuracion_general::Valores_Guardados> valores = configuracion_general::Leer();
  if (!valores) return false;
  Circuitos_SiNo->setChecked(vb::ReadVal(valores->Circuitos).value != 0);
  // Modo_Click below ticks the box again from this text when the mode is several entities or one
  // entity.
  recordadoCircuitos_ = valores->Circuitos;
  // Needed for a stored 0, where the box does not change and no signal comes.
  Circuitos_SiNo_Click();
  // While the session works on a database server, the server's address:
  // there is no folder of this computer to open.
  const bool enServidor = Funciones::Base_En_Servidor();
  txtPathBase->setText(enServidor ? Conexion_Servidor::Ubicacion(Funciones::Ruta_Base_Trabajo())
                                  : Funciones::Carpeta_Datos() + QStringLiteral("/Bases"));
  txtPathBase->setCursorPosition(0);  // a long address shows from its start
  cmdCambiarPathBase->setEnabled(!enServidor);
  Control_Oficial_SiNo->setChecked(Control_Lechero_Oficial);
  // The box keeps the stored flag when the window opens with Argentina.
  recordadoOficial_ = Uno_Cero(Control_Lechero_Oficial);
  {
    // Filling an empty combo box selects its first entry. Unblocked, that would run cmbPais_Click,
    // which could untick the official box and overwrite recordadoOficial_.
    const QSignalBlocker bloqueo(cmbPais);
    Rutinas::Cargar_Paises(cmbPais);
    cmbPais->setCurrentIndex(-1);
  }
  const int modo = vb::ReadLong(valores->Modo).value;  // 0 for a value that is no whole number in range
  // In the order of the mode numbers: mode 3 picks opciones[2], Un_Productor. cmdAceptar_Click
  // holds the reverse mapping, so the two must be changed together.
  QRadioButton* opciones[] = {Varias_Entidades, Una_Entidad, Un_Productor, Un_Tambo};
  if (modo >= 1 && modo <= 4) opciones[modo - 1]->setChecked(true);
  // Has to run before cmbPais_Click: it sets the official box back to oficialAlAbrir_, which would
  // undo the unticking done for a country other than 54.
  Modo_Click();
  if (Idioma_Actual == 2)
    Idioma_Ingles->setChecked(true);
  else if (Idioma_Actual == 3)
    Idioma_Portugues->setChecked(true);
  else
    Idioma_Castellano->setChecked(true);
  {
    const QSignalBlocker bloqueo(cmbPais);
    // Tries the session's country, then 54, and settles for the first entry when neither is in the
    // list.
    if (!Funciones::Seleccionar_Item_Por_ItemData(cmbPais, Codigo_Pais) &&
        !Funciones::Seleccionar_Item_Por_ItemData(cmbPais, 54))
      cmbPais->setCurrentIndex(0);
  }
  // The signals were blocked while the list was filled and positioned, so the handler runs once,
  // on the final country.
  cmbPais_Click();
  if (Sistema_Medida_Actual >= 0 && Sistema_Medida_Actual < Sist_Medida->count())
    Sist_Medida->setCurrentIndex(Sistema_Medida_Actual);
  return true;
}

// ---- Tabs, activation and keys.

void frmConfiguracion::SSTab1_Click() {
  // Disabling a page disables its controls too. Qt keeps a control that was disabled by itself,
  // such as Idioma_Ingles, disabled when its page is enabled again.
  for (int i = 0; i < Contenedor.size(); ++i) Contenedor[i]->setEnabled(i == SSTab1->currentIndex());
}

// Moves on one tab and wraps after the last. Only tab 1 is ever hidden, so a single skip is
// enough: from tab 0 with tab 1 hidden, 1 becomes 2.
void frmConfiguracion::Siguiente_Pestana() {
  const int actual = SSTab1->currentIndex();
  int siguiente = actual == SSTab1->count() - 1 ? 0 : actual + 1;
  if (!SSTab1->isTabVisible(siguiente)) siguiente = siguiente == SSTab1->count() - 1 ? 0 : siguiente + 1;
  SSTab1->setCurrentIndex(siguiente);
}

void frmConfiguracion::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes both when the window gains and when it loses activation; only the gain is of
  // interest.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  SSTab1_Click();
  // Later activations, for instance on return from a window opened here, leave the user's tab
  // alone.
  if (primeraActivacion_) SSTab1->setCurrentIndex(0);
  primeraActivacion_ = false;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// Turns a press on a flag into the choice of its language. The event is passed on afterwards, so
// the label still gets it.
bool frmConfiguracion::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonPress) {
    if (objeto == Bandera_Argentina) Idioma_Castellano->setChecked(true);
    // A filter runs before the widget's own handling, so it has to test for itself whether the
    // flag is enabled.
    if (objeto == Bandera_EEUU && Bandera_EEUU->isEnabled()) Idioma_Ingles->setChecked(true);
    if (objeto == Bandera_Brasil && Bandera_Brasil->isEnabled()) Idioma_Portugues->setChecked(true);
  }
  return QDialog::eventFilter(objeto, evento);
}

// ---- Handlers.

void frmConfiguracion::Modo_Click() {
  if (Un_Productor->isChecked() || Un_Tambo->isChecked()) {
    recordadoCircuitos_ = Uno_Cero(Circuitos_SiNo->isChecked());
    // Hiding alone would not do: cmdAceptar_Click reads the box, so it must be unticked for
    // circuits to be saved as off in these modes.
    Circuitos_SiNo->setChecked(false);
    for (QWidget* w : {static_cast<QWidget*>(Circuitos_SiNo), static_cast<QWidget*>(Circuitos_Si),
                       static_cast<QWidget*>(Circuitos_No), static_cast<QWidget*>(cmdCircuitos)})
      w->hide();
    // With one producer the tab stays, as it still holds the button for the farms' default
    // configuration; with one farm it goes.
    SSTab1->setTabVisible(1, !Un_Tambo->isChecked());
  } else {
    Circuitos_SiNo->setChecked(vb::ReadVal(recordadoCircuitos_).value != 0);
    for (QWidget* w : {static_cast<QWidget*>(Circuitos_SiNo), static_cast<QWidget*>(Circuitos_Si),
                       static_cast<QWidget*>(Circuitos_No), static_cast<QWidget*>(cmdCircuitos)})
      w->show();
    SSTab1->setTabVisible(1, true);
  }
  Contenedor[0]->update();
  Control_Oficial_SiNo->setChecked(oficialAlAbrir_);
}

void frmConfiguracion::cmbPais_Click() {
  // There is no country to read while nothing is selected.
  if (cmbPais->currentIndex() < 0) return;
  if (cmbPais->currentData().toInt() == 54) {
    // Country 54 takes the flag from recordadoOficial_. For any other the box is unticked, and its
    // toggled handler clears Control_Lechero_Oficial along with it.
    Control_Oficial_SiNo->setChecked(vb::ReadVal(recordadoOficial_).value != 0);
  } else {
    recordadoOficial_ = Uno_Cero(Control_Oficial_SiNo->isChecked());
    Control_Oficial_SiNo->setChecked(false);
  }
}

// Only refreshes the labels and the button from the box, so it can be called directly as well as
// by the signal.
void frmConfiguracion::Circuitos_SiNo_Click() {
  const bool marcada = Circuitos_SiNo->isChecked();
  interruptores::Mostrar_Si_No(Circuitos_Si, Circuitos_No, marcada);
  cmdCircuitos->setEnabled(marcada);
}

void frmConfiguracion::Cargar_Impresoras() {
  cmbImpresora->clear();
  const QStringList impresoras = platform::PrinterNames();
  // With no printers the list holds just the notice text, and the addItems below adds nothing to
  // it.
  if (impresoras.isEmpty()) {
    cmbImpresora->setEnabled(false);
    cmbImpresora->addItem(QString::fromLatin1(kSin_Impresoras));
    fraImpresora->setEnabled(false);
  }
  cmbImpresora->addItems(impresoras);
  // Selects the session's printer by name, or the first entry when that name is no longer listed.
  if (!Funciones::Seleccionar_Texto_Combo(cmbImpresora, Nombre_Impresora) && cmbImpresora->count() > 0)
    cmbImpresora->setCurrentIndex(0);
}

void frmConfiguracion::chkImpresoraDefecto_Click() {
  if (!chkImpresoraDefecto->isChecked()) {
    // Enabled before the reload, because Cargar_Impresoras disables the list again when there is
    // no printer.
    cmbImpresora->setEnabled(true);
    Cargar_Impresoras();
  } else if (platform::HasPrinters()) {
    const int i = cmbImpresora->findText(Impresora_Predeterminada, Qt::MatchExactly);
    // When the default printer is not in the list, the selection stays as it was and the list is
    // not locked.
    if (i >= 0) {
      cmbImpresora->setCurrentIndex(i);
      cmbImpresora->setEnabled(false);
    }
  } else {
    cmbImpresora->clear();
    cmbImpresora->addItem(QString::fromLatin1(kSin_Impresoras));
    cmbImpresora->setCurrentIndex(0);
    cmbImpresora->setEnabled(false);
  }
}

void frmConfiguracion::chkRecordarBackup_Click() {
  const bool marcada = chkRecordarBackup->isChecked();
  // The options keep their mark while disabled, so cmdAceptar_Click still finds a frequency to
  // store.
  for (QRadioButton* o : optAvisoBackup) o->setEnabled(marcada);
  lblFrecuencia->setEnabled(marcada);
}

void frmConfiguracion::optAvisoBackup_Click(int indice) {
  if (indice != 3) return;
  // Opens the customising window only while no custom value is stored, which reads as -1. A Tag of
  // "1" means that the "..." button is ticking the option and will open the window itself.
  if (vb::GetSettingLong(kAvisoBackup, QStringLiteral("Valor_Personalizado_Animales"), -1) == -1 &&
      cmdPersonalizarFrecuenciaAvisoBackup->property("Tag").toString() != QLatin1String("1"))
    frmPersonalizacion_Aviso_Backup::Mostrar(this);
}

void frmConfiguracion::cmdPersonalizarFrecuenciaAvisoBackup_Click() {
  // The toggled signal runs optAvisoBackup_Click inside setChecked. The Tag is set around that
  // call so that the window does not open twice.
  cmdPersonalizarFrecuenciaAvisoBackup->setProperty("Tag", QStringLiteral("1"));
  optAvisoBackup[3]->setChecked(true);
  cmdPersonalizarFrecuenciaAvisoBackup->setProperty("Tag", QString());
  frmPersonalizacion_Aviso_Backup::Mostrar(this);
}

void frmConfiguracion::cmdCircuitos_Click() {
  setCursor(Qt::WaitCursor);
  Registro::Mostrar_frmCircuitos(QApplication::activeWindow());
  unsetCursor();
}

void frmConfiguracion::cmdConf_Tambos_Click() {
  // The notice appears as long as the setting is absent or 0.
  if (vb::GetSettingLong(Claves_Registro::kGeneral, QStringLiteral("Mostrar_Mensaje_Conf_Tambos"), 0) == 0)
    Aperturas::Aviso_Conf_Tambo();
  setCursor(Qt::WaitCursor);
  Aperturas::Configuracion_Tambo();
  unsetCursor();
}

void frmConfiguracion::cmdCambiarPathBase_Click() { platform::OpenDocument(txtPathBase->text()); }

void frmConfiguracion::cmdRed_Click() {
  // The mode and the server are copied before the assistant runs, so that Tras_Configurar_Red can
  // tell what it changed.
  const long anterior = Modo_Red;
  const Conexion_Servidor::Datos servidor = Conexion_Servidor::Leer();
  {
    frmAsistenteConfiguracionRed asistente;
    asistente.exec();
  }
  Tras_Configurar_Red(anterior, servidor);
}

// Does nothing if the mode is the same and is either 0 or used with the same server. A change from
// 0 to 1 always goes on, an unchanged 1 goes on only with other server data, and an unchanged 0
// disregards the server.
void frmConfiguracion::Tras_Configurar_Red(long modoAnterior, const Conexion_Servidor::Datos& servidorAnterior) {
  // A change of the working database the session opens: network use on or
  // off, server and client swapped, or another server.
  if (modoAnterior == Modo_Red && (Modo_Red == 0 || Conexion_Servidor::Leer() == servidorAnterior)) return;
  vb::MsgBox(QStringLiteral("El programa debe reiniciarse"), vb::vbInformation);
  uReiniciar = true;
  Funciones::Fijar_Carpeta_Datos(QString());
  // The other choices made in this window are saved by the same path as the button.
  cmdAceptar_Click();
}

// ---- Aceptar and Cancelar.

void frmConfiguracion::cmdAceptar_Click() {
  // The backup settings are stored before the question about the country and before Guardar, so
  // they stay written even if either one ends the handler early.
  vb::SaveSetting(kAvisoBackup, QStringLiteral("Recordar_Backup_SiNo"), Uno_Cero(chkRecordarBackup->isChecked()));
  // Stays 3, the custom option, when none of the first three is marked.
  int f = 3;
  for (int i = 0; i < 3; ++i)
    if (optAvisoBackup[i]->isChecked()) f = i;
  // True when custom was not the stored option and no custom value exists. With 1 stored, custom
  // marked and no value given, f is 3 and the stored 1 is kept; once a value exists, 3 is written.
  const bool sinPersonalizar =
      vb::GetSettingLong(kAvisoBackup, QStringLiteral("Opcion_Aviso_Backup"), 1) != 3 &&
      vb::GetSettingLong(kAvisoBackup, QStringLiteral("Valor_Personalizado_Animales"), -1) == -1;
  if (f != 3 || !sinPersonalizar) vb::SaveSetting(kAvisoBackup, QStringLiteral("Opcion_Aviso_Backup"), QString::number(f));

  configuracion_general::Eleccion e;
  e.Idioma = Idioma_Castellano->isChecked() ? 1 : Idioma_Ingles->isChecked() ? 2 : Idioma_Portugues->isChecked() ? 3 : 0;
  e.Pais = cmbPais->currentData().toInt();
  if (e.Idioma == 2 && e.Pais == 54 &&
      vb::MsgBox(QStringLiteral("Ha seleccionado país 'Argentina' pero otro idioma que el castellano, ¿Es esto "
                                "correcto?"),
                 vb::vbQuestion | vb::vbYesNo) == vb::vbNo) {
    // Answering no leaves the window open on the page where the country and language are chosen.
    SSTab1->setCurrentIndex(3);
    return;
  }
  e.Circuitos = Circuitos_SiNo->isChecked();
  e.Sistema_Medida = static_cast<qint16>(Sist_Medida->currentIndex());
  // Several entities is the fallback, mode 1, when none of the other three is marked.
  e.Modo = Una_Entidad->isChecked() ? 2 : Un_Productor->isChecked() ? 3 : Un_Tambo->isChecked() ? 4 : 1;
  e.Oficial = Control_Oficial_SiNo->isChecked();
  std::optional<bool> oficialEntidad;
  if (Hay_Entidades) {
    try {
      // A failed read leaves the optional empty, which switches off the entity's override in
      // Guardar.
      oficialEntidad = CL_Rutinas::Campo_Booleano(Rs_Entidades.Value(QStringLiteral("Control_Oficial_SiNo")));
    } catch (const vb::RuntimeError&) {
      oficialEntidad.reset();  // no current entity row
    }
  }
  const configuracion_general::Resultado r = configuracion_general::Guardar(e, oficialEntidad);
  // The window stays open with the choices in its boxes, and the printer settings below are not
  // written.
  if (!r.Guardado) return;
  // Once true it stays true, so a later save with the same mode does not erase an earlier change.
  Modo_Cambiado = Modo_Cambiado || r.Modo_Cambiado;
  {
    // Guardar may have stored the entity's flag instead of the ticked one. The box follows it here
    // without running its toggled handler.
    const QSignalBlocker bloqueo(Control_Oficial_SiNo);
    Control_Oficial_SiNo->setChecked(Control_Lechero_Oficial);
  }

  Nombre_Impresora = cmbImpresora->currentText();
  vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Nombre impresora"), Nombre_Impresora);
  Usar_Impresora_Predeterminada = chkImpresoraDefecto->isChecked();
  vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Usar impresora defecto"),
                  Uno_Cero(Usar_Impresora_Predeterminada));
  accept();
}

void frmConfiguracion::cmdCancelar_Click() {
  // Ticking the official box, or choosing a country that unticks it, has already altered this
  // global, so the value kept by the constructor is put back.
  Control_Lechero_Oficial = oficialAlAbrir_;
  Idioma_Actual = idiomaAlAbrir_;
  reject();
}

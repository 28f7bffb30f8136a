/*
 * Builds the settings window in its constructor, shows the caller's current values in it and
 * changes them when the user accepts. The three settings are held by reference, so the caller's
 * variables must outlive the window; cancelling leaves them untouched. Each colour option has a
 * row of sample boxes that work as an extension of it: the event filter turns their focus into a
 * choice of that option.
 */
#include "corvanel/milkrecording/frmConfig_Carga_Prod.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "common/controls/command_button.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"
#include "corvanel/milkrecording/configuracion_carga_produccion.h"
#include "corvanel/milkrecording/frmTabla_Cel_Som.h"
#include "corvanel/base/ventanas_ui.h"

using namespace Medidas_Twips;

frmConfig_Carga_Prod::frmConfig_Carga_Prod(qint16& Modo_Carga_Cel_Som, qint16& Color_Columna,
                                           bool& Permitir_Cargar_Eventos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      modo_(Modo_Carga_Cel_Som),
      color_(Color_Columna),
      eventos_(Permitir_Cargar_Eventos) {
  setObjectName(QStringLiteral("frmConfig_Carga_Prod"));
  setWindowTitle(QStringLiteral("Configuración pantalla Carga Producción"));
  Registro::Usar_Letra_Pequena(this);
  setFixedSize(platform::TwipsToPixelsX(5160), platform::TwipsToPixelsY(4230));

  Frame_Cel_Som = Control<Corvanelo::Frame>(this, QStringLiteral("Frame_Cel_Som"), 180, 120, 4800, 1000);
  Frame_Cel_Som->setCaption(QStringLiteral("Modo de cargar recuento celular"));
  optCel1 = Control_Con_Texto<QRadioButton>(Frame_Cel_Som, QStringLiteral("optCel1"),
                                            QStringLiteral("Por su valor de recuento"), 240, 300, 2700, 255);
  optCel2 = Control_Con_Texto<QRadioButton>(Frame_Cel_Som, QStringLiteral("optCel2"), QStringLiteral("Por tabla"), 240,
                                            620, 1600, 255);
  cmdVer_Tabla = Boton(Frame_Cel_Som, QStringLiteral("cmdVer_Tabla"), QStringLiteral("&Ver tabla..."), 3120, 560, 1440,
                       345);
  // The clicked signal comes from the user's clicks and not from setChecked, which is why the
  // loading code below sets the button's state itself.
  connect(optCel1, &QRadioButton::clicked, this, [this] { cmdVer_Tabla->setEnabled(false); });
  connect(optCel2, &QRadioButton::clicked, this, [this] { cmdVer_Tabla->setEnabled(true); });
  connect(cmdVer_Tabla, &Corvanelo::CommandButton::Click, this, [this] { cmdVer_Tabla_Click(); });

  Frame_Columnas = Control<Corvanelo::Frame>(this, QStringLiteral("Frame_Columnas"), 180, 1240, 4800, 1320);
  Frame_Columnas->setCaption(QStringLiteral("Color columnas"));
  const char* textos[] = {"Sin colores", "Colores tenues", "Colores fuertes"};
  // Pointers to the members let the loop fill opt1 to opt3, and let the loading code pick the
  // option to check with color_ as the index.
  QRadioButton** opciones[] = {&opt1, &opt2, &opt3};
  for (int i = 0; i < 3; ++i) {
    const int top = 300 + i * 320;
    *opciones[i] = Control_Con_Texto<QRadioButton>(Frame_Columnas, QStringLiteral("opt%1").arg(i + 1),
                                                   QString::fromUtf8(textos[i]), 240, top, 1900, 255);
    // Row i shows the colours of setting value i, so the order of the texts, the options and the
    // values 0 to 2 must stay the same.
    const auto colores = Config_Carga_Produccion::Colores_De(static_cast<qint16>(i));
    const controls::OleColor muestras[] = {colores->Grasa, colores->Proteinas, colores->Lactosa, colores->Cel_Som};
    for (int c = 0; c < 4; ++c) {
      // The samples start at 2400, 2960, 3520 and 4080 twips. At 480 wide they leave gaps of 80
      // and end at 4560, inside the frame's 4800.
      QLineEdit* caja = Control<QLineEdit>(Frame_Columnas, QStringLiteral("txtIng%1(%2)").arg(i + 1).arg(c),
                                           2400 + c * 560, top - 10, 480, 270);
      caja->setReadOnly(true);
      QPalette paleta = caja->palette();
      paleta.setColor(QPalette::Base, controls::ToQColor(muestras[c], paleta));
      caja->setPalette(paleta);
      // The filter sends the focus of a sample box to its option, so a click on a colour works
      // like a click on the option beside it.
      caja->installEventFilter(this);
      txtIng[static_cast<size_t>(i)][static_cast<size_t>(c)] = caja;
    }
  }

  chkPermitir_Cargar_Eventos = Control_Con_Texto<QCheckBox>(this, QStringLiteral("chkPermitir_Cargar_Eventos"),
                                                            QStringLiteral("Permitir cargar eventos"), 420, 2700, 3000, 285);
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 1140, 3360, 1335, 375);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 2685, 3360, 1335, 375);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, [this] { cmdAceptar_Click(); });
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, [this] { reject(); });

  // Load: the production window's current settings; a colour value other
  // than 0 to 2 selects no option.
  optCel1->setChecked(modo_ == 0);
  optCel2->setChecked(modo_ != 0);
  cmdVer_Tabla->setEnabled(modo_ != 0);
  if (color_ >= 0 && color_ <= 2) (*opciones[color_])->setChecked(true);
  chkPermitir_Cargar_Eventos->setChecked(eventos_);
  Rutinas::Centrar_Formulario(this);
}

// A sample box that gets the focus selects its row's option instead.
bool frmConfig_Carga_Prod::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn) {
    QRadioButton* opciones[] = {opt1, opt2, opt3};
    for (size_t i = 0; i < 3; ++i)
      for (QLineEdit* caja : txtIng[i])
        if (objeto == caja) {
          // The option is checked explicitly, because giving it the focus from code does not
          // select it.
          opciones[i]->setChecked(true);
          opciones[i]->setFocus();
          return false;
        }
  }
  return QDialog::eventFilter(objeto, evento);
}

void frmConfig_Carga_Prod::cmdVer_Tabla_Click() {
  frmTabla_Cel_Som tabla(this);
  tabla.exec();
}

void frmConfig_Carga_Prod::cmdAceptar_Click() {
  // If no option is checked, color_ keeps its value: a setting of 7 loads with nothing selected
  // and is still 7 after accepting.
  if (opt1->isChecked()) color_ = 0;
  if (opt2->isChecked()) color_ = 1;
  if (opt3->isChecked()) color_ = 2;
  eventos_ = chkPermitir_Cargar_Eventos->isChecked();
  // Whatever value other than 0 the mode had becomes 1 when the table option stays selected.
  modo_ = optCel1->isChecked() ? 0 : 1;
  // This writes the values just assigned through the references, so it has to follow the
  // assignments above.
  Config_Carga_Produccion::Guardar_Configuracion({modo_, color_, eventos_});
  accept();
}

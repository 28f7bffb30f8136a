/*
 * Edits the display preferences in a fixed-size dialog. The constructor loads the boxes from the
 * caller's Preferencias_Menu and from the stored settings. A picture picked in the chooser waits
 * in Imagen_Seleccionada until cmdAceptar_Click, which alone writes the settings, the caller's
 * values and the global number masks. The caller's struct is held by reference and must outlive
 * the dialog.
 */
#include "corvanel/registry/frmPreferencias.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QStyle>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/settings_store.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/frmSeleccionar_Imagen_Fondo.h"

using namespace Medidas_Twips;

namespace {

const auto Casilla = Control_Con_Texto<QCheckBox>;

}  // namespace

frmPreferencias::frmPreferencias(Preferencias_Menu& menu, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      menu_(menu) {
  setObjectName(QStringLiteral("frmPreferencias"));
  setWindowTitle(QStringLiteral("Preferencias"));
  Tamano(this, 8400, 2730);
  Image1 = Control<QLabel>(this, "Image1", 210, 180, 480, 480);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(Image1->size()));
  Imagen_Fondo_SiNo = Casilla(this, "Imagen_Fondo_SiNo", QStringLiteral("Colocar imagen de fondo en la pantalla principal"),
                              960, 240, 5010, 285);
  cmdCargar_Imagen = Boton(this, "cmdCargar_Imagen", QStringLiteral("&Seleccionar Imagen..."), 6030, 210, 2160, 345);
  Ceros_Izquierda_SiNo = Casilla(this, "Ceros_Izquierda_SiNo", QString(), 960, 840, 4800, 555);
  chkAlinear_Accesos =
      Casilla(this, "chkAlinear_Accesos", QStringLiteral("Alinear accesos directos a la cuadrícula"), 960, 1680, 4800, 285);
  cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 5475, 2250, 1215, 345);
  cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 6930, 2250, 1215, 345);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmPreferencias::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmPreferencias::cmdCancelar_Click);
  connect(cmdCargar_Imagen, &Corvanelo::CommandButton::Click, this, &frmPreferencias::cmdCargar_Imagen_Click);
  connect(Imagen_Fondo_SiNo, &QCheckBox::toggled, cmdCargar_Imagen, &QWidget::setEnabled);

  // Load.
  Rutinas::Centrar_Formulario(this);
  // Over two lines, as the design's taller box shows it.
  Ceros_Izquierda_SiNo->setText(Texto_En_Lineas(
      Ceros_Izquierda_SiNo,
      QStringLiteral("Colocar ceros a la izquierda de los números de entidad. productor y ") + MLenguaje::Tambo_Minuscula(),
      Ceros_Izquierda_SiNo->width() - 24));
  // The sign tells whether the picture shows and the absolute value which one: -6 offers picture 6
  // with the box unticked.
  Imagen_Seleccionada = static_cast<qint16>(qAbs(menu_.Imagen_Fondo));
  Imagen_Fondo_SiNo->setChecked(menu_.Imagen_Fondo > 0);
  // Needed besides the connection above: toggled fires only on a change, so a box that starts
  // unticked and stays so would leave the button enabled.
  cmdCargar_Imagen->setEnabled(Imagen_Fondo_SiNo->isChecked());
  // A setting not stored yet counts as 1, so both this box and the next start ticked.
  Ceros_Izquierda_SiNo->setChecked(
      vb::GetSettingLong(Claves_Registro::kGeneral, QStringLiteral("Ceros_Izquierda"), 1) != 0);
  chkAlinear_Accesos->setChecked(vb::GetSettingLong(Claves_Registro::kGeneral, QStringLiteral("Alinear_Accesos"), 1) != 0);
}

void frmPreferencias::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) unsetCursor();
}

void frmPreferencias::cmdCargar_Imagen_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  frmSeleccionar_Imagen_Fondo selector(*this, this);
  selector.exec();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmPreferencias::cmdAceptar_Click() {
  if (Imagen_Fondo_SiNo->isChecked()) {
    // Compared before the value is overwritten. Going from 6 to 8 asks for a reload, and so does
    // turning picture 6 back on, since -6 differs from 6.
    if (menu_.Imagen_Fondo != Imagen_Seleccionada) menu_.Imagen_Cambiada = true;
    menu_.Imagen_Fondo = Imagen_Seleccionada;
  } else {
    // Switching the picture off keeps its number for next time: 6 becomes -6, and -6 stays -6
    // because the absolute value is taken first.
    menu_.Imagen_Fondo = static_cast<qint16>(-qAbs(menu_.Imagen_Fondo));
  }
  vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Imagen_Fondo"), QString::number(menu_.Imagen_Fondo));
  const bool ceros = Ceros_Izquierda_SiNo->isChecked();
  vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Ceros_Izquierda"), ceros ? QStringLiteral("1") : QStringLiteral("0"));
  menu_.Alinear_Accesos = chkAlinear_Accesos->isChecked();
  vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Alinear_Accesos"),
                  menu_.Alinear_Accesos ? QStringLiteral("1") : QStringLiteral("0"));
  // In these masks 0 forces a digit and # drops a missing one, so entity 7 reads 007 or 7. The
  // masks are globals, so later formatting picks them up without reading the setting again.
  Formato_Entidad = ceros ? QStringLiteral("000") : QStringLiteral("##0");
  Formato_Productor = ceros ? QStringLiteral("0000") : QStringLiteral("###0");
  Formato_Tambo = ceros ? QStringLiteral("00") : QStringLiteral("#0");
  accept();
}

void frmPreferencias::cmdCancelar_Click() { reject(); }

#include "corvanel/startup/frmSeleccion_Conf_Inicial.h"

#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLocale>
#include <QLabel>
#include <QTreeWidgetItem>  // listas.h declares a meta-type of it

#include "common/controls/command_button.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/util/globales.h"
#include "common/util/listas.h"
#include "common/util/rutinas.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"

namespace {

// Places a control at a position and size in twips.
void Ubicar(QWidget* control, int x, int y, int ancho, int alto) {
  control->setGeometry(platform::TwipsToPixelsX(x), platform::TwipsToPixelsY(y), platform::TwipsToPixelsX(ancho),
                       platform::TwipsToPixelsY(alto));
}

// The designed size is that of the whole window, title bar and borders
// included; the window system adds those around the client area, which
// ends below the buttons with the margin the label has above.
constexpr int kAncho = 4080;
constexpr int kAlto = 1200 + 375 + 180;

// A dialling code the list gives one country of several that share it: the
// code names that country only when the locale's territory is that country
// (1 is also the United States', Canada's, the Dominican Republic's …).
const QHash<long, QLocale::Territory>& Codigos_Compartidos() {
  static const QHash<long, QLocale::Territory> codigos{{1, QLocale::PuertoRico}};
  return codigos;
}

// The country to preselect: that of Codigo_Pais (the locale's while none was
// chosen), unless its code is a shared one and the locale is of another
// country that uses it; 0 then.
long Pais_Preseleccionado() {
  const auto compartido = Codigos_Compartidos().constFind(Codigo_Pais);
  if (compartido != Codigos_Compartidos().cend() && QLocale().territory() != *compartido) return 0;
  return Codigo_Pais;
}

Corvanelo::CommandButton* Boton(QWidget* padre, const QString& nombre, const QString& texto) {
  auto* boton = new Corvanelo::CommandButton(padre);
  boton->setObjectName(nombre);
  boton->setCaption(texto);
  return boton;
}

}  // namespace

frmSeleccion_Conf_Inicial::frmSeleccion_Conf_Inicial(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmSeleccion_Conf_Inicial"));
  setWindowTitle(QStringLiteral("Seleccionar país"));
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  lblPais_ = new QLabel(QStringLiteral("Por favor seleccione el &país:"), this);
  lblPais_->setObjectName(QStringLiteral("lblPais"));
  Ubicar(lblPais_, 240, 180, 3600, 255);
  cmbPais_ = new QComboBox(this);
  cmbPais_->setObjectName(QStringLiteral("cmbPais"));
  cmbPais_->setEditable(false);
  Ubicar(cmbPais_, 240, 480, 3600, 315);
  lblPais_->setBuddy(cmbPais_);
  cmdAceptar_ = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"));
  Ubicar(cmdAceptar_, 1080, 1200, 1335, 375);
  cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
  Ubicar(cmdCancelar_, 2505, 1200, 1335, 375);
  connect(cmdAceptar_, &Corvanelo::CommandButton::Click, this, &frmSeleccion_Conf_Inicial::cmdAceptar_Click);
  connect(cmdCancelar_, &Corvanelo::CommandButton::Click, this, &frmSeleccion_Conf_Inicial::cmdCancelar_Click);

  // Load.
  Rutinas::Centrar_Formulario(this);
  Rutinas::Cargar_Paises(cmbPais_);
  if (!Funciones::Seleccionar_Item_Por_ItemData(cmbPais_, Pais_Preseleccionado()) &&
      !Funciones::Seleccionar_Item_Por_ItemData(cmbPais_, 54) && cmbPais_->count() > 0) {
    cmbPais_->setCurrentIndex(0);
  }
}

void frmSeleccion_Conf_Inicial::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The start-up picture left the hourglass on.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmSeleccion_Conf_Inicial::cmdAceptar_Click() {
  if (cmbPais_->currentIndex() < 0) {
    vb::MsgBox(QStringLiteral("Debe seleccionar el país"), vb::vbExclamation);
    return;
  }
  Codigo_Pais = cmbPais_->currentData(Qt::UserRole).toInt();
  vb::SaveSetting(Claves_Registro::kInternacional, Claves_Registro::kPais, QString::number(Codigo_Pais));
  // The farm words and the herd-book flags of the country chosen, at once:
  // the session goes on (and a restart of it in this process, as after the
  // network set-up) with the country the user chose, not the locale's.
  CL_Rutinas::Configurar_Pais();
  accept();
}

void frmSeleccion_Conf_Inicial::cmdCancelar_Click() { reject(); }

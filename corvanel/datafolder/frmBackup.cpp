/*
 * Builds the backup window, fits it to one of three modes, and passes the two operations to
 * Copia_Seguridad while showing their progress. Mostrar sets TipoAccion before Form_Load, which
 * hides and moves controls according to it. There is no flag for folded or open: the place of
 * cmdCerrar decides the height, and the height is read back as the state. Both operations run
 * inside Con_Ventana_Deshabilitada, whose ocupado_ makes closeEvent refuse to close and
 * changeEvent leave the pointer alone. Closing hides the window and then calls the session hook
 * for the next main window.
 */
#include "corvanel/datafolder/frmBackup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/util/rutinas.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/datafolder/copia_seguridad.h"

namespace {

using Medidas_Twips::Height;
using Medidas_Twips::Top;
using Medidas_Twips::Ubicar;
using Medidas_Twips::setTop;

// Wider than designed (6525): the texts in the system's font need the room.
constexpr int kAncho = 10200;
// The open height: kTopCerrarAbierto 5720 + button 375 + margin 250 = 6345, the same sum
// Ajustar_Alto makes.
constexpr int kAlto = 6345;
constexpr int kTopVerRestablecer = 1560;
constexpr int kTopCerrarAbierto = 5720;
// Also the height of picContenedorGeneral, so the restore part starts where the general part ends.
constexpr int kTopContenedorRestablecer = 4320;
// Threshold between folded and open for Alto_Ventana, not a height the window takes. It must stay
// between the folded height (2185 plus the frame) and the open one (6345 plus the frame).
constexpr int kAltoAbierto = 6000;

Corvanelo::CommandButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
  auto* boton = new Corvanelo::CommandButton(padre);
  boton->setObjectName(QLatin1String(nombre));
  boton->setCaption(texto);
  return boton;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
  auto* etiqueta = new QLabel(texto, padre);
  etiqueta->setObjectName(QLatin1String(nombre));
  etiqueta->setWordWrap(true);
  return etiqueta;
}

QString Titulo() { return QString::fromLatin1(vb::kProgramTitle); }

}  // namespace

// The window has no parent and belongs to itself: it is deleted once closed, so the pointer
// returned must not be used after that.
frmBackup* frmBackup::Mostrar(qint16 tipoAccion) {
  auto* ventana = new frmBackup;
  ventana->TipoAccion = tipoAccion;
  ventana->Form_Load();
  ventana->show();
  return ventana;
}

// Creates every control in the layout of mode 0; Form_Load makes the changes for the other modes.
frmBackup::frmBackup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmBackup"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Copia de seguridad ") + Titulo());
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  picContenedorGeneral = new QWidget(this);
  picContenedorGeneral->setObjectName(QStringLiteral("picContenedorGeneral"));
  Ubicar(picContenedorGeneral, 0, 0, kAncho, kTopContenedorRestablecer);
  Label1 = Etiqueta(picContenedorGeneral, "Label1",
                    QStringLiteral("Utilice el siguiente botón para realizar una copia de seguridad de la base de datos "
                                   "------->>"));
  Label1->setAlignment(Qt::AlignCenter);
  Ubicar(Label1, 120, 120, 7800, 615);
  cmdBackup = Boton(picContenedorGeneral, "cmdBackup", QStringLiteral("&Realizar backup"));
  Ubicar(cmdBackup, 8160, 120, 1815, 615);
  lblUltimoBackup = Etiqueta(picContenedorGeneral, "lblUltimoBackup", QStringLiteral("Último backup"));
  QFont negrita = lblUltimoBackup->font();
  negrita.setBold(true);
  lblUltimoBackup->setFont(negrita);
  lblUltimoBackup->setStyleSheet(QStringLiteral("color: #000080"));
  Ubicar(lblUltimoBackup, 120, 840, 9840, 285);
  cmdVerRestablecer = Boton(picContenedorGeneral, "cmdVerRestablecer",
                            QStringLiteral("R&establecer copia de seguridad       "));
  Ubicar(cmdVerRestablecer, 120, kTopVerRestablecer, 3900, 375);
  lblSeleccionar = Etiqueta(picContenedorGeneral, "lblSeleccionar",
                            QStringLiteral("Seleccione por que causa necesita restablecer la copia de seguridad:"));
  Ubicar(lblSeleccionar, 120, 2100, 9840, 255);
  // The position in this list is the number Motivo answers and Restablecer_Backup receives, so
  // changing the order changes the reason reported.
  const std::array<const char*, 5> motivos{
      "He reinstalado el programa en una nueva computadora", "Se ha borrado el archivo de la base de datos",
      "Perdí el archivo de la base de datos por un virus", "Se ha dañado el archivo de la base de datos",
      "Necesito los datos como estaban cuando hice el backup (Se perderán los datos y cambios posteriores)"};
  for (int i = 0; i < 5; ++i) {
    auto* caja = new QCheckBox(QString::fromUtf8(motivos[i]), picContenedorGeneral);
    caja->setObjectName(QStringLiteral("chkConfirmacion_%1").arg(i));
    Ubicar(caja, 240, 2400 + 330 * i, 9840, 300);
    // clicked, unlike toggled, is not emitted by setChecked, so clearing the boxes from code does
    // not come back into chkConfirmacion_Click.
    connect(caja, &QCheckBox::clicked, this, [this, i] { chkConfirmacion_Click(i); });
    chkConfirmacion[i] = caja;
  }

  picContenedorRestablecer = new QWidget(this);
  picContenedorRestablecer->setObjectName(QStringLiteral("picContenedorRestablecer"));
  Ubicar(picContenedorRestablecer, 0, kTopContenedorRestablecer, kAncho, 1515);
  lblExplicacionRestablecer = Etiqueta(
      picContenedorRestablecer, "lblExplicacionRestablecer",
      QStringLiteral("Utilice el siguiente botón para restablecer un backup de la base de datos hecho anteriormente. "
                     "Esta opción debería usarse en casos en que por alguna razón se ha perdido o dañado el archivo "
                     "de la base de datos. Luego de restablecida la copia, los datos estarán en la condición que se "
                     "encontraban el día que hizo la copia de seguridad. Si usted luego hizo cambios o añadió nuevos "
                     "datos, al restablecer la copia vieja estos se perderán."));
  lblExplicacionRestablecer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Ubicar(lblExplicacionRestablecer, 120, 0, 9840, 1110);
  cmdRestablecer = Boton(picContenedorRestablecer, "cmdRestablecer", QStringLiteral("R&establecer copia de seguridad"));
  Ubicar(cmdRestablecer, 120, 1140, 3900, 375);
  cmdRestablecer->setEnabled(false);

  // The bar and cmdCerrar are created after the two containers and so lie above them where they
  // overlap. The bar fills the gap between lblUltimoBackup, which ends at 1125, and
  // cmdVerRestablecer at 1560.
  pgb1 = new QProgressBar(this);
  pgb1->setObjectName(QStringLiteral("pgb1"));
  pgb1->setRange(0, 100);
  pgb1->setTextVisible(false);
  Ubicar(pgb1, 120, 1230, 8280, 255);
  pgb1->hide();
  cmdCerrar = Boton(this, "cmdCerrar", QStringLiteral("&Cerrar"));
  Ubicar(cmdCerrar, 8640, kTopVerRestablecer, 1335, 375);

  connect(cmdBackup, &Corvanelo::CommandButton::Click, this, &frmBackup::cmdBackup_Click);
  connect(cmdVerRestablecer, &Corvanelo::CommandButton::Click, this, &frmBackup::cmdVerRestablecer_Click);
  connect(cmdRestablecer, &Corvanelo::CommandButton::Click, this, &frmBackup::cmdRestablecer_Click);
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, &frmBackup::cmdCerrar_Click);
}

// Starts folded, with cmdCerrar level with cmdVerRestablecer. Ajustar_Alto reads the place of
// cmdCerrar, so the button is moved first, and centring comes after the height is set.
void frmBackup::Form_Load() {
  setTop(cmdVerRestablecer, kTopVerRestablecer);
  setTop(cmdCerrar, kTopVerRestablecer);
  Ajustar_Alto();
  // The folded window ends at 2185 and this label starts at 2100, so its upper edge would show.
  // The boxes, from 2400 down, are cut off anyway.
  lblSeleccionar->hide();
  Rutinas::Centrar_Formulario(this);
  if (TipoAccion == 1) {
    // The boxes go away with their container, so restoring asks for no reason here: the button is
    // enabled at once and Motivo answers kSinMotivo.
    picContenedorGeneral->hide();
    setTop(picContenedorRestablecer, 100);
    cmdRestablecer->setEnabled(true);
    // Below cmdRestablecer, which now ends at 100 + 1140 + 375 = 1615, and still inside the folded
    // height of 2185.
    setTop(pgb1, 1710);
  } else if (TipoAccion == 2) {
    // This button is what unfolds the window, so the restore part stays out of reach in this mode.
    cmdVerRestablecer->hide();
  }
  Mostrar_Ultimo_Backup();
  raise();
  activateWindow();
}

void frmBackup::Ajustar_Alto() {
  setFixedHeight(platform::TwipsToPixelsY(Top(cmdCerrar) + Height(cmdCerrar) + 250));
}

// Counts the title bar and borders, so it is somewhat more than the height Ajustar_Alto sets.
qint32 frmBackup::Alto_Ventana() const {
  return static_cast<qint32>(frameGeometry().height() * platform::TwipsPerPixelY());
}

void frmBackup::Mostrar_Ultimo_Backup() {
  const QString valor = vb::GetSetting(Claves_Registro::kGeneral, Copia_Seguridad::kFecha_Ultimo_Backup,
                                       QStringLiteral("0"));
  const std::optional<vb::Date> fecha = vb::ParseDateText(valor);
  // A date whose day part is zero counts as no backup, like a text that cannot be read as a date.
  if (fecha && !fecha->DatePart().IsZero()) {
    const QString textoFecha = QStringLiteral("Último backup realizado el ") + vb::Format(*fecha, QStringLiteral("dd/mm/yy"));
    QString lugar = QStringLiteral("Lugar del último backup: '") +
                    vb::GetSetting(Claves_Registro::kGeneral, Copia_Seguridad::kRuta_Backup) + u'\'';
    const long discos = vb::GetSettingLong(Claves_Registro::kGeneral, Copia_Seguridad::kCantidad_Discos, 0);
    if (discos > 1) lugar += QStringLiteral(", cantidad de disquets: ") + QString::number(discos);
    // In mode 1 lblUltimoBackup is hidden with its container, so date and place go into the
    // tooltip of the explanation.
    if (TipoAccion == 1) {
      lblExplicacionRestablecer->setToolTip(textoFecha + QStringLiteral(", ") + lugar);
    } else {
      lblUltimoBackup->setText(textoFecha);
      lblUltimoBackup->setToolTip(lugar);
    }
  } else if (TipoAccion == 1) {
    lblExplicacionRestablecer->setToolTip(QStringLiteral("No se realizaron copias de seguridad hasta la fecha"));
  } else {
    lblUltimoBackup->setText({});
  }
}

void frmBackup::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (Ganchos_Sesion.Descargar_Espera) Ganchos_Sesion.Descargar_Espera();
    // The window may become active again in the middle of an operation; the pointer is then left
    // as the operation set it.
    if (!ocupado_) Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  }
}

// Disabling stops the controls, while ocupado_ stops a close that arrives as an event. An
// exception restores both and the arrow pointer before it goes on to the caller; a normal return
// leaves the pointer as it is.
void frmBackup::Con_Ventana_Deshabilitada(const std::function<void()>& operacion) {
  ocupado_ = true;
  setEnabled(false);
  try {
    operacion();
  } catch (...) {
    setEnabled(true);
    ocupado_ = false;
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    throw;
  }
  setEnabled(true);
  ocupado_ = false;
}

// The functions capture this window, which stays alive during the operation because closeEvent
// refuses while ocupado_ is set. The bar returns to 0 both when shown and when hidden.
Copia_Seguridad::Avisos_Backup frmBackup::Avisos() {
  Copia_Seguridad::Avisos_Backup avisos;
  avisos.Mostrar_Progreso = [this](bool visible) {
    pgb1->setValue(0);
    pgb1->setVisible(visible);
  };
  avisos.Progreso = [this](int porcentaje) {
    pgb1->setValue(porcentaje);
    raise();
  };
  return avisos;
}

void frmBackup::cmdBackup_Click() {
  Copia_Seguridad::Avisos_Backup avisos = Avisos();
  avisos.Ultimo_Backup_Cambiado = [this] { Mostrar_Ultimo_Backup(); };
  Con_Ventana_Deshabilitada([&] { Copia_Seguridad::Realizar_Backup(avisos); });
}

// Folds or unfolds the restore part, judging by the present height.
void frmBackup::cmdVerRestablecer_Click() {
  if (Alto_Ventana() >= kAltoAbierto) {
    // Folding drops the reason. setChecked does not run chkConfirmacion_Click, so cmdRestablecer
    // has to be disabled here as well.
    for (QCheckBox* caja : chkConfirmacion) caja->setChecked(false);
    cmdRestablecer->setEnabled(false);
    setTop(cmdCerrar, Top(cmdVerRestablecer));
    Ajustar_Alto();
    lblSeleccionar->hide();
  } else {
    setTop(cmdCerrar, kTopCerrarAbierto);
    Ajustar_Alto();
    // Centred again for the new height, 200 twips above the middle; the screen's own origin is
    // added because it need not be 0,0.
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    move(pantalla.x() + (pantalla.width() - frameGeometry().width()) / 2,
         pantalla.y() + (pantalla.height() - frameGeometry().height()) / 2 - platform::TwipsToPixelsY(200));
    lblSeleccionar->show();
  }
}

int frmBackup::Motivo() const {
  for (int i = 0; i < 5; ++i)
    if (chkConfirmacion[i]->isChecked()) return i;
  return Copia_Seguridad::kSinMotivo;
}

// Keeps at most one box ticked, yet lets the user clear it. With 1 ticked, a click on 3 clears 1
// and enables the button; a second click on 3 leaves none and disables it.
void frmBackup::chkConfirmacion_Click(int index) {
  for (int i = 0; i < 5; ++i)
    if (i != index) chkConfirmacion[i]->setChecked(false);
  cmdRestablecer->setEnabled(chkConfirmacion[index]->isChecked());
}

void frmBackup::Limpiar_Motivos() {
  bool habia = false;
  for (QCheckBox* caja : chkConfirmacion) {
    habia = habia || caja->isChecked();
    caja->setChecked(false);
  }
  // In mode 1 nothing is ever ticked, so the button stays enabled for another try. Disabling it
  // there would leave no box to enable it again.
  if (habia) cmdRestablecer->setEnabled(false);
}

void frmBackup::cmdRestablecer_Click() {
  Copia_Seguridad::Avisos_Backup avisos = Avisos();
  avisos.Limpiar_Motivos = [this] { Limpiar_Motivos(); };
  bool restablecida = false;
  Con_Ventana_Deshabilitada([&] { restablecida = Copia_Seguridad::Restablecer_Backup(Motivo(), avisos); });
  // The close waits until Con_Ventana_Deshabilitada has returned, since closeEvent would ignore it
  // before. In mode 0 the window stays open after a restore.
  if (restablecida && TipoAccion == 1) {
    TipoAccion = 0;
    close();
  }
}

void frmBackup::cmdCerrar_Click() {
  if (Ganchos_Sesion.Mostrar_Espera) Ganchos_Sesion.Mostrar_Espera();
  // Lets the wait box be painted before the close starts.
  QCoreApplication::processEvents();
  close();
}

// Also reached from the title bar, without the wait box of cmdCerrar_Click.
void frmBackup::closeEvent(QCloseEvent* event) {
  if (ocupado_) {
    event->ignore();
    return;
  }
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // Hidden and the events run first, so this window is off the screen while the hook below works.
  // The deletion follows after this method returns.
  hide();
  QCoreApplication::processEvents();
  event->accept();
  if (Ganchos_Sesion.Nueva_Ventana_Principal) Ganchos_Sesion.Nueva_Ventana_Principal();
}

/*
 * Builds a fixed-size modal dialog where the user sets how much each kind of change counts towards
 * the backup reminder, and the total at which it appears. The constructor creates the input rows
 * from one table, then fills the boxes from the stored settings. Typed keys go through one event
 * filter shared by the four boxes. Aceptar writes the settings after finding every box filled,
 * while Cancelar closes without writing, so values pass in and out through the settings store
 * alone.
 */
#include "corvanel/datafolder/frmPersonalizacion_Aviso_Backup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/up_down.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "corvanel/datafolder/contadores_backup.h"

namespace {

using Medidas_Twips::Ubicar;

// Twips, like the positions below. Several of those derive from kAncho, so a wider window also
// moves the buttons and widens the notes.
constexpr int kAncho = 7800;
constexpr int kAlto = 5160;

// The label belongs to `padre`, which deletes it. Wrapping is on by default here; the row captions
// turn it off again.
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto) {
  auto* etiqueta = new QLabel(texto, padre);
  etiqueta->setObjectName(nombre);
  etiqueta->setWordWrap(true);
  return etiqueta;
}

}  // namespace

// exec() blocks until the window closes, and the local object then goes away with its child
// controls, so the next call reads the settings afresh.
void frmPersonalizacion_Aviso_Backup::Mostrar(QWidget* parent) {
  frmPersonalizacion_Aviso_Backup ventana(parent);
  ventana.exec();
}

// CustomizeWindowHint drops the default title bar buttons, so the title and the close button have
// to be asked for by name.
frmPersonalizacion_Aviso_Backup::frmPersonalizacion_Aviso_Backup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmPersonalizacion_Aviso_Backup"));
  setWindowTitle(QStringLiteral("Personalización de la frecuencia del  aviso de backup"));
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  Label1 = Etiqueta(this, QStringLiteral("Label1"),
                    QStringLiteral("Para avisar sobre la necesidad de hacer el backup, el programa verifica cuantas "
                                   "operaciones se han hecho y de esta manera computa si avisa o no. Para poder hacer "
                                   "esto se le da un valor de importancia a cada operación, y luego se compara con un "
                                   "valor límite general para ver si avisar o no."));
  Ubicar(Label1, 120, 120, kAncho - 240, 1095);
  Label2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Valor de importancia de las operaciones:"));
  QFont subrayada = Label2->font();
  subrayada.setUnderline(true);
  Label2->setFont(subrayada);
  Ubicar(Label2, 120, 1320, kAncho - 240, 255);

  // One input row. `largo` sets both the digits a box accepts and its width, and `maximo` is the
  // largest number with that many digits (2 and 99, 4 and 9999), so typing and the arrows cover
  // the same range.
  struct Fila {
    const char* caja;
    const char* flechas;
    const char* texto;
    const char* nota;
    int largo;
    int maximo;
    int paso;
  };
  // The order matters: the members are assigned by index after the loop.
  const std::array<Fila, 4> filas{{
      {"txtCambiosAnimales", "updCambiosAnimales", "Ca&mbios en animales:",
       "(Altas o modificaciones de datos de animales)", 2, 99, 1},
      {"txtEventos", "updEventos", "Cam&bios en eventos:", "(Altas, bajas o modificaciones de eventos)", 2, 99, 1},
      {"txtControles", "updControles", "Cambios con&troles:",
       "(Altas o modificaciones de controles, valor por animal - solo para diruvar erezido)", 2, 99, 1},
      {"txtLimite", "updLimite", "A&visar cuando llegue a:",
       "(Cuando la suma de los valores de las operaciones realizadas llegue a esta cantidad se avisará)", 4, 9999,
       10},
  }};
  std::array<QLineEdit*, 4> cajas{};
  std::array<Corvanelo::UpDown*, 4> flechas{};
  for (int i = 0; i < 4; ++i) {
    const Fila& f = filas[i];
    // Rows start at 1680, 2400, 3120 and 3840. A note is 690 high, so the last one ends at 4530,
    // just above the buttons at 4620.
    const int y = 1680 + 720 * i;
    // Skipping the three letters of "txt" turns txtEventos into lblEventos. The visible texts go
    // through fromUtf8 because some hold accented letters.
    QLabel* etiqueta = Etiqueta(this, QStringLiteral("lbl%1").arg(QLatin1String(f.caja + 3)), QString::fromUtf8(f.texto));
    etiqueta->setWordWrap(false);
    Ubicar(etiqueta, 240, y + 30, 2400, 255);
    auto* caja = new QLineEdit(this);
    caja->setObjectName(QLatin1String(f.caja));
    caja->setMaxLength(f.largo);
    // Lets eventFilter see the keys before the box handles them.
    caja->installEventFilter(this);
    Ubicar(caja, 2700, y, f.largo == 4 ? 660 : 420, 315);
    // With the buddy set, the letter marked "&" in the caption moves the focus to this box.
    etiqueta->setBuddy(caja);
    auto* upd = new Corvanelo::UpDown(this);
    upd->setObjectName(QLatin1String(f.flechas));
    upd->setMin(0);
    upd->setMax(f.maximo);
    upd->setIncrement(f.paso);
    upd->setBuddyControl(caja);
    // The arrows sit against the right edge of the box: at 3120 for the two-digit rows, at 3360
    // for the limit. Both end before the note at 3780.
    Ubicar(upd, 2700 + (f.largo == 4 ? 660 : 420), y, 240, 315);
    QLabel* nota = Etiqueta(this, QStringLiteral("lblNota%1").arg(i), QString::fromUtf8(f.nota));
    nota->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ubicar(nota, 3780, y, kAncho - 3900, 690);
    cajas[i] = caja;
    flechas[i] = upd;
  }
  // Must follow the row order of `filas`; a row moved there without changing this would save its
  // value under another setting.
  txtCambiosAnimales = cajas[0];
  txtEventos = cajas[1];
  txtControles = cajas[2];
  txtLimite = cajas[3];
  updCambiosAnimales = flechas[0];
  updEventos = flechas[1];
  updControles = flechas[2];
  updLimite = flechas[3];

  cmdAceptar = new Corvanelo::CommandButton(this);
  cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
  cmdAceptar->setCaption(QStringLiteral("&Aceptar"));
  Ubicar(cmdAceptar, kAncho - 3000, 4620, 1335, 375);
  cmdCancelar = new Corvanelo::CommandButton(this);
  cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
  cmdCancelar->setCaption(QStringLiteral("&Cancelar"));
  Ubicar(cmdCancelar, kAncho - 1560, 4620, 1335, 375);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmPersonalizacion_Aviso_Backup::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmPersonalizacion_Aviso_Backup::cmdCancelar_Click);

  // Load.
  txtCambiosAnimales->setText(vb::GetSetting(Aviso_Backup::kSeccion, Aviso_Backup::kPersonalizadoAnimales, QStringLiteral("5")));
  txtEventos->setText(vb::GetSetting(Aviso_Backup::kSeccion, Aviso_Backup::kPersonalizadoEventos, QStringLiteral("3")));
  txtControles->setText(vb::GetSetting(Aviso_Backup::kSeccion, Aviso_Backup::kPersonalizadoProduccion, QStringLiteral("1")));
  txtLimite->setText(vb::GetSetting(Aviso_Backup::kSeccion, Aviso_Backup::kPersonalizadoLimite, QStringLiteral("300")));
  // Centred on the primary screen, then shifted 1000 twips right and up. The screen's own x and y
  // are added because its geometry need not start at zero.
  const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
  move(pantalla.x() + (pantalla.width() - width()) / 2 + platform::TwipsToPixelsX(1000),
       pantalla.y() + (pantalla.height() - height()) / 2 - platform::TwipsToPixelsY(1000));
}

// Each box takes the digits only; any other key that types a character,
// the backspace too, is dropped.
bool frmPersonalizacion_Aviso_Backup::eventFilter(QObject* objeto, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const QString texto = static_cast<QKeyEvent*>(event)->text();
    // Keys without text, such as the arrows, go on to the box.
    if (!texto.isEmpty()) {
      for (const QChar c : texto)
        if (c < u'0' || c > u'9') return true;
    }
  }
  // Returning true above swallows the key; what gets here follows the normal route.
  return QDialog::eventFilter(objeto, event);
}

// The boxes are checked in screen order, and the first empty one gets the message and the focus.
// All saving comes after the loop, so a missing value leaves the four settings as they were. A 0
// counts as filled.
void frmPersonalizacion_Aviso_Backup::cmdAceptar_Click() {
  const std::array<std::pair<QLineEdit*, const char*>, 4> faltas{{
      {txtCambiosAnimales, "Falta ingresar valor de Animales"},
      {txtEventos, "Falta ingresar valor de Eventos"},
      {txtControles, "Falta ingresar valor de Controles"},
      {txtLimite, "Falta ingresar el límite"},
  }};
  for (const auto& [caja, mensaje] : faltas) {
    if (caja->text().isEmpty()) {
      vb::MsgBox(QString::fromUtf8(mensaje), vb::vbExclamation);
      caja->setFocus();
      return;
    }
  }
  vb::SaveSetting(Aviso_Backup::kSeccion, Aviso_Backup::kPersonalizadoAnimales, txtCambiosAnimales->text());
  vb::SaveSetting(Aviso_Backup::kSeccion, Aviso_Backup::kPersonalizadoEventos, txtEventos->text());
  vb::SaveSetting(Aviso_Backup::kSeccion, Aviso_Backup::kPersonalizadoProduccion, txtControles->text());
  vb::SaveSetting(Aviso_Backup::kSeccion, Aviso_Backup::kPersonalizadoLimite, txtLimite->text());
  accept();
}

void frmPersonalizacion_Aviso_Backup::cmdCancelar_Click() { reject(); }

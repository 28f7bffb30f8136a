/*
 * Builds the About box wholly in its constructor: the labels and buttons first, then the nested
 * layouts that place them, then the version, web address and icon, and at last the size and the
 * tie to the main window. The order counts, because the height is asked of the layout once the
 * labels hold their texts. Afterwards the box only reacts: the web link opens the address it
 * shows, and every way of closing ends in closeEvent, which sets Descargado and emits Descargada
 * for the caller that waits.
 */
#include "corvanel/mainwindow/frmAcerca_De.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/kveffect.h"
#include "common/platform/open_windows.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"
#include "corvanel/base/version_programa.h"

namespace {

// The designed client area, in twips.
constexpr double kAncho = 5415;
// A least height, not the final one: the constructor takes the layout's own height when the texts
// need more at this width.
constexpr double kAlto = 5295;

// Word wrap makes a label's height depend on its width, which the constructor's heightForWidth
// counts on. The two labels of the web line turn it off again.
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, bool negrita = false) {
  auto* etiqueta = new QLabel(texto, padre);
  etiqueta->setObjectName(nombre);
  etiqueta->setWordWrap(true);
  if (negrita) {
    QFont fuente = etiqueta->font();
    fuente.setBold(true);
    etiqueta->setFont(fuente);
  }
  return etiqueta;
}

// Two thin parallel rules across the box.
QFrame* Linea_Doble(QWidget* padre) {
  auto* linea = new QFrame(padre);
  linea->setFixedHeight(4);
  // Of the 4 pixels of height each border takes one, so 2 stay open between the rules.
  linea->setStyleSheet(
      QStringLiteral("QFrame { border-top: 1px solid palette(dark); border-bottom: 1px solid palette(dark); }"));
  return linea;
}

// The project's logo: a green badge with the program's initial.
QPixmap Logo(int lado) {
  QPixmap logo(lado, lado);
  // A new pixmap holds undefined pixels; the transparent fill keeps the corners outside the
  // rounded square clear.
  logo.fill(Qt::transparent);
  QPainter pintor(&logo);
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.setPen(Qt::NoPen);
  pintor.setBrush(QColor(50, 128, 90));
  // Radius and letter grow with the side: a badge of 48 pixels gets corners of 8 and a letter 32
  // pixels high.
  pintor.drawRoundedRect(QRectF(0, 0, lado, lado), lado / 6.0, lado / 6.0);
  QFont fuente(QStringLiteral("DejaVu Serif"));
  fuente.setBold(true);
  fuente.setPixelSize(lado * 2 / 3);
  pintor.setFont(fuente);
  // Text is drawn with the pen, which was switched off above so that the badge has no outline.
  pintor.setPen(Qt::white);
  pintor.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("C"));
  return logo;
}

// The main window's icon.
QPixmap Icono_Programa(int lado) {
  QIcon icono;
  // Without an open main window the icon stays null, its pixmap is null too, and the label shows
  // nothing.
  if (QWidget* menu = platform::FindOpenWindow(QStringLiteral("frmMenu"))) icono = menu->windowIcon();
  return icono.pixmap(lado, lado);
}

}  // namespace

// CustomizeWindowHint drops the default window buttons, so only the title and the close button
// named after it remain.
frmAcerca_De::frmAcerca_De(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmAcerca_De"));
  const QString titulo = QString::fromLatin1(vb::kProgramTitle);

  const int icono = platform::TwipsToPixelsX(480);
  Icono = new QLabel(this);
  Icono->setObjectName(QStringLiteral("Icono"));
  Icono->setFixedSize(icono, icono);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(Logo(platform::TwipsToPixelsX(720)));

  Label1 = Etiqueta(this, QStringLiteral("Label1"),
                    QStringLiteral("Programa Corvanelo para el control reproductivo y productivo."), true);
  lblVersion = Etiqueta(this, QStringLiteral("lblVersion"), {});
  Label2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Desarrollo: equipo del proyecto ") + titulo + '.');
  Label3 = Etiqueta(this, QStringLiteral("Label3"),
                    QStringLiteral("Con la colaboración de los usuarios que probaron el programa."));
  Label8 = Etiqueta(this, QStringLiteral("Label8"),
                    QStringLiteral("Este programa usa para la función de backup la biblioteca de compresión libzip."));
  Label4 = Etiqueta(this, QStringLiteral("Label4"),
                    QStringLiteral("Este programa está protegido por las leyes de propiedad intelectual. Su "
                                   "reproducción o distribución sin autorización está prohibida."));
  Label5 = Etiqueta(this, QStringLiteral("Label5"), titulo + QLatin1Char(':'), true);
  // Both labels carry the same object name; what tells them apart is their key in Label6.
  Label6[0] = Etiqueta(this, QStringLiteral("Label6"), QStringLiteral("TE: (000) 000-0000"));
  Label6[1] = Etiqueta(this, QStringLiteral("Label6"), QStringLiteral("Dirección: Calle Ejemplo 123, Ciudad Ejemplo"));
  Label7 = Etiqueta(this, QStringLiteral("Label7"), QStringLiteral("Web: "));
  Label7->setWordWrap(false);
  lblEMail = Etiqueta(this, QStringLiteral("lblEMail"), {});
  lblEMail->setWordWrap(false);
  QFont subrayada = lblEMail->font();
  subrayada.setUnderline(true);
  lblEMail->setFont(subrayada);
  QPalette azul = lblEMail->palette();
  azul.setColor(QPalette::WindowText, Qt::blue);
  lblEMail->setPalette(azul);
  lblEMail->setCursor(Qt::PointingHandCursor);
  controls::OnClick(lblEMail, [this] { lblEMail_Click(); });

  cmdInfo = new Corvanelo::CommandButton(this);
  cmdInfo->setObjectName(QStringLiteral("cmdInfo"));
  cmdInfo->setCaption(QStringLiteral("&Info. del sistema"));
  cmdCerrar = new Corvanelo::CommandButton(this);
  cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
  cmdCerrar->setCaption(QStringLiteral("&Cerrar"));
  for (Corvanelo::CommandButton* boton : {cmdInfo, cmdCerrar})
    boton->setMinimumSize(platform::TwipsToPixelsX(1335), platform::TwipsToPixelsY(375));
  // Goes through close(), so the button reaches closeEvent just as the title bar's close button
  // does.
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, &QWidget::close);

  // Pictures at the left, texts at the right, buttons at the bottom right.
  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(Icono, 0, Qt::AlignHCenter);
  izquierda->addWidget(Image1, 0, Qt::AlignHCenter);
  izquierda->addStretch();
  auto* textos = new QVBoxLayout;
  textos->setSpacing(platform::TwipsToPixelsY(60));
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, lblVersion, Label2, Label3, Label8}) textos->addWidget(w);
  textos->addWidget(Linea_Doble(this));
  textos->addWidget(Label4);
  textos->addWidget(Linea_Doble(this));
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label6[0], Label6[1]}) textos->addWidget(w);
  auto* web = new QHBoxLayout;
  web->setSpacing(0);
  web->addWidget(Label7);
  web->addWidget(lblEMail);
  web->addStretch();
  textos->addLayout(web);
  textos->addStretch();
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(cmdInfo);
  botones->addWidget(cmdCerrar);
  auto* arriba = new QHBoxLayout;
  arriba->setSpacing(platform::TwipsToPixelsX(180));
  arriba->addLayout(izquierda);
  // The stretch of 1 hands all spare width to the texts; the pictures keep what they need.
  arriba->addLayout(textos, 1);
  auto* todo = new QVBoxLayout(this);
  todo->setContentsMargins(platform::TwipsToPixelsX(180), platform::TwipsToPixelsY(180),
                           platform::TwipsToPixelsX(180), platform::TwipsToPixelsY(180));
  todo->addLayout(arriba, 1);
  todo->addLayout(botones);

  KVEffect1 = new Corvanelo::KVEffect(this);

  // Load.
  lblEMail->setText(Direccion_Web);
  setWindowTitle(QStringLiteral("Acerca de ") + titulo);
  Icono->setPixmap(Icono_Programa(icono));
  // Each arg() fills the lowest-numbered marker left, so the order of the calls is the order of
  // the numbers: 2, 5 and 1 give "Versión 2.5.1".
  lblVersion->setText(QStringLiteral("Versión %1.%2.%3")
                          .arg(Version_Programa::Mayor)
                          .arg(Version_Programa::Menor)
                          .arg(Version_Programa::Revision));
  // Hidden before the size is worked out, since a layout reserves no room for a hidden widget.
  cmdInfo->hide();
  // The designed size, or more where the texts need it.
  const int ancho = platform::TwipsToPixelsX(kAncho);
  // Must follow every setText and setPixmap above. At 15 twips to the pixel the design is 361 x
  // 353 pixels; if the wrapped texts need 380 at that width, the box becomes 361 x 380.
  setFixedSize(ancho, std::max(platform::TwipsToPixelsY(kAlto), todo->heightForWidth(ancho)));
  Rutinas::Centrar_Formulario(this);
  // A box of the main window: not a window of its own in the taskbar.
  if (QWidget* menu = platform::FindOpenWindow(QStringLiteral("frmMenu"))) {
    // A widget not yet shown has no native window and windowHandle() would be null; create() makes
    // one now so that the transient parent can be set before the first show.
    create();
    if (windowHandle() && menu->windowHandle()) windowHandle()->setTransientParent(menu->windowHandle());
  }
}

frmAcerca_De::~frmAcerca_De() = default;

// The visible text doubles as the address, so it must carry no scheme of its own.
void frmAcerca_De::lblEMail_Click() { platform::OpenDocument(QStringLiteral("https://") + lblEMail->text()); }

// The flag is set before the signal, so a slot that runs during the emit already reads True.
// Closing merely hides the widget unless its creator asked for deletion on close, so the flag can
// still be read afterwards.
void frmAcerca_De::closeEvent(QCloseEvent* event) {
  event->accept();
  Descargado = true;
  emit Descargada();
}

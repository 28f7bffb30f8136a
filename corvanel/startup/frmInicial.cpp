/*
 * Shows the start-up picture: a frameless splash window with a scaled image, a border and the
 * version text. The constructor fixes the size, creates the children, then fills and places them
 * and starts a timer that raises the window once events are processed. Mostrar and Descargar share
 * no stored pointer; they go through Cargado, which finds the window by its object name among the
 * open ones.
 */
#include "corvanel/startup/frmInicial.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include "common/platform/open_windows.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/base/version_programa.h"
#include "pictolan/CImagenesCorvanelo.h"

namespace {

const QString kNombre = QStringLiteral("frmInicial");

// A label of the picture: transparent background, at a place in twips.
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, const QColor& color,
                 const QString& familia, double puntos, bool negrita, int xTwips, int yTwips) {
  // The parent owns the label, so callers need not delete it.
  auto* etiqueta = new QLabel(texto, padre);
  etiqueta->setObjectName(nombre);
  etiqueta->setAttribute(Qt::WA_TranslucentBackground);
  QPalette paleta = etiqueta->palette();
  paleta.setColor(QPalette::WindowText, color);
  etiqueta->setPalette(paleta);
  QFont fuente(familia);
  fuente.setPointSizeF(puntos);
  fuente.setBold(negrita);
  etiqueta->setFont(fuente);
  // Sized after the font is set, since the size depends on it.
  etiqueta->adjustSize();
  etiqueta->move(platform::TwipsToPixelsX(xTwips), platform::TwipsToPixelsY(yTwips));
  return etiqueta;
}

}  // namespace

frmInicial::frmInicial(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  // Cargado searches for this name; with another one Mostrar would create a second window and
  // Descargar would find nothing.
  setObjectName(kNombre);
  // At 15 twips per pixel this is 407 x 250 pixels.
  setFixedSize(platform::TwipsToPixelsX(6105), platform::TwipsToPixelsY(3750));

  imgLogo_ = new QLabel(this);
  imgLogo_->setObjectName(QStringLiteral("imgLogo"));
  // Stretches the image to the label, which is later given the size of the whole window.
  imgLogo_->setScaledContents(true);
  imgLogo_->setPixmap(QPixmap::fromImage(CImagenesCorvanelo().ImagenInicio(false)));

  shpBorde_ = new QFrame(this);
  shpBorde_->setObjectName(QStringLiteral("shpBorde"));
  // The frame covers the whole window, so mouse events must pass through it to what lies below.
  shpBorde_->setAttribute(Qt::WA_TransparentForMouseEvents);
  shpBorde_->setStyleSheet(QStringLiteral("#shpBorde { border: 1px solid rgb(255, 255, 255); background: transparent; }"));

  lblVersion_ = Etiqueta(this, QStringLiteral("lblVersion"), {}, Qt::black, QStringLiteral("Arial"), 9.75, true, 4800,
                         2460);
  lblVersion_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The line naming the systems it runs on ("Para Windows XP / Vista / 7",
  // with its registered sign) is not shown: it is not true here.

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
  // The timeout can only arrive once events are processed, so the constructor has finished by the
  // time Timer1_Timer runs.
  Timer1_->setInterval(1);
  connect(Timer1_, &QTimer::timeout, this, &frmInicial::Timer1_Timer);

  // Load.
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  setCursor(Qt::WaitCursor);
  Rutinas::Centrar_Formulario(this);
  lblVersion_->setText(Texto_Version(Version_Programa::Mayor, Version_Programa::Menor));
  // The label was created empty and sized for that; without this second sizing the version text
  // would be cut off. Its top left corner stays where it was and it grows to the right.
  lblVersion_->adjustSize();
  imgLogo_->setGeometry(0, 0, width(), height());
  shpBorde_->setGeometry(0, 0, width(), height());
  // Keeps the image beneath the border and the version label, which it would otherwise hide if it
  // were stacked above them.
  imgLogo_->lower();
  Timer1_->start();
}

QString frmInicial::Texto_Version(int mayor, int menor) {
  return QStringLiteral("Versión %1.%2").arg(mayor).arg(menor);
}

void frmInicial::Timer1_Timer() {
  // Brought to the top once; not kept on top, so a window activated later covers it.
  raise();
  // The timer repeats by default; stopping it here makes the raise happen a single time.
  Timer1_->stop();
}

frmInicial* frmInicial::Cargado() { return qobject_cast<frmInicial*>(platform::FindOpenWindow(kNombre)); }

frmInicial* frmInicial::Mostrar() {
  frmInicial* ventana = Cargado();
  // Created without a parent, so no other widget deletes it; it stays until it is unloaded, as
  // Descargar does.
  if (!ventana) ventana = new frmInicial;
  ventana->show();
  return ventana;
}

void frmInicial::Descargar() {
  if (frmInicial* ventana = Cargado()) platform::UnloadWindow(ventana);
}

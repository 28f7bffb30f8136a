/*
 * Shows a small fixed window with a text and a picture that advances one step at each call of
 * CambiarIcono. The three pictures are drawn once in the constructor and only swapped afterwards.
 * Close requests and Escape are swallowed, so the code that opened the window has to hide or
 * destroy it.
 */
#include "corvanel/dbupdate/frmMensaje_Actualizacion_Datos_Base.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "common/controls/medidas_twips.h"
#include "common/util/rutinas.h"

namespace {

// A database drum with a turning arrow around it, the arrow a third of a
// turn further in each picture.
QPixmap Dibujo(int indice) {
  QPixmap dibujo(32, 32);
  dibujo.fill(Qt::transparent);
  QPainter p(&dibujo);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 70, 120), 1));
  p.setBrush(QColor(110, 150, 210));
  p.drawRect(QRectF(9, 10, 14, 13));
  p.drawEllipse(QRectF(9, 20, 14, 6));
  p.setBrush(QColor(170, 200, 240));
  p.drawEllipse(QRectF(9, 7, 14, 6));
  p.setPen(QPen(QColor(20, 140, 40), 3, Qt::SolidLine, Qt::RoundCap));
  // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
  // starts are 90°, -30° and -150° for indices 0, 1 and 2, and the negative span draws 100°
  // clockwise.
  const int inicio = 90 * 16 - indice * 120 * 16;
  p.drawArc(QRectF(3, 3, 26, 26), inicio, -100 * 16);
  return dibujo;
}

}  // namespace

frmMensaje_Actualizacion_Datos_Base::frmMensaje_Actualizacion_Datos_Base(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
  using namespace Medidas_Twips;
  setObjectName(QStringLiteral("frmMensaje_Actualizacion_Datos_Base"));
  setWindowTitle(QString());
  for (int i = 0; i < 3; ++i) ImageList1.push_back(Dibujo(i));
  img = Control<QLabel>(this, QStringLiteral("img"), 240, 240, 480, 480);
  // Starts on the third picture, so the first CambiarIcono, which shows the first one, is already
  // a visible change.
  img->setPixmap(Dibujo(2));
  img->setAlignment(Qt::AlignCenter);
  Label1 = Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Actualizando el formato de los datos..."), 960,
                    360, 3600, 255);
  Tamano(this, 4800, 1005);
  setFixedSize(size());
  Rutinas::Centrar_Formulario(this);
}

void frmMensaje_Actualizacion_Datos_Base::CambiarIcono() {
  ++contador_;
  // Copied before the counter wraps, so the third picture is reported as 3 and not as 0.
  mostrada_ = contador_;
  img->setPixmap(ImageList1[static_cast<size_t>(contador_ - 1)]);
  if (contador_ == 3) contador_ = 0;
}

void frmMensaje_Actualizacion_Datos_Base::closeEvent(QCloseEvent* event) { event->ignore(); }

void frmMensaje_Actualizacion_Datos_Base::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject the dialog on Escape, which hides it without passing through closeEvent.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

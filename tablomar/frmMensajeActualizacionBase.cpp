/*
 * Lays out the frameless progress window of an update and turns its picture. The constructor sets
 * the starting state, with the bar hidden; the status line and the bar are public widgets for the
 * caller to set, while CambiarIcono steps the picture.
 */
#include "tablomar/frmMensajeActualizacionBase.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include "common/controls/medidas_twips.h"
#include "common/util/rutinas.h"
#include "tablomar/imagenes_tablomar.h"

frmMensajeActualizaciónBase::frmMensajeActualizaciónBase(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
  using namespace Medidas_Twips;
  setObjectName(QStringLiteral("frmMensajeActualizaciónBase"));
  setModal(false);
  Tamano(this, 5385, 2160);
  // Without a caption the box needs its own edge.
  auto* borde = new QFrame(this);
  borde->setFrameStyle(QFrame::Panel | QFrame::Raised);
  borde->setLineWidth(2);
  // Taken from rect(), so Tamano has to come first. Created before the other children, the frame
  // lies beneath them.
  borde->setGeometry(rect());

  img = Control<QLabel>(this, QStringLiteral("img"), 480, 360, 480, 480);
  img->setPixmap(imagenes_tablomar::Imagen_Animacion(1));
  lblTítulo =
      Etiqueta(this, QStringLiteral("lblTítulo"),
               QString::fromUtf8("Actualizando la estructura de la base de datos... Por favor espere"), 1200,
               420, 3615, 495);  // two lines of this font
  lblTítulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblTítulo->setWordWrap(true);
  lblMensaje = Etiqueta(this, QStringLiteral("lblMensaje"), QString::fromUtf8("Leyendo información..."), 120,
                        1260, 5055, 315);
  lblMensaje->setAlignment(Qt::AlignCenter);
  pgb1 = Control<QProgressBar>(this, QStringLiteral("pgb1"), 1200, 1740, 3105, 195);
  pgb1->setRange(0, 100);
  pgb1->setValue(0);
  pgb1->setTextVisible(false);
  pgb1->setVisible(false);

  Rutinas::Centrar_Formulario(this);
}

// Counts before drawing and goes back to 0 after picture 3: three calls show 1, 2 and 3 and leave
// iconoActual_ at 0, so the fourth shows 1 again.
void frmMensajeActualizaciónBase::CambiarIcono() {
  ++iconoActual_;
  img->setPixmap(imagenes_tablomar::Imagen_Animacion(iconoActual_));
  if (iconoActual_ >= 3) iconoActual_ = 0;
}

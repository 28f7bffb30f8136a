#pragma once
// Answers the network-error window as a user would: each time the window
// shows, the next expected message kind and machine are checked and the
// next action taken (a button by its name, "cerrar" for the close box,
// "local" for the answer the set-up gives when the user turned the
// machine to work alone, "arreglar" for the `arreglo` given, as the user
// mending the connection, followed by a retry).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <deque>
#include <functional>

#include "common/controls/command_button.h"
#include "corvanel/datafolder/frmErrorDeRed.h"
#include "test_support.h"

namespace ventana_red {

struct Paso {
  long mensaje;
  QString servidor;
  const char* accion;
};

class Respuestas {
 public:
  explicit Respuestas(std::initializer_list<Paso> pasos, std::function<void()> arreglo = {})
      : pasos_(pasos), arreglo_(std::move(arreglo)) {
    reloj_.setInterval(5);
    QObject::connect(&reloj_, &QTimer::timeout, [this] { Mirar(); });
    reloj_.start();
  }
  int Pendientes() const { return static_cast<int>(pasos_.size()); }
  // The messages shown, in order.
  const QStringList& Mensajes() const { return mensajes_; }

 private:
  void Mirar() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* ventana = qobject_cast<frmErrorDeRed*>(w);
      if (!ventana || !ventana->isVisible() || ventana == atendida_) continue;
      atendida_ = ventana;
      mensajes_ << ventana->lblMensaje->text();
      if (pasos_.empty()) {
        ADD_FAILURE() << "Unexpected network-error window: " << ventana->lblMensaje->text().toStdString();
        ventana->close();
        return;
      }
      const Paso paso = pasos_.front();
      pasos_.pop_front();
      EXPECT_EQ(ventana->uCualMensaje, paso.mensaje);
      EXPECT_EQ(ventana->uServer, paso.servidor);
      const QString accion = QString::fromLatin1(paso.accion);
      if (accion == QLatin1String("cerrar")) {
        ventana->close();
      } else if (accion == QLatin1String("arreglar")) {
        if (arreglo_) arreglo_();
        ventana->cmdReintentar->setValue(true);
      } else if (accion == QLatin1String("local")) {
        ventana->uBotonPresionado = 3;
        ventana->done(3);
      } else if (auto* boton = ventana->findChild<Corvanelo::CommandButton*>(accion)) {
        boton->setValue(true);
      } else {
        ADD_FAILURE() << "No button " << paso.accion;
        ventana->close();
      }
      return;
    }
  }

  std::deque<Paso> pasos_;
  std::function<void()> arreglo_;
  QStringList mensajes_;
  QTimer reloj_;
  QPointer<frmErrorDeRed> atendida_;
};

// A picture of window `w` as it shows on the screen, saved as `nombre`.png
// into the folder CORVANEL_CAPTURAS names (the temporary folder unless
// set): the picture tests, run by hand under an X server.
inline void Capturar(QWidget* w, const QString& nombre) {
  const QString carpeta = qEnvironmentVariable("CORVANEL_CAPTURAS", QDir::tempPath());
  w->raise();
  w->activateWindow();
  testing_support::WaitUntil([] { return false; }, 300);
  const QRect marco = w->frameGeometry();
  QPixmap imagen = w->screen()->grabWindow(0, marco.x(), marco.y(), marco.width(), marco.height());
  if (imagen.isNull()) imagen = w->grab();
  EXPECT_TRUE(imagen.save(carpeta + u'/' + nombre + QStringLiteral(".png")));
}

}  // namespace ventana_red

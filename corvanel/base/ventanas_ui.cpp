/*
 * Supplies shared window helpers: the small font, the close picture, guarded handlers and key
 * preview. Tecla_Previa_Ventana filters the events and runs its callback through Proteger, so
 * errors in key handling reach the same reporter as those of other handlers.
 */
#include "corvanel/base/ventanas_ui.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/informar_error.h"

namespace Registro {

void Usar_Letra_Pequena(QWidget* ventana) {
  QFont letra = ventana->font();
  letra.setPointSizeF(8);
  ventana->setFont(letra);
}

QPixmap Imagen_Cerrar() {
  QIcon icono = QIcon::fromTheme(QStringLiteral("application-exit"));
  // Desktop themes need not include the named icon; the style's own close icon stands in.
  if (icono.isNull()) icono = QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton);
  return icono.pixmap(24, 24);
}

void Proteger(const std::function<void()>& manejador) {
  try {
    manejador();
  } catch (const vb::RuntimeError& e) {
    // Answers from kRespuesta_Terminar upwards end the program. After a lower one Proteger returns
    // normally, with the rest of the handler skipped.
    if (Funciones::Informar_Error(e) >= Funciones::kRespuesta_Terminar) Funciones::Terminar_Programa(1);
  }
}

bool Tecla_Previa_Ventana(const QWidget* ventana, QObject* objeto, QEvent* evento,
                          const std::function<bool(int codigo, int shift)>& tecla) {
  if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType() ||
      static_cast<QWidget*>(objeto)->window() != ventana)
    return false;
  const auto* pulsada = static_cast<QKeyEvent*>(evento);
  // Stays false if the callback raises an error, so the key then goes on to the control.
  bool usada = false;
  Proteger([&] { usada = tecla(controls::KeyCode(*pulsada), controls::ShiftCode(pulsada->modifiers())); });
  return usada;
}

}  // namespace Registro

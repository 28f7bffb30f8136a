/*
 * Helpers for building register windows and running their handlers. Buttons and labels become
 * children of the widget passed in, so Qt deletes them with it, and Medidas_Twips places them.
 */
#include "corvanel/registry/registro_ui.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QStyle>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/informar_error.h"

namespace Registro {

Corvanelo::CommandButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, int left, int top,
                                int width, int height) {
  auto* boton = new Corvanelo::CommandButton(padre);
  boton->setObjectName(nombre);
  boton->setCaption(texto);
  Medidas_Twips::Ubicar(boton, left, top, width, height);
  return boton;
}

QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int left, int top, int width,
                 int height) {
  auto* etiqueta = new QLabel(texto, padre);
  etiqueta->setObjectName(nombre);
  Medidas_Twips::Ubicar(etiqueta, left, top, width, height);
  return etiqueta;
}

void Usar_Letra_Pequena(QWidget* ventana) {
  // font() gives a read-only reference, so a copy is changed and set back.
  QFont letra = ventana->font();
  letra.setPointSizeF(8);
  ventana->setFont(letra);
}

QPixmap Imagen_Cerrar() {
  QIcon icono = QIcon::fromTheme(QStringLiteral("application-exit"));
  // Desktops whose icon theme lacks the name fall back to the style's own close icon.
  if (icono.isNull()) icono = QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton);
  return icono.pixmap(24, 24);
}

// Catches only vb::RuntimeError; Numero_Agotado derives straight from std::runtime_error, so a
// handler that saves must catch it itself.
void Proteger(const std::function<void()>& manejador) {
  try {
    manejador();
  } catch (const vb::RuntimeError& e) {
    if (Funciones::Informar_Error(e) >= Funciones::kRespuesta_Terminar) Funciones::Terminar_Programa(1);
  }
}

}  // namespace Registro

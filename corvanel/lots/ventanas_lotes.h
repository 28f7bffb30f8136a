#pragma once
// What the lot windows share: their close button and their frame.

#include <QDialog>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "corvanel/base/ventanas_ui.h"

namespace loteo {

// The picture-only close button, placed in twips, that closes `ventana`.
inline Corvanelo::CommandButton* Boton_Cerrar(QDialog* ventana, QWidget* padre, double left, double top,
                                              const QString& ayuda, double ancho = 975, double alto = 465) {
  auto* b = Medidas_Twips::Boton(padre, QStringLiteral("cmdCerrar"), QString(), left, top, ancho, alto);
  b->setStyle(1);
  b->setPicture(Registro::Imagen_Cerrar());
  b->setUseMaskColor(true);
  b->setMaskColor(0xBFBFBF);
  b->setToolTipText(ayuda);
  QObject::connect(b, &Corvanelo::CommandButton::Click, ventana, [ventana] { ventana->reject(); });
  return b;
}

// The windows' letters: a narrow sans serif of 8 points, whose widths the
// design's places were made for (the desktop's wider default letters would
// cut the captions of the lot rows).
inline void Letra_De_Ventana(QWidget* ventana) {
  QFont letra = ventana->font();
  letra.setFamily(QStringLiteral("Arial"));
  letra.setPointSizeF(8);
  ventana->setFont(letra);
}

// A fixed dialog border without minimise and maximise buttons.
inline constexpr Qt::WindowFlags kBordeFijo = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

}  // namespace loteo

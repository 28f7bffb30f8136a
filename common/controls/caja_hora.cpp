/*
 * Screens each typed character by its place before the line edit's input mask sees it, and on
 * focus sets the caret from the count of digits shown.
 */
#include "common/controls/caja_hora.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "common/util/key_filters.h"

namespace controls {
Caja_Hora::Caja_Hora(QWidget* parent) : QLineEdit(parent) {
  setInputMask(QStringLiteral("99:99;_"));
  setMaxLength(5);
}

int Caja_Hora::Digitos_Escritos() const {
  int digitos = 0;
  for (const QChar c : displayText())
    if (c.isDigit()) ++digitos;
  return digitos;
}

bool Caja_Hora::Tecla_Rechazada(int tecla, int posicion, const QString& mostrado) {
  if (tecla == 8) return false;
  const int valor = tecla >= '0' && tecla <= '9' ? tecla - '0' : 0;
  if (posicion == 0) return valor > 2;
  if (posicion == 1) return !mostrado.isEmpty() && mostrado[0] == QLatin1Char('2') && valor > 3;
  // A digit typed at the colon lands in the first minute place, so both positions share its limit.
  if (posicion == 2 || posicion == 3) return valor > 5;
  return false;
}

void Caja_Hora::keyPressEvent(QKeyEvent* event) {
  const QString texto = event->text();
  if (texto.size() == 1 && texto[0].unicode() >= 32 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // Typing replaces a selection, so the digit lands at its start, not at the caret.
    const int posicion = hasSelectedText() ? selectionStart() : cursorPosition();
    if (Tecla_Rechazada(texto[0].unicode(), posicion, displayText())) {
      Funciones::Senal_Error();
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void Caja_Hora::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const int digitos = Digitos_Escritos();
  // With "12" typed the caret goes to 3, past the colon; with "1" it stays at 1.
  setCursorPosition(digitos >= 2 ? digitos + 1 : digitos);
}

}  // namespace controls

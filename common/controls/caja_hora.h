#pragma once
// A masked box for a time of day, "##:##" with "_" in the places not yet
// typed: two digits of hour, the colon, two digits of minutes. Only digits
// fit the digit places and the caret steps over the colon. While typing, an
// hour above 23 or a minute above 59 cannot be started: a first hour digit
// above 2, a second hour digit above 3 after a 2, and a first minute digit
// above 5 are refused (Funciones::Senal_Error) and dropped.
//
// When the box gets the focus the caret goes just after the last digit typed
// (the colon stepped over). Whether a partly typed time may be left is the
// window's check (Digitos_Escritos tells how far the user got); the text with
// its prompt characters is displayText(), and text() leaves them out.

#include <QLineEdit>

namespace controls {

class Caja_Hora : public QLineEdit {
  Q_OBJECT

 public:
  explicit Caja_Hora(QWidget* parent = nullptr);

  // Digits typed so far, 0 to 4.
  int Digitos_Escritos() const;
  // Empty ("__:__") or complete.
  bool Vacia() const { return Digitos_Escritos() == 0; }
  bool Completa() const { return Digitos_Escritos() == 4; }

  // Whether the key `tecla` (a character code) typed with the caret at
  // `posicion` (0 and 1 the hour, 2 the colon, 3 and 4 the minutes) into the
  // box showing `mostrado` is refused by the time rules.
  static bool Tecla_Rechazada(int tecla, int posicion, const QString& mostrado);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace controls

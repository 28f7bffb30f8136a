#pragma once
// The program's date field: three small boxes for day, month and two-digit
// year separated by slashes. They accept digits only, add leading zeros,
// refuse impossible days and months while the user types and move on by
// themselves; until a date is written or the user enters the field they show
// the guides "dd", "mm" and "aa".
//
// Events (signals): ErrorIngreso when a key is refused; Change after every
// change of a box, once Día, Mes, Año, Text and Fecha_Válida are up to date;
// FocoTerminar when Enter finishes the entry. While FocoTerminar runs no box
// takes the focus by Tab, so a Tab the window sends then leaves the field.
// Key and mouse events of the boxes are passed on; the arguments marked by
// reference go back to the box (KeyAscii 0 cancels the character).
//
// A two-digit year is read with the window 1930–2029; a text whose year box
// is empty is not a valid date.

#include <QLineEdit>
#include <QWidget>

#include "common/platform/vb_date.h"

namespace Corvanelo {

class Ingreso_Fecha : public QWidget {
  Q_OBJECT

 public:
  explicit Ingreso_Fecha(QWidget* parent = nullptr);

  // Day 1 to 31, month 1 to 12, year 0 to 99 are written as two digits;
  // other values are ignored. Reading gives the value of the box (0 empty).
  short Día() const { return día_; }
  void setDía(int day);
  short Mes() const { return mes_; }
  void setMes(int month);
  short Año() const { return año_; }
  void setAño(int year);

  // The date of `Text` when it is valid, otherwise the zero date. Writing
  // fills the boxes with the day, the month and the year's last two digits.
  vb::Date Fecha() const;
  void setFecha(const vb::Date& date);

  // Day box text, "/", month box text, "/", year box text. Writing a date
  // text fills the field with it; any other text is typed into the boxes
  // (two characters each, split at the "/" or every two characters).
  QString Text() const { return text_; }
  void setText(const QString& text);

  bool Fecha_Válida() const { return válida_; }

  // The boxes, for windows and tests.
  QLineEdit* txtDía() const { return día_box_; }
  QLineEdit* txtMes() const { return mes_box_; }
  QLineEdit* txtAño() const { return año_box_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void ErrorIngreso();
  void Change();
  void FocoTerminar();
  void KeyDown(short& KeyCode, short& Shift);
  void KeyUp(short& KeyCode, short& Shift);
  void MouseMove(short Button, short Shift, float X, float Y);
  void MouseDown(short Button, short Shift, float X, float Y);
  void MouseUp(short Button, short Shift, float X, float Y);
  void KeyPress(short& KeyAscii);
  void Click();
  void DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum Box { Day, Month, Year };

  QLineEdit* BoxAt(Box box) const;
  int BoxIndex(const QObject* object) const;
  void Recalcular();
  void OnBoxChanged(Box box);
  // The key filter of a box: returns false (after ErrorIngreso) for a refused
  // character; Enter may finish the entry. Raises KeyPress for the others.
  bool FilterCharacter(Box box, short& keyAscii);
  // Navigation of KeyDown; true when the focus moved to another box.
  bool Navigate(Box box, int keyCode);
  enum class Caret { Keep, Start, End };
  void FocusBox(Box box, Caret caret);
  void EnterField();
  void Borrar_Guia();
  void Quitar_Guia_Y_Enfocar();
  void Terminar_Ingreso();
  bool GuidesShown() const;
  static void SetTwoDigits(QLineEdit* box, int value);

  QWidget* contenedor_;
  QLineEdit* día_box_;
  QLineEdit* mes_box_;
  QLineEdit* año_box_;
  QLineEdit* barras_[2];
  short día_ = 0;
  short mes_ = 0;
  short año_ = 0;
  QString text_;
  bool válida_ = false;
  QFont boxFont_;
  bool mousePressed_ = false;
  bool focusInside_ = false;  // the focus is in one of the boxes
};

}  // namespace Corvanelo

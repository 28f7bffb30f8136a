#pragma once
// The masked date box of the entry windows: day, month and two-digit year
// under the mask "##/##/##", "_" where nothing was typed ("__/__/__" while
// empty).
//
// Typing: a key first reaches the window (KeyPress, where it may act on
// Enter or drop the key with KeyAscii 0); then a selection is put back to
// the mask's characters (Funciones::Mascara_Fecha), the caret goes to its
// start and the warning mark is cleared; then Funciones::Tecla_Fecha
// decides the text, the caret and the key that goes in over the mask.
// Typed follows every key that went through.
//
// Leaving: CheckOnLeave writes each part as its value with two digits
// ("5_/3_/4_" becomes "05/03/04"), empties the box when nothing was entered
// and warns once about a text that is no date ("No ingresó una fecha
// válida", the text selected, the warning mark "1"); left again with the
// mark still set, the box empties without a word, its text selected. Where
// the caret goes on entry, function keys and what a date after today means
// are the window's.
//
// Refusing: every refusal of the box's date (CheckOnLeave's own, and the
// window's, such as a date after today) goes through Refuse: the warning,
// then the whole text selected, so that what the user types next replaces
// it. The selection stays until the user types in the box or moves the
// focus away from it: neither the box's window made active again nor the
// caret's placing on entry (PutCaretAfterDigits) undo it.
//
// Two-digit years are read in the window 1930–2029, as every date check,
// age and save of the program reads them.

#include <QLineEdit>
#include <QString>
#include <optional>

#include "common/platform/vb_date.h"

namespace controls {

class MaskedDateBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit MaskedDateBox(QWidget* parent = nullptr);

  // The text as shown, with "_" where nothing was typed.
  QString Text() const { return displayText(); }
  // Sets the text ("dd/mm/yy"; "_" or blanks for empty places).
  void SetText(const QString& text) { setText(text); }
  bool IsEmpty() const;
  void Clear();

  // The warning mark (the box's Tag): "1" right after the invalid-date
  // warning, empty otherwise.
  QString Mark() const { return mark_; }
  void SetMark(const QString& mark) { mark_ = mark; }

  // How many digits have been typed.
  int DigitCount() const;
  // On getting the focus: unless the warning mark is set or a refusal has
  // just selected the text, the caret goes right after the digits typed so
  // far (at 0, 1, 3, 4, 6, 7, 8 for 0 to 6 digits).
  void PutCaretAfterDigits();

  // The refusal of what the box holds: a warning box with `message`, then
  // Reselect. The focus is the caller's.
  void Refuse(const QString& message);
  // Selects the whole text for the user to type over, until the user types
  // in the box or leaves it.
  void Reselect();
  // The date the text holds, when it is one.
  std::optional<vb::Date> Date() const { return DateOf(Text()); }

  // Each of the three two-character parts as its numeric value with two
  // digits, joined by "/" ("1_/0_/__" gives "01/00/00").
  static QString Normalized(const QString& text);
  // The date of a "dd/mm/yy" text; nothing for a text that is no date.
  static std::optional<vb::Date> DateOf(const QString& text);

  enum class Leave {
    Valid,    // a date: the mark is cleared
    Empty,    // nothing entered: the box is empty again and may be left
    Warned,   // no date, first time: warned, text selected, mark "1"
    Emptied,  // no date, second time in a row: emptied silently
  };
  // The check of the text when the box is left (the focus is the caller's).
  Leave CheckOnLeave();

 signals:
  void KeyPress(short& KeyAscii);
  void Typed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString mark_;
  bool reselected_ = false;
};

}  // namespace controls

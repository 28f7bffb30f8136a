/*
 * Joins three line edits and two slash boxes into one date entry, with their events passing
 * through eventFilter. A character key goes through Navigate, KeyDown and FilterCharacter before
 * the line edit sees it; the resulting text change runs OnBoxChanged, which recomputes the values
 * with Recalcular, raises Change and may move on to the next box. Writes from code take the same
 * textChanged path, so the cached text_ and válida_ follow the boxes. Signal handlers may destroy
 * the field, hence the QPointer checks after emits.
 */
#include "common/controls/ingreso_fecha.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <optional>

#include "common/controls/control_support.h"
#include "common/controls/focus_check.h"
#include "common/platform/units.h"

namespace Corvanelo {
namespace {

// Layout of the field in twips: the container, then each box's left and width.
constexpr int kWidth = 915;
constexpr int kHeight = 315;
constexpr int kBoxHeight = 255;
constexpr int kBoxTop = (kHeight - kBoxHeight) / 2;
struct Place {
  int left;
  int width;
};
constexpr Place kDayPlace{0, 225};
// The first slash box starts at 210, 15 twips before the day box ends at 225; created after the
// digit boxes, the slashes lie on top of them.
constexpr Place kSlashPlaces[2] = {{210, 105}, {540, 105}};
constexpr Place kMonthPlace{330, 225};
constexpr Place kYearPlace{660, 195};

// Doubles as the flag for the whole field: GuidesShown compares the day box with this text, which
// typed digits can never produce.
const QString kDayGuide = QStringLiteral("dd");

QRect PixelRect(Place place, int top, int height) {
  return QRect(platform::TwipsToPixelsX(place.left), platform::TwipsToPixelsY(top),
               platform::TwipsToPixelsX(place.width), platform::TwipsToPixelsY(height));
}

// The whole value of the leading digits of `text` (0 when there are none).
int LeadingNumber(const QString& text) {
  int value = 0;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    value = value * 10 + (c.unicode() - '0');
    // Capping inside the loop keeps the int from overflowing and lets Recalcular cast the result
    // to short.
    if (value > 32767) return 32767;
  }
  return value;
}

// A year written with one or two digits falls in 1930–2029.
int FullYear(const QString& digits) {
  const int year = digits.toInt();
  if (digits.size() > 2) return year;
  // "29" gives 2029 and "30" gives 1930.
  return year < 30 ? 2000 + year : 1900 + year;
}

// The date a text stands for: day, month and year separated by "/", "-" or
// "." (a year of one or two digits in 1930–2029), or year-month-day with a
// four-digit year first. Nothing for any other text or an impossible date.
std::optional<QDate> ParseDate(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,4})\s*[/.-]\s*(\d{1,2})\s*[/.-]\s*(\d{1,4})\s*$)"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return std::nullopt;
  QDate date;
  // The length of the first number picks the order: four digits mean year first, one or two mean
  // day first. Three digits match neither branch, so the date stays null and is refused below.
  if (m.captured(1).size() == 4)
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  else if (m.captured(1).size() <= 2)
    date = QDate(FullYear(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

// With a selection the cursor may stand at either end, but typing replaces the text from the
// selection's start, so that is the position the key checks need.
int SelStart(const QLineEdit* box) { return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition(); }

}  // namespace

Ingreso_Fecha::Ingreso_Fecha(QWidget* parent) : QWidget(parent), boxFont_(font()) {
  setFixedSize(platform::TwipsToPixelsX(kWidth), platform::TwipsToPixelsY(kHeight));
  contenedor_ = new QWidget(this);
  contenedor_->setObjectName(QStringLiteral("Contenedor"));
  contenedor_->setGeometry(rect());
  contenedor_->setAutoFillBackground(true);
  contenedor_->setBackgroundRole(QPalette::Base);  // the window background colour

  auto makeBox = [this](const QString& name, Place place) {
    auto* box = new QLineEdit(contenedor_);
    box->setObjectName(name);
    box->setFrame(false);
    box->setMaxLength(2);
    box->setTextMargins(0, 0, 0, 0);
    box->setGeometry(PixelRect(place, kBoxTop, kBoxHeight));
    // Without tracking, MouseMove would be raised only while a button is held.
    box->setMouseTracking(true);
    box->installEventFilter(this);
    return box;
  };
  día_box_ = makeBox(QStringLiteral("txtDía"), kDayPlace);
  mes_box_ = makeBox(QStringLiteral("txtMes"), kMonthPlace);
  año_box_ = makeBox(QStringLiteral("txtAño"), kYearPlace);
  for (int i = 0; i < 2; ++i) {
    barras_[i] = makeBox(QStringLiteral("Barra"), kSlashPlaces[i]);
    barras_[i]->setProperty("Index", i);
    barras_[i]->setText(QStringLiteral("/"));
    barras_[i]->setReadOnly(true);
    // A slash is reached by a click only: a tab stop on it would send Shift+Tab
    // from the month box back into the month box.
    barras_[i]->setFocusPolicy(Qt::ClickFocus);
  }
  setTabOrder(día_box_, mes_box_);
  setTabOrder(mes_box_, año_box_);

  // The guides show in their own font until the user enters the field.
  QFont guideFont(QStringLiteral("Arial"));
  guideFont.setPointSizeF(8.25);
  const QString guides[3] = {kDayGuide, QStringLiteral("mm"), QStringLiteral("aa")};
  for (Box b : {Day, Month, Year}) {
    QLineEdit* box = BoxAt(b);
    box->setFont(guideFont);
    box->setText(guides[b]);  // before the connection: the guides are no change
    // Recalcular has not run yet at this point, so Text stays empty and Fecha_Válida false until
    // the first change, although the boxes show the guides.
    connect(box, &QLineEdit::textChanged, this, [this, b] { OnBoxChanged(b); });
  }
}

QSize Ingreso_Fecha::sizeHint() const {
  return QSize(platform::TwipsToPixelsX(kWidth), platform::TwipsToPixelsY(kHeight));
}

QLineEdit* Ingreso_Fecha::BoxAt(Box box) const {
  switch (box) {
    case Day: return día_box_;
    case Month: return mes_box_;
    default: return año_box_;
  }
}

// Inverse of BoxAt; -1 for the slashes and any other object.
int Ingreso_Fecha::BoxIndex(const QObject* object) const {
  if (object == día_box_) return Day;
  if (object == mes_box_) return Month;
  if (object == año_box_) return Year;
  return -1;
}

// --- Values ------------------------------------------------------------------

void Ingreso_Fecha::SetTwoDigits(QLineEdit* box, int value) {
  box->setText(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
}

void Ingreso_Fecha::setDía(int day) {
  if (day >= 1 && day <= 31) SetTwoDigits(día_box_, day);
}

void Ingreso_Fecha::setMes(int month) {
  if (month >= 1 && month <= 12) SetTwoDigits(mes_box_, month);
}

void Ingreso_Fecha::setAño(int year) {
  if (year >= 0 && year <= 99) SetTwoDigits(año_box_, year);
}

vb::Date Ingreso_Fecha::Fecha() const {
  // Recalcular sets válida_ and text_ together, so the date can be parsed again from the text on
  // demand instead of being stored.
  if (!válida_) return vb::Date::Zero();
  const std::optional<QDate> date = ParseDate(text_);
  return date ? vb::Date::FromQDate(*date) : vb::Date::Zero();
}

void Ingreso_Fecha::setFecha(const vb::Date& date) {
  // Must come before the day is written: a new day text makes GuidesShown false, and the guide
  // font would then stay.
  if (GuidesShown()) Borrar_Guia();
  const QDate d = date.toQDate();
  SetTwoDigits(día_box_, d.day());
  SetTwoDigits(mes_box_, d.month());
  // The second modulo keeps a negative year's remainder in 0 to 99. Two digits read back in the
  // 1930–2029 window, so 1925 is written as 25 and read as 2025.
  SetTwoDigits(año_box_, ((d.year() % 100) + 100) % 100);
}

void Ingreso_Fecha::setText(const QString& text) {
  if (const std::optional<QDate> date = ParseDate(text)) {
    setFecha(vb::Date::FromQDate(*date));
    return;
  }
  for (Box b : {Day, Month, Year}) BoxAt(b)->clear();
  // Two characters a box: split at the slashes, or every two characters.
  const bool slashes = text.contains(QLatin1Char('/'));
  for (int i = 0; i < text.size(); ++i) {
    // With slashes every third character is taken as a separator whatever it is, and dropped.
    // Without them "150324" fills 15, 03 and 24; characters beyond the third box are ignored.
    const int slot = slashes ? (i % 3 == 2 ? -1 : i / 3) : i / 2;
    if (slot < 0 || slot > 2) continue;
    const Box b = static_cast<Box>(slot);
    QLineEdit* box = BoxAt(b);
    // FilterCharacter judges a digit by the caret, so it must stand where the next typed character
    // would go.
    box->setCursorPosition(box->text().size());
    const char16_t c = text.at(i).unicode();
    short ascii = static_cast<short>(c <= 0xFF ? c : '?');
    // The digit test also drops a 13 or 8 that the filter lets through. For a day starting with 4
    // the filter writes the 0 itself and this adds the 4, giving "04".
    if (FilterCharacter(b, ascii) && ascii >= '0' && ascii <= '9') box->insert(QString(QChar(ascii)));
  }
}

void Ingreso_Fecha::Recalcular() {
  día_ = static_cast<short>(LeadingNumber(día_box_->text()));
  mes_ = static_cast<short>(LeadingNumber(mes_box_->text()));
  año_ = static_cast<short>(LeadingNumber(año_box_->text()));
  text_ = día_box_->text() + QLatin1Char('/') + mes_box_->text() + QLatin1Char('/') + año_box_->text();
  // One year digit is enough: "15/03/2" is already valid and means 15 March 2002, while "15/03/"
  // is not.
  válida_ = día_ >= 1 && mes_ >= 1 && ParseDate(text_).has_value();
}

void Ingreso_Fecha::OnBoxChanged(Box box) {
  Recalcular();
  QPointer<Ingreso_Fecha> alive(this);
  emit Change();
  if (!alive || box == Year) return;
  QLineEdit* edit = BoxAt(box);
  // The focus test keeps writes from code, and the zero padding done on leaving a box, from
  // pulling the focus along.
  if (edit->hasFocus() && edit->text().trimmed().size() == 2) FocusBox(box == Day ? Month : Year, Caret::Keep);
}

// --- Guides and focus --------------------------------------------------------

bool Ingreso_Fecha::GuidesShown() const { return día_box_->text() == kDayGuide; }

void Ingreso_Fecha::Borrar_Guia() {
  if (!GuidesShown()) return;
  for (Box b : {Day, Month, Year}) BoxAt(b)->setFont(boxFont_);
  // The day goes first, so GuidesShown is false from here on; the Change it raises still sees
  // "/mm/aa" as Text.
  for (Box b : {Day, Month, Year}) BoxAt(b)->clear();
}

void Ingreso_Fecha::Quitar_Guia_Y_Enfocar() {
  Borrar_Guia();
  FocusBox(Day, Caret::End);
}

void Ingreso_Fecha::FocusBox(Box box, Caret caret) {
  QLineEdit* edit = BoxAt(box);
  // The reason matters: for a Tab reason QLineEdit would select the whole text. The caret is
  // placed afterwards, once the focus-in handling has run.
  edit->setFocus(Qt::OtherFocusReason);
  if (caret == Caret::Start) edit->setCursorPosition(0);
  if (caret == Caret::End) edit->setCursorPosition(edit->text().size());
}

void Ingreso_Fecha::EnterField() {
  // With day and month complete, the year box is taken whether it is full or not.
  if (día_box_->text().size() != 2)
    FocusBox(Day, Caret::End);
  else if (mes_box_->text().size() != 2)
    FocusBox(Month, Caret::End);
  else
    FocusBox(Year, Caret::End);
}

void Ingreso_Fecha::Terminar_Ingreso() {
  // No part of the field is a tab stop while the window handles the event,
  // so a Tab it sends leaves the field; the boxes are tab stops again after.
  QPointer<Ingreso_Fecha> alive(this);
  for (Box b : {Day, Month, Year}) BoxAt(b)->setFocusPolicy(Qt::ClickFocus);
  emit FocoTerminar();
  if (!alive) return;
  for (Box b : {Day, Month, Year}) BoxAt(b)->setFocusPolicy(Qt::StrongFocus);
}

// --- Keys ----------------------------------------------------------------------

bool Ingreso_Fecha::FilterCharacter(Box box, short& keyAscii) {
  QPointer<Ingreso_Fecha> alive(this);
  if (keyAscii == 13) {
    // Enter in the year box finishes the entry even when the date is invalid; in the day or month
    // box it needs a valid one.
    if (box == Year || válida_) Terminar_Ingreso();
    if (!alive) return false;
  } else if (keyAscii != 8 && (keyAscii < '0' || keyAscii > '9')) {
    keyAscii = 0;
    emit ErrorIngreso();
    return false;
  }
  if (box != Year && keyAscii != 8) {
    QLineEdit* edit = BoxAt(box);
    const int caret = SelStart(edit);
    const QString text = edit->text();
    const int value = keyAscii == 13 ? 0 : keyAscii - '0';
    // Day: a first digit above 3 becomes 0 and the digit; 3 takes 0 or 1
    // after it. Month: a first digit above 1; 1 takes 0 to 2 after it.
    const int highestFirst = box == Day ? 3 : 1;
    const int highestAfterTop = box == Day ? 1 : 2;
    const QChar top = box == Day ? QLatin1Char('3') : QLatin1Char('1');
    // Typing 7 into the day box leaves "0" with the caret after it; the key then goes on to the
    // line edit, which completes "07".
    if (caret == 0 && value > highestFirst) {
      edit->setText(QStringLiteral("0"));
      edit->setCursorPosition(1);
    } else if (caret == 1 && text.startsWith(top) && value > highestAfterTop) {
      // After a 3 the day refuses 2 to 9, and after a 1 the month refuses 3 to 9.
      keyAscii = 0;
    } else if (caret == 1 && text.startsWith(QLatin1Char('0')) && value == 0) {
      // Keeps "00" from being typed.
      keyAscii = 0;
    }
    if (keyAscii == 0) emit ErrorIngreso();
    if (!alive) return false;
  }
  // The handler has the last word: the result depends on keyAscii as it leaves it, and 0 refuses
  // the character.
  emit KeyPress(keyAscii);
  return alive && keyAscii != 0;
}

bool Ingreso_Fecha::Navigate(Box box, int keyCode) {
  const int caret = SelStart(BoxAt(box));
  if (box == Day) {
    // Caret 2 means the end of a full box; anywhere else the key stays with the line edit.
    if (keyCode == 39 && caret == 2) {
      FocusBox(Month, Caret::Start);
      return true;
    }
    return false;
  }
  const Box previous = box == Month ? Day : Month;
  if (caret == 0 && (keyCode == 37 || keyCode == 8)) {
    if (keyCode == 8) {
      QLineEdit* prev = BoxAt(previous);
      // Erasing continues across the slash: with the caret at the start of the month, "15" in the
      // day box becomes "1". A shorter text is left alone and only the focus moves.
      if (prev->text().size() == 2) prev->setText(prev->text().left(1));
    }
    FocusBox(previous, Caret::End);
    return true;
  }
  if (box == Month && keyCode == 39 && caret == 2) {
    FocusBox(Year, Caret::Start);
    return true;
  }
  return false;
}

// --- Events of the boxes -----------------------------------------------------------

bool Ingreso_Fecha::eventFilter(QObject* watched, QEvent* event) {
  const int index = BoxIndex(watched);
  const bool slash = watched == barras_[0] || watched == barras_[1];
  if (index < 0 && !slash) return QWidget::eventFilter(watched, event);
  auto* edit = static_cast<QLineEdit*>(watched);
  QPointer<Ingreso_Fecha> alive(this);

  // The slashes take part in focus handling only; their keys and mouse events raise none of the
  // field's signals.
  if (slash && event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
    return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn: {
      auto* focus = static_cast<QFocusEvent*>(event);
      // Focus coming back from a popup, such as the context menu, is not a new entry and must not
      // move the caret's box.
      if (focus->reason() == Qt::PopupFocusReason) break;
      // The old state is read before it is overwritten, because the steps below depend on it.
      const bool fromOutside = !focusInside_;
      focusInside_ = true;
      if (GuidesShown()) {
        // The day box already has the focus, so clearing is enough; from any other box the focus
        // must be sent to the day.
        if (watched == día_box_) {
          Borrar_Guia();
          break;
        }
        Quitar_Guia_Y_Enfocar();
        return true;
      }
      if (fromOutside) {
        // Entering the field goes to the first box that is not complete.
        static_cast<QObject*>(edit)->event(event);
        // focusInside_ is already true, so the FocusIn this causes does not come back into this
        // branch.
        EnterField();
        return true;
      }
      if (slash) {
        FocusBox(watched == barras_[0] ? Month : Year, Caret::Keep);
        return true;
      }
      break;
    }
    case QEvent::FocusOut: {
      auto* focus = static_cast<QFocusEvent*>(event);
      if (!controls::FocusMoved(focus)) break;
      QWidget* next = QApplication::focusWidget();
      // Qt has already set the new focus widget when FocusOut arrives; a null one counts as
      // outside.
      focusInside_ = next && isAncestorOf(next);
      if (index >= 0) {
        const int value = LeadingNumber(edit->text());
        // Pads "5" to "05" on leaving; an empty box, a lone "0" and the guides have the value 0
        // and stay as they are.
        if (value > 0 && edit->text().size() != 2) SetTwoDigits(edit, value);
      }
      break;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) break;
      const Box box = static_cast<Box>(index);
      short code = controls::KeyCode(*key);
      short shift = controls::ShiftCode(key->modifiers());
      // Runs before KeyDown is raised, so its handler finds the focus already in the new box.
      const bool moved = Navigate(box, code);
      emit KeyDown(code, shift);
      if (!alive) return true;
      const short typed = controls::KeyAscii(*key);
      // A key without a character is swallowed only if it moved the focus; otherwise the line edit
      // handles it.
      if (typed == 0) return moved;
      short ascii = typed;
      const bool accepted = FilterCharacter(box, ascii);
      // After a move the key must not reach the line edit as well, or it would act a second time
      // in the box just left.
      if (!alive || moved || !accepted || typed == 13) return true;
      if (ascii != typed) {  // the window put another character in its place
        edit->insert(QString(QChar(ascii)));
        return true;
      }
      // Lets the line edit insert the character itself, which leads on to OnBoxChanged.
      return false;
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      short code = controls::KeyCode(*key);
      short shift = controls::ShiftCode(key->modifiers());
      emit KeyUp(code, shift);
      break;
    }
    case QEvent::MouseButtonPress: {
      const controls::MouseArgs a = controls::MouseEventArgs(*static_cast<QMouseEvent*>(event));
      mousePressed_ = true;
      emit MouseDown(a.Button, a.Shift, a.X, a.Y);
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const controls::MouseArgs a = controls::MouseEventArgs(*mouse);
      // A click needs press and release, with the release inside the box; this is settled before
      // MouseUp, whose handler may destroy the field.
      const bool click = mousePressed_ && edit->rect().contains(mouse->position().toPoint());
      mousePressed_ = false;
      emit MouseUp(a.Button, a.Shift, a.X, a.Y);
      if (alive && click) emit Click();
      break;
    }
    case QEvent::MouseButtonDblClick:
      // The release that ends a double click then raises MouseUp but no second Click.
      mousePressed_ = false;
      emit DblClick();
      break;
    case QEvent::MouseMove: {
      const controls::MouseArgs a = controls::MouseEventArgs(*static_cast<QMouseEvent*>(event));
      emit MouseMove(a.Button, a.Shift, a.X, a.Y);
      break;
    }
    default: break;
  }
  // The boxes are destroyed with the field, so the event must end here without reaching the box or
  // the base class.
  if (!alive) return true;
  return QWidget::eventFilter(watched, event);
}

}  // namespace Corvanelo

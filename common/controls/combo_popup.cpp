/*
 * Stretches a combo box's drop-down list to fit its longest item. WidenDropDownToItems hangs a
 * filter object on the box as its child; when the popup gets its Show event, the filter adds the
 * widest item to the frames and scroll bar around it and resets the popup's geometry within the
 * screen. WidensDropDownToItems recognises a watched box by that child's object name.
 */
#include "common/controls/combo_popup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace controls {
namespace {

constexpr char kName[] = "DropDownWidth";

class DropDownWidth : public QObject {
 public:
  DropDownWidth(QComboBox& combo, QWidget& popup) : QObject(&combo), combo_(combo), popup_(popup) {
    setObjectName(QString::fromLatin1(kName));
    popup.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &popup_ && event->type() == QEvent::Show) Widen();
    // False lets the popup still handle the event itself.
    return false;
  }

 private:
  // The list's frame, the view's frame and a vertical scroll bar where the
  // list has more items than it shows at once.
  int Around() const {
    const QAbstractItemView* view = combo_.view();
    int around = 2 * view->frameWidth();
    if (const auto* frame = qobject_cast<const QFrame*>(&popup_)) around += 2 * frame->frameWidth();
    const QMargins m = popup_.contentsMargins();
    around += m.left() + m.right();
    if (combo_.count() > combo_.maxVisibleItems())
      around += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    return around;
  }

  void Widen() {
    const int needed = combo_.view()->sizeHintForColumn(0) + Around();
    if (needed <= popup_.width()) return;
    QRect place = popup_.geometry();
    const QScreen* screen = combo_.screen();
    // Without a screen the room is exactly the wanted place, so the limits below change nothing.
    const QRect room = screen ? screen->availableGeometry() : QRect(place.topLeft(), QSize(needed, place.height()));
    // In a room 1920 wide from 0, a list at 1800 needing 300 would end at 2099; it moves left to
    // start at 1620.
    place.setWidth(std::min(needed, room.width()));
    // On the screen: moved left where it would pass its right edge.
    if (place.right() > room.right()) place.moveRight(room.right());
    if (place.left() < room.left()) place.moveLeft(room.left());
    popup_.setGeometry(place);
  }

  QComboBox& combo_;
  QWidget& popup_;
};

}  // namespace

void WidenDropDownToItems(QComboBox& combo) {
  QAbstractItemView* view = combo.view();
  view->setTextElideMode(Qt::ElideRight);
  // The box owns the filter as its parent, so nothing else has to delete it.
  if (QWidget* popup = view->parentWidget(); popup && popup->isWindow()) new DropDownWidth(combo, *popup);
}

bool WidensDropDownToItems(const QComboBox& combo) {
  return combo.findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly) != nullptr;
}

}  // namespace controls

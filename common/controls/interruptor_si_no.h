#pragma once
// The Si/No switches of the settings windows: a check box with two
// KVlabel captions "Si" and "No" beside it, and the fields the switch
// governs, which keep their last value in their Tag while it is off.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

#include "common/controls/kvlabel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace Corvanelo {
class KVlabel;
}

namespace interruptores {

// Whether `control` itself is disabled (by its switch), not merely the page
// or group it lies on.
bool Apagado(const QWidget* control);

// Kept values live in a control's "Tag" property.
QString Tag(const QWidget* control);
void setTag(QWidget* control, const QString& valor);

// The two captions beside a switch (common/controls/kvlabel.h).
using Corvanelo::Conectar_Si_No;
using Corvanelo::Mostrar_Si_No;

// A switch with the fields it governs. On, the lists and boxes get back the
// values kept in their Tags and are enabled, the on-captions enabled and the
// off-captions hidden; off, they keep their values in their Tags, are
// emptied and disabled (boxes in the inactive-border colour), the
// on-captions disabled and the off-captions shown. A change of the box's
// value (a click, a caption's click, or code) applies it; Aplicar applies
// the current value.
class Interruptor_Si_No : public QObject {
  Q_OBJECT

 public:
  Interruptor_Si_No(QCheckBox* casilla, Corvanelo::KVlabel* si, Corvanelo::KVlabel* no, QObject* padre);
  void Dependientes(QVector<QComboBox*> listas, QVector<QLineEdit*> campos, QVector<QWidget*> rotulos_si = {},
                    QVector<QWidget*> rotulos_no = {});
  void Aplicar();
  QCheckBox* Casilla() const { return casilla_; }

 private:
  QCheckBox* casilla_;
  Corvanelo::KVlabel* si_;
  Corvanelo::KVlabel* no_;
  QVector<QComboBox*> listas_;
  QVector<QLineEdit*> campos_;
  QVector<QWidget*> rotulosSi_;
  QVector<QWidget*> rotulosNo_;
};

}  // namespace interruptores

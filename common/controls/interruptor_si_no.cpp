/*
 * Applies a check box's state to the controls it governs and carries their values over the time it
 * is off. The constructor ties each toggle to Aplicar, while Dependientes merely stores the lists;
 * without a call to Aplicar after it, the controls stay as they are until the next toggle.
 */
#include "common/controls/interruptor_si_no.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <cmath>

#include "common/controls/kvlabel.h"
#include "common/platform/vb_values.h"

namespace interruptores {

bool Apagado(const QWidget* control) { return control->testAttribute(Qt::WA_ForceDisabled); }

QString Tag(const QWidget* control) { return control->property("Tag").toString(); }
void setTag(QWidget* control, const QString& valor) { control->setProperty("Tag", valor); }

Interruptor_Si_No::Interruptor_Si_No(QCheckBox* casilla, Corvanelo::KVlabel* si, Corvanelo::KVlabel* no,
                                     QObject* padre)
    : QObject(padre), casilla_(casilla), si_(si), no_(no) {
  connect(casilla_, &QCheckBox::toggled, this, &Interruptor_Si_No::Aplicar);
  Conectar_Si_No(casilla_, si_, no_, this);
}

void Interruptor_Si_No::Dependientes(QVector<QComboBox*> listas, QVector<QLineEdit*> campos,
                                     QVector<QWidget*> rotulos_si, QVector<QWidget*> rotulos_no) {
  listas_ = std::move(listas);
  campos_ = std::move(campos);
  rotulosSi_ = std::move(rotulos_si);
  rotulosNo_ = std::move(rotulos_no);
}

void Interruptor_Si_No::Aplicar() {
  const bool on = casilla_->isChecked();
  for (QComboBox* l : listas_) {
    if (on) {
      l->setEnabled(true);
      l->setCurrentIndex(static_cast<int>(std::lround(vb::Val(Tag(l)))));
    } else {
      // Kept only while the list is still enabled: a second pass with the switch off would store
      // the -1 set below over the real row.
      if (!Apagado(l)) setTag(l, QString::number(l->currentIndex()));
      l->setCurrentIndex(-1);
      l->setEnabled(false);
    }
  }
  for (QLineEdit* c : campos_) {
    if (on) {
      // Restored only when coming back from off, so applying an on switch again does not overwrite
      // text typed since.
      if (Apagado(c)) c->setText(Tag(c));
      // An empty palette removes the colour set in the off branch.
      c->setPalette(QPalette());
      c->setEnabled(true);
    } else {
      if (!Apagado(c)) setTag(c, c->text());
      c->clear();
      QPalette p = c->palette();
      p.setColor(QPalette::Base, controls::ToQColor(controls::SystemColor::InactiveBorder));
      c->setPalette(p);
      c->setEnabled(false);
    }
  }
  for (QWidget* r : rotulosSi_) r->setEnabled(on);
  for (QWidget* r : rotulosNo_) r->setVisible(!on);
  Mostrar_Si_No(si_, no_, on);
}

}  // namespace interruptores

#include "common/controls/interruptor_si_no.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <cmath>

#include "common/controls/kvlabel.h"
#include "common/platform/vb_values.h"
#include "corvanel/farm/parametros_tambo.h"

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
      if (!Apagado(l)) setTag(l, QString::number(l->currentIndex()));
      l->setCurrentIndex(-1);
      l->setEnabled(false);
    }
  }
  for (QLineEdit* c : campos_) {
    if (on) {
      if (Apagado(c)) c->setText(Tag(c));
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

void Poner_Valores(int pagina, const QHash<QString, double>& valores,
                   const std::function<QWidget*(const QString& nombre)>& control,
                   const std::function<void(const char* casilla)>& aplicar) {
  using namespace parametros_tambo;
  for (const Parametro& p : kParametros) {
    if (p.pagina != pagina) continue;
    const QString nombre = QString::fromLatin1(p.campo);
    const double v = valores.value(nombre, p.predeterminado);
    QWidget* w = control(nombre);
    switch (p.forma) {
      case Forma::Casilla: qobject_cast<QCheckBox*>(w)->setChecked(static_cast<qint16>(v) != 0); break;
      case Forma::Posicion: {
        auto* lista = qobject_cast<QComboBox*>(w);
        const int posicion = static_cast<int>(v);
        lista->setCurrentIndex(posicion < lista->count() ? posicion : -1);
        setTag(lista, QString::number(posicion));
        break;
      }
      case Forma::Ordenes: {
        auto* lista = qobject_cast<QComboBox*>(w);
        QStringList entradas;
        for (int i = 0; i < lista->count(); ++i) entradas << lista->itemText(i);
        lista->setCurrentIndex(Indice_Ordenes(entradas, static_cast<long>(v)));
        break;
      }
      case Forma::Texto: qobject_cast<QLineEdit*>(w)->setText(Texto_Campo(v)); break;
      case Forma::Texto_Tag:
      case Forma::Texto_Tag_No_Cero:
        if (p.forma == Forma::Texto_Tag || v != 0) {
          qobject_cast<QLineEdit*>(w)->setText(Texto_Campo(v));
          setTag(w, Texto_Campo(v));
        }
        break;
    }
    if (nombre == QLatin1String("Recuento_Alto"))
      for (const char* c : {"Analisis_Grasa_SiNo", "Analisis_Proteinas_SiNo", "Analisis_Lactosa_SiNo",
                            "Analisis_Cel_Som_SiNo"})
        aplicar(c);
    else if (nombre == QLatin1String("Exa_Puerp_Vacas"))
      aplicar("Exa_Puerp_SiNo");
    else if (nombre == QLatin1String("Exa_Preserv_Vaq_Edad"))
      aplicar("Exa_Preserv_Vaq_SiNo");
    else if (nombre == QLatin1String("Secado_Vacias_Dias"))
      aplicar("Secado_Vacias_Dias_SiNo");
  }
}

}  // namespace interruptores

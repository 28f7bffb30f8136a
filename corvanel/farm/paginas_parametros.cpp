/*
 * Builds the parameter pages inside a window given by the caller and fills them with stored
 * values. The methods of Paginas_Parametros place the controls and file them by name in the
 * caller's map, from simple captions up to whole rows and the analysis page. Interruptores then
 * reads that map to tie check boxes to the controls that depend on them, so it must run after the
 * pages are complete. Poner_Valores is separate from the builder: it walks the parameter table for
 * one page and reaches controls and switches through functions it is given.
 */
#include "corvanel/farm/paginas_parametros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/util/globales.h"

using namespace Medidas_Twips;

namespace interruptores {

// The map is the caller's own and is filled in place, so it must outlive the builder. The window
// is kept to act as event filter for check boxes and lists.
Paginas_Parametros::Paginas_Parametros(QWidget* ventana, controls::FocusCheck* check,
                                       QHash<QString, QWidget*>& controles, Regla_Campo regla)
    : ventana_(ventana), check_(check), controles_(controles), regla_(std::move(regla)) {}

QLabel* Paginas_Parametros::Rotulo(QWidget* padre, const QString& clave, const QString& texto, double l, double t,
                                   double w) {
  auto* e = new QLabel(texto, padre);
  Ubicar(e, l, t + 30, w, 255);
  // A key such as "Label12(1)" is split into the object name "Label12" and an Index property of 1,
  // while the map keeps the whole key. Any other key becomes the object name as it stands.
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\w+)\\((\\d+)\\)$")).match(clave);
  if (m.hasMatch()) {
    e->setObjectName(m.captured(1));
    e->setProperty("Index", m.captured(2).toInt());
  } else {
    e->setObjectName(clave.isEmpty() ? QStringLiteral("lblLabels") : clave);
  }
  // Captions without a key all share the name lblLabels and cannot be looked up; filing them would
  // make them overwrite each other.
  if (!clave.isEmpty()) controles_.insert(clave, e);
  return e;
}

// Makes the light copy of a caption that belongs to the switched-off state, one pixel lower and to
// the right. Call it only once the visible caption has its final place and text, as both are
// copied now. It starts hidden and behind.
QLabel* Paginas_Parametros::Gemelo(QLabel* visible, const QString& clave) {
  QString texto = visible->text();
  // The copy has no buddy, so its accelerator mark is dropped.
  texto.remove(QLatin1Char('&'));
  QLabel* e = Rotulo(visible->parentWidget(), clave, texto, 0, 0, 0);
  e->setGeometry(visible->geometry().translated(1, 1));
  e->setWordWrap(visible->wordWrap());
  QPalette p = e->palette();
  p.setColor(QPalette::WindowText, p.color(QPalette::Light));
  e->setPalette(p);
  e->lower();
  e->hide();
  return e;
}

QLineEdit* Paginas_Parametros::Campo(QWidget* padre, const char* nombre, double l, double t, double w, QLabel* antes) {
  auto* c = Control<QLineEdit>(padre, QString::fromLatin1(nombre), l, t, w, kAltoFila);
  controles_.insert(QString::fromLatin1(nombre), c);
  // The name must be in the numeric field table: the result is used without a test. The entry
  // supplies the rule and tells whether a decimal separator is allowed; whole-number fields pass a
  // null character instead.
  const parametros_tambo::Campo_Numerico* n = parametros_tambo::Buscar_Campo(QString::fromLatin1(nombre));
  check_->AddNumericField(c, regla_(*n), n->decimal ? QChar(static_cast<char16_t>(Separador_Decimal)) : QChar(),
                          n->largo);
  if (antes) antes->setBuddy(c);
  return c;
}

QCheckBox* Paginas_Parametros::Casilla(QWidget* padre, const char* nombre, const QString& texto, double l, double t,
                                       double w) {
  auto* c = Control_Con_Texto<QCheckBox>(padre, QString::fromLatin1(nombre), texto, l, t, w, kAltoFila);
  // Right to left puts the box after its text, beside the Si and No labels.
  c->setLayoutDirection(Qt::RightToLeft);
  // Sends this control's keys through the window's eventFilter, which is where Enter moves to the
  // next field.
  c->installEventFilter(ventana_);
  controles_.insert(QString::fromLatin1(nombre), c);
  return c;
}

Corvanelo::KVlabel* Paginas_Parametros::Si_No(QWidget* padre, const char* nombre, const char* texto, double l,
                                              double t) {
  auto* k = Control<Corvanelo::KVlabel>(padre, QString::fromLatin1(nombre), l, t, 450, 285);
  k->setCaption(QString::fromLatin1(texto));
  k->setTextAlign(2);
  controles_.insert(QString::fromLatin1(nombre), k);
  return k;
}

QComboBox* Paginas_Parametros::Lista(QWidget* padre, const char* nombre, double l, double t, double w,
                                     const QStringList& entradas, QLabel* antes) {
  auto* c = Control<QComboBox>(padre, QString::fromLatin1(nombre), l, t, w, kAltoFila);
  c->addItems(entradas);
  // Adding entries to an empty list makes Qt select the first one; this clears it, so nothing
  // appears chosen before a value is loaded.
  c->setCurrentIndex(-1);
  c->installEventFilter(ventana_);
  controles_.insert(QString::fromLatin1(nombre), c);
  if (antes) antes->setBuddy(c);
  return c;
}

Corvanelo::Frame* Paginas_Parametros::Grupo(QWidget* padre, const char* nombre, const char* texto, double l, double t,
                                            double w, double h) {
  // Groups are not filed in the map; callers keep the returned pointer if they need it.
  auto* f = Control<Corvanelo::Frame>(padre, QString::fromLatin1(nombre), l, t, w, h);
  f->setCaption(QString::fromUtf8(texto));
  return f;
}

std::tuple<QLabel*, QLineEdit*, QLabel*> Paginas_Parametros::Fila(QWidget* padre, const QString& claveAntes,
                                                                   const QString& antes, const char* nombre, double t,
                                                                   double xCampo, double anchoCampo,
                                                                   const QString& claveDespues,
                                                                   const QString& despues, double xAntes) {
  // For Aviso_Parto, with the caption at 240 and the field at 1800 and 420 wide, the caption gets
  // 1800 - 240 - 60 = 1500. The caption after it starts at 1800 + 420 + 90 = 2310 and gets 6090,
  // which ends at 8400.
  QLabel* a = antes.isEmpty() ? nullptr : Rotulo(padre, claveAntes, antes, xAntes, t, xCampo - xAntes - 60);
  QLineEdit* c = Campo(padre, nombre, xCampo, t, anchoCampo, a);
  QLabel* d = despues.isEmpty() ? nullptr
                                : Rotulo(padre, claveDespues, despues, xCampo + anchoCampo + 90, t,
                                         8400 - xCampo - anchoCampo - 90);
  // A caption given as empty text comes back as null, so callers may use only the parts they asked
  // for.
  return std::tuple{a, c, d};
}

Corvanelo::Frame* Paginas_Parametros::Pagina_Analisis(QWidget* pagina, const char* marco, double ancho, double anchoRotulo,
                                         double anchoLista, const QStringList& entradas) {
  auto* analisis = Grupo(pagina, "Frame1", "Análisis que se Efectuarán", 120, 120, 4080, 1860);
  const char* casillas[][4] = {{"Analisis_Grasa_SiNo", "Grasa &Butirosa", "Grasa_Si", "Grasa_No"},
                               {"Analisis_Proteinas_SiNo", "&Proteínas", "Proteinas_Si", "Proteinas_No"},
                               {"Analisis_Lactosa_SiNo", "Lac&tosa", "Lactosa_Si", "Lactosa_No"},
                               {"Analisis_Cel_Som_SiNo", "Células &Somáticas", "Cel_Som_Si", "Cel_Som_No"}};
  for (int i = 0; i < 4; ++i) {
    // Rows are 360 twips apart: 360, 720, 1080 and 1440. The sample lists below use the same
    // steps, so each stands level with its analysis.
    const double t = 360 + i * 360;
    Casilla(analisis, casillas[i][0], QString::fromUtf8(casillas[i][1]), 240, t, 2460);
    Si_No(analisis, casillas[i][2], "Si", 2880, t);
    Si_No(analisis, casillas[i][3], "No", 3360, t);
  }
  const char* listas[][3] = {{"Tipo_Muestra_Grasa", "Label12", "&De Grasa:"},
                               {"Tipo_Muestra_Proteinas", "label13", "&De Proteínas:"},
                               {"Tipo_Muestra_Lactosa", "Label14", "&De Lactosa:"},
                               {"Tipo_Muestra_Cel_Som", "Label15", "&De Células Somáticas:"}};
  // The captions' column is as wide as the widest caption in the page's
  // letters; the group widens with it.
  const QFontMetrics medidas(pagina->font());
  // Measured without the accelerator mark, which takes no room, and with 8 pixels to spare. The
  // given width is the minimum, so the column can grow but not shrink.
  for (const auto& l : listas)
    anchoRotulo = std::max<double>(
        anchoRotulo,
        platform::PixelsToTwipsX(medidas.horizontalAdvance(QString::fromUtf8(l[2]).remove(QLatin1Char('&'))) + 8));
  // With margins of 120 on both sides, a column of 1740 and lists of 2220 make 4200; a column of
  // 2040 makes 4500.
  ancho = std::max(ancho, 120 + anchoRotulo + anchoLista + 120);
  auto* muestras = Grupo(pagina, marco, "Tipo de Muestreo", 4320, 120, ancho, 1860);
  // Stands on the page itself at 2220, below both groups, which end at 120 + 1860 = 1980. There is
  // no caption after it, so ninguno is null.
  auto [lblRecuento, recuento, ninguno] =
      Fila(pagina, QStringLiteral("lblLabels(17)"), QStringLiteral("Se considerará rec&uento celular alto más de :"),
           "Recuento_Alto", 2220, 3960, 1215, QString(), QString());
  Gemelo(lblRecuento, QStringLiteral("lblLabels(46)"));
  for (int i = 0; i < 4; ++i) {
    const double t = 360 + i * 360;
    const QString clave = QString::fromLatin1(listas[i][1]);
    // Index 0 is the visible caption and 1 its twin; Interruptores looks both up by these keys.
    QLabel* e = Rotulo(muestras, clave + QStringLiteral("(0)"), QString::fromUtf8(listas[i][2]), 120, t, anchoRotulo);
    Gemelo(e, clave + QStringLiteral("(1)"));
    Lista(muestras, listas[i][0], 120 + anchoRotulo, t, anchoLista, entradas, e);
  }
  // Returned so that the caller can measure how far the group grew and widen its window.
  return muestras;
}

QHash<QString, Interruptor_Si_No*> Paginas_Parametros::Interruptores(QObject* padre) const {
  struct Tabla {
    const char* casilla;
    const char* si;
    const char* no;
    QVector<const char*> listas, campos, rotulosSi, rotulosNo;
  };
  // One row for each check box: its Si and No labels, the lists and fields it governs, and the
  // captions for either state. The keys must equal those used when building, as a mismatch yields
  // a null pointer and no message.
  const Tabla tabla[] = {
      {"Analisis_Grasa_SiNo", "Grasa_Si", "Grasa_No", {"Tipo_Muestra_Grasa"}, {}, {"Label12(0)"}, {"Label12(1)"}},
      {"Analisis_Proteinas_SiNo", "Proteinas_Si", "Proteinas_No", {"Tipo_Muestra_Proteinas"}, {}, {"label13(0)"},
       {"label13(1)"}},
      {"Analisis_Lactosa_SiNo", "Lactosa_Si", "Lactosa_No", {"Tipo_Muestra_Lactosa"}, {}, {"Label14(0)"},
       {"Label14(1)"}},
      {"Analisis_Cel_Som_SiNo", "Cel_Som_Si", "Cel_Som_No", {"Tipo_Muestra_Cel_Som"}, {"Recuento_Alto"},
       {"Label15(0)", "lblLabels(17)"}, {"Label15(1)", "lblLabels(46)"}},
      {"Exa_Puerp_SiNo", "Exa_Puerp_Si", "Exa_Puerp_No", {}, {"Exa_Puerp_Vacas"}, {"lblLabels(3)"}, {"lblLabels(52)"}},
      {"Exa_Preserv_Vaq_SiNo", "Exa_Preserv_Vaq_Si", "Exa_Preserv_Vaq_No", {}, {"Exa_Preserv_Vaq_Edad"},
       {"lblLabels(21)", "lblLabels(22)"}, {"lblLabels(42)", "lblLabels(43)"}},
      {"Secado_Vacias_Dias_SiNo", "Secado_Vacias_Dias_Si", "Secado_Vacias_Dias_No", {}, {"Secado_Vacias_Dias"},
       {"lblLabels(31)", "lblLabels(36)"}, {"lblLabels(47)", "lblLabels(49)"}},
  };
  const auto control = [this](const char* n) { return controles_.value(QString::fromLatin1(n)); };
  QHash<QString, Interruptor_Si_No*> interruptores;
  for (const Tabla& t : tabla) {
    auto* i = new Interruptor_Si_No(qobject_cast<QCheckBox*>(control(t.casilla)),
                                    qobject_cast<Corvanelo::KVlabel*>(control(t.si)),
                                    qobject_cast<Corvanelo::KVlabel*>(control(t.no)), padre);
    QVector<QComboBox*> l;
    for (const char* n : t.listas) l << qobject_cast<QComboBox*>(control(n));
    QVector<QLineEdit*> c;
    for (const char* n : t.campos) c << qobject_cast<QLineEdit*>(control(n));
    QVector<QWidget*> rs, rn;
    for (const char* n : t.rotulosSi) rs << control(n);
    for (const char* n : t.rotulosNo) rn << control(n);
    i->Dependientes(l, c, rs, rn);
    // Filed under the check box's name, the same one Poner_Valores passes to aplicar.
    interruptores.insert(QString::fromLatin1(t.casilla), i);
  }
  return interruptores;
}

void Poner_Valores(int pagina, const QHash<QString, double>& valores,
                   const std::function<QWidget*(const QString& nombre)>& control,
                   const std::function<void(const char* casilla)>& aplicar) {
  using namespace parametros_tambo;
  // Goes in table order, and the switches at the end of the loop count on it: a check box and its
  // lists must come before the field that triggers their switch.
  for (const Parametro& p : kParametros) {
    if (p.pagina != pagina) continue;
    const QString nombre = QString::fromLatin1(p.campo);
    // A parameter with no stored value takes the default from the table.
    const double v = valores.value(nombre, p.predeterminado);
    QWidget* w = control(nombre);
    switch (p.forma) {
      // Cut to a whole number first: -1 and 1 tick the box, 0.5 becomes 0 and leaves it clear.
      case Forma::Casilla: qobject_cast<QCheckBox*>(w)->setChecked(static_cast<qint16>(v) != 0); break;
      case Forma::Posicion: {
        auto* lista = qobject_cast<QComboBox*>(w);
        const int posicion = static_cast<int>(v);
        // A position past the end shows no choice, yet the tag keeps it. A stored 9 in a list of
        // four gives index -1 and tag "9", so the stored number is not lost from view of the save.
        lista->setCurrentIndex(posicion < lista->count() ? posicion : -1);
        setTag(lista, QString::number(posicion));
        break;
      }
      case Forma::Ordenes: {
        auto* lista = qobject_cast<QComboBox*>(w);
        QStringList entradas;
        for (int i = 0; i < lista->count(); ++i) entradas << lista->itemText(i);
        // The stored value is the number of milkings, not a position, so it is matched against the
        // entries' texts.
        lista->setCurrentIndex(Indice_Ordenes(entradas, static_cast<long>(v)));
        break;
      }
      case Forma::Texto: qobject_cast<QLineEdit*>(w)->setText(Texto_Campo(v)); break;
      case Forma::Texto_Tag:
      case Forma::Texto_Tag_No_Cero:
        // The two forms differ only at zero: Texto_Tag writes it, while Texto_Tag_No_Cero leaves
        // box and tag as they are.
        if (p.forma == Forma::Texto_Tag || v != 0) {
          qobject_cast<QLineEdit*>(w)->setText(Texto_Campo(v));
          setTag(w, Texto_Campo(v));
        }
        break;
    }
    // Switches are applied only after the last value they govern is in place. Recuento_Alto closes
    // the analysis page, so it triggers all four of its switches; each of the other fields
    // triggers just its own.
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

#pragma once
// Places and sizes of a window's controls in twips, as the windows
// lay them out, over their pixel geometry, and the small builders of named
// controls placed so.

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QVector>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

#include "common/controls/command_button.h"
#include "common/platform/units.h"

namespace Medidas_Twips {

inline double Left(const QWidget* c) { return platform::PixelsToTwipsX(c->x()); }
inline double Top(const QWidget* c) { return platform::PixelsToTwipsY(c->y()); }
inline double Width(const QWidget* c) { return platform::PixelsToTwipsX(c->width()); }
inline double Height(const QWidget* c) { return platform::PixelsToTwipsY(c->height()); }

inline void Ubicar(QWidget* c, double left, double top, double width, double height) {
  c->setGeometry(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                 platform::TwipsToPixelsY(height));
}
inline void setLeft(QWidget* c, double left) { c->move(platform::TwipsToPixelsX(left), c->y()); }
inline void setTop(QWidget* c, double top) { c->move(c->x(), platform::TwipsToPixelsY(top)); }
inline void setWidth(QWidget* c, double width) { c->resize(platform::TwipsToPixelsX(width), c->height()); }
inline void setHeight(QWidget* c, double height) { c->resize(c->width(), platform::TwipsToPixelsY(height)); }
// A fixed size in twips.
inline void Tamano(QWidget* c, double width, double height) {
  c->setFixedSize(platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}

// A named control of type T on `padre`, placed in twips.
template <class T>
T* Control(QWidget* padre, const QString& nombre, double left, double top, double width, double height) {
  auto* c = new T(padre);
  c->setObjectName(nombre);
  Ubicar(c, left, top, width, height);
  return c;
}

// The same, with its text (labels, check boxes, option buttons).
template <class T>
T* Control_Con_Texto(QWidget* padre, const QString& nombre, const QString& texto, double left, double top,
                     double width, double height) {
  T* c = Control<T>(padre, nombre, left, top, width, height);
  c->setText(texto);
  return c;
}

// A named, captioned button placed in twips.
inline Corvanelo::CommandButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, double left,
                                       double top, double width, double height) {
  auto* b = Control<Corvanelo::CommandButton>(padre, nombre, left, top, width, height);
  b->setCaption(texto);
  return b;
}

// A named label with its text, placed in twips.
inline QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, double left, double top,
                        double width, double height) {
  return Control_Con_Texto<QLabel>(padre, nombre, texto, left, top, width, height);
}

// One page of `pestanas` per title, each a container named Contenedor with
// its Index, in order.
inline QVector<QWidget*> Paginas(QTabWidget* pestanas, std::initializer_list<const char*> titulos) {
  QVector<QWidget*> paginas;
  for (const char* titulo : titulos) {
    auto* c = new QWidget;
    c->setObjectName(QStringLiteral("Contenedor"));
    c->setProperty("Index", static_cast<int>(paginas.size()));
    pestanas->addTab(c, QString::fromUtf8(titulo));
    paginas << c;
  }
  return paginas;
}

// `texto` broken into lines at blanks so that no line is wider than
// `anchoPixeles` in the control's font (a check box does not wrap its
// caption by itself).
inline QString Texto_En_Lineas(const QWidget* control, const QString& texto, int anchoPixeles) {
  const QFontMetrics medidas(control->font());
  QStringList lineas;
  QString linea;
  for (const QString& palabra : texto.split(QLatin1Char(' '))) {
    const QString prueba = linea.isEmpty() ? palabra : linea + QLatin1Char(' ') + palabra;
    if (!linea.isEmpty() && medidas.horizontalAdvance(prueba) > anchoPixeles) {
      lineas << linea;
      linea = palabra;
    } else {
      linea = prueba;
    }
  }
  lineas << linea;
  return lineas.join(QLatin1Char('\n'));
}

// Width in twips a text box needs to show `caracteres` digits whole in its
// font: the widest digit that many times, the box's inner margins, the
// caret, and the frame the style draws around it.
inline double Ancho_Para_Digitos(const QLineEdit* caja, int caracteres) {
  const QFontMetrics medidas(caja->font());
  int digito = 0;
  for (char c = '0'; c <= '9'; ++c) digito = std::max(digito, medidas.horizontalAdvance(QLatin1Char(c)));
  QStyleOptionFrame opcion;
  opcion.initFrom(caja);
  opcion.lineWidth = caja->hasFrame() ? caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, caja) : 0;
  opcion.state |= QStyle::State_Sunken;
  const QMargins margenes = caja->textMargins();
  // Two pixels of the box's own on either side of the text, one for the caret.
  const QSize texto(digito * std::max(0, caracteres) + 5 + margenes.left() + margenes.right(), medidas.height());
  const QSize total = caja->style()->sizeFromContents(QStyle::CT_LineEdit, &opcion, texto, caja);
  return platform::PixelsToTwipsX(std::max(total.width(), texto.width() + 2 * opcion.lineWidth));
}

}  // namespace Medidas_Twips

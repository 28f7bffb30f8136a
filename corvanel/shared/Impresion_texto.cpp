// Running text on paper: words wrapped between two margins, pages broken
// when a call starts or a word wraps below the page's limit, and the page
// number stamped at the foot at the end of every call.

#include "common/util/textos.h"
#include "corvanel/shared/Impresion.h"
#include "corvanel/shared/impresion_comun.h"

namespace Impresion {

namespace {

constexpr int kArriba_Texto = 1200;  // a new page's text starts here; pages end 1200 above the foot

bool Pagina_Llena(const Impresora& p) { return p.CurrentY() > p.ScaleHeight() - kArriba_Texto; }

// The words of a line: the first up to the first blank from its second
// character on, every later one beginning with the blank before it.
QStringList Palabras(const QString& linea) {
  QStringList palabras;
  qsizetype inicio = 0;
  qsizetype blanco = linea.indexOf(QLatin1Char(' '), 1);
  while (blanco >= 0) {
    palabras << linea.mid(inicio, blanco - inicio);
    inicio = blanco;
    blanco = linea.indexOf(QLatin1Char(' '), blanco + 1);
  }
  palabras << linea.mid(inicio);
  return palabras;
}

// Stamps the page number at the foot, leaving position, font and colour
// as they were (the position rounded to whole twips).
void Sellar_Pagina(Impresora& p) {
  const QFont fuente = p.Fuente();
  const double x = Redondear(p.CurrentX());
  const double y = Redondear(p.CurrentY());
  const controls::OleColor color = p.ForeColor();
  Fuente_Arial_10(p);
  p.setCurrentX(p.ScaleWidth() - 1000);
  p.setCurrentY(p.ScaleHeight() - 700);
  p.setForeColor(0);
  p.Print_Numero(p.Page());
  p.setFontName(fuente.family());
  p.setFontSize(fuente.pointSizeF());
  p.setFontUnderline(fuente.underline());
  p.setFontBold(fuente.bold());
  p.setFontItalic(fuente.italic());
  p.setCurrentX(x);
  p.setCurrentY(y);
  p.setForeColor(color);
}

}  // namespace

void Imprimir_Texto(const QString& texto, qint32 margenIzquierdo, bool quedarEnLinea,
                    std::optional<qint32> margenDerecho) {
  Impresora& p = Printer();
  const qint32 derecho = margenDerecho.value_or(500);
  if (Pagina_Llena(p)) {
    const double x = Redondear(p.CurrentX());
    p.NewPage();
    p.setCurrentX(x);
    p.setCurrentY(kArriba_Texto);
  }
  for (const QString& linea : Funciones::Separar_Texto(texto, QStringLiteral("\r\n"), -1, 0)) {
    for (QString palabra : Palabras(linea)) Imprimir_Palabra(palabra, margenIzquierdo, derecho);
    if (!quedarEnLinea) {
      p.Print_Linea_Vacia();
      p.setCurrentX(margenIzquierdo);
    }
  }
  Sellar_Pagina(p);
}

void Imprimir_TextBox(const QString& textoCaja, qint32 margenIzquierdo, qint32 margenDerecho) {
  Impresora& p = Printer();
  for (const QString& pieza : Funciones::Separar_Texto(textoCaja, QStringLiteral("\n"), -1, 0)) {
    p.setCurrentX(1000);
    Imprimir_Texto(pieza, margenIzquierdo, true, margenDerecho);
  }
}

void Imprimir_Palabra(QString& palabra, qint32 margenIzquierdo, qint32 margenDerecho) {
  Impresora& p = Printer();
  // A carriage return at the end of a word (a text box's line end) ends
  // the printed line after it.
  const bool fin_de_linea = palabra.endsWith(QLatin1Char('\r'));
  QString visible = fin_de_linea ? palabra.chopped(1) : palabra;
  if (p.CurrentX() + p.TextWidth(visible) > p.ScaleWidth() - margenDerecho) {
    p.Print_Linea_Vacia();
    if (Pagina_Llena(p)) {
      p.NewPage();
      p.setCurrentY(kArriba_Texto);
    }
    p.setCurrentX(margenIzquierdo);
    qsizetype blancos = 0;
    while (blancos < palabra.size() && palabra[blancos] == QLatin1Char(' ')) ++blancos;
    palabra.remove(0, blancos);
    visible.remove(0, blancos);
  }
  p.Print(visible, fin_de_linea);
}

}  // namespace Impresion

#pragma once
// One header line of a grid printout: its text, where it goes (X from a
// left margin of 1000 twips, Y from the top of the printable page; a
// negative value means not set) and its font. Shared by reference between
// the print job and the window that made it.

#include <QString>
#include <QtGlobal>

class cIEncabezadImpresionGrilla {
 public:
  QString Texto() const { return texto_; }
  void setTexto(const QString& nValor) { texto_ = nValor; }
  qint32 X() const { return x_; }
  void setX(qint32 nValor) { x_ = nValor; }
  qint32 Y() const { return y_; }
  void setY(qint32 nValor) { y_ = nValor; }
  QString FontName() const { return fontName_; }
  void setFontName(const QString& nValor) { fontName_ = nValor; }
  qint32 FontSize() const { return fontSize_; }
  void setFontSize(qint32 nValor) { fontSize_ = nValor; }
  bool FontBold() const { return fontBold_; }
  void setFontBold(bool nValor) { fontBold_ = nValor; }
  bool FontItalic() const { return fontItalic_; }
  void setFontItalic(bool nValor) { fontItalic_ = nValor; }
  bool FontUnderline() const { return fontUnderline_; }
  void setFontUnderline(bool nValor) { fontUnderline_ = nValor; }

 private:
  QString texto_;
  qint32 x_ = -1;
  qint32 y_ = -1;
  QString fontName_ = QStringLiteral("Arial");
  qint32 fontSize_ = 12;
  bool fontBold_ = false;
  bool fontItalic_ = false;
  bool fontUnderline_ = false;
};

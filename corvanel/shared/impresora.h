#pragma once
// The printer as the print routines see it: a page of the printable area
// measured in twips from its top-left corner, a text position
// (CurrentX/CurrentY), a current font, text colour and pen width, texts and
// lines put at positions, pages started and the document ended.
//
// Printing a text puts its top-left corner at the text position; the
// position then either stays right after the text or goes to the start of
// the next line (CurrentX 0, CurrentY down by one line of the current font).
// A number prints as the runtime prints it: a blank in the sign's place for
// a positive number and a blank after it. Widths in device pixels stand for
// the device's own text measurement; `TwipsPerPixelX` converts them.
//
// The document starts with the first thing printed. A failure of the
// device raises the printer error 482.
//
// Four kinds: the program's printer (by name), a PDF file, a PDF file that
// the print dialog names when each document starts (proposed under the
// document's title in the user's documents folder; the kind of a system
// without printers), and a recording
// stand-in that keeps everything printed as a list of strokes (for tests and
// for measuring), on a page of a given size at 96 pixels per inch.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "common/controls/control_support.h"

class QImage;
class QRectF;
class QPaintDevice;
class QPainter;
class QPrinter;

namespace Impresion {

class Impresora {
 public:
  // Something put on paper, in twips of the printable area.
  struct Trazo {
    enum Tipo { Texto, Linea, Caja, Caja_Llena, Pagina_Nueva, Fin, Imagen };
    Tipo tipo = Texto;
    int pagina = 1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a text's corner is (x1, y1)
    QString texto;
    QFont fuente;
    controls::OleColor color = 0;
    int grosor = 1;  // pen width in device pixels
  };

  virtual ~Impresora();
  Impresora(const Impresora&) = delete;
  Impresora& operator=(const Impresora&) = delete;

  // --- The page, in twips.
  double ScaleWidth() const { return anchoEscala_; }
  double ScaleHeight() const { return altoEscala_; }
  double ScaleTop() const { return 0; }
  // The paper's height.
  double Height() const { return altoPapel_; }
  double TwipsPerPixelX() const;

  // --- Text position, font and pen.
  double CurrentX() const { return x_; }
  void setCurrentX(double x) { x_ = x; }
  double CurrentY() const { return y_; }
  void setCurrentY(double y) { y_ = y; }
  QString FontName() const { return fuente_.family(); }
  void setFontName(const QString& nombre);
  double FontSize() const { return fuente_.pointSizeF(); }
  void setFontSize(double puntos);
  bool FontBold() const { return fuente_.bold(); }
  void setFontBold(bool valor) { fuente_.setBold(valor); }
  bool FontItalic() const { return fuente_.italic(); }
  void setFontItalic(bool valor) { fuente_.setItalic(valor); }
  bool FontUnderline() const { return fuente_.underline(); }
  void setFontUnderline(bool valor) { fuente_.setUnderline(valor); }
  // False: a text first paints its box in white.
  bool FontTransparent() const { return transparente_; }
  void setFontTransparent(bool valor) { transparente_ = valor; }
  controls::OleColor ForeColor() const { return colorTexto_; }
  void setForeColor(controls::OleColor color) { colorTexto_ = color; }
  int DrawWidth() const { return grosor_; }
  void setDrawWidth(int pixeles) { grosor_ = pixeles < 1 ? 1 : pixeles; }
  QFont Fuente() const { return fuente_; }
  // 1 on the first page of a document.
  int Page() const { return pagina_; }
  // The document's title (its PDF file's proposed name); cleared by EndDoc.
  QString Titulo_Documento() const { return titulo_; }
  void setTitulo_Documento(const QString& titulo) { titulo_ = titulo; }
  // Something was printed since the last EndDoc.
  bool Documento_Abierto() const { return abierto_; }

  // --- Measuring in the current font.
  double TextWidth(const QString& texto) const;
  double TextHeight(const QString& texto) const;
  // The device's width of the text in its pixels.
  int Ancho_Pixeles(const QString& texto) const;
  // The longest beginning of the text narrower than `anchoPixeles` device
  // pixels (Funciones::Recortar_Texto_Ancho on this device).
  QString Recortar(const QString& texto, int anchoPixeles) const;

  // --- Output.
  void Print(const QString& texto, bool finDeLinea = true);
  void Print_Numero(double numero, bool finDeLinea = true);
  // Moves down one line of the current font.
  void Print_Linea_Vacia() { Print(QString()); }
  // A line from (x1, y1) to (x2, y2); the text position ends at (x2, y2).
  void Line(double x1, double y1, double x2, double y2, controls::OleColor color);
  // A box between the two corners, outlined or filled.
  void Box(double x1, double y1, double x2, double y2, controls::OleColor color, bool relleno);
  // Paints the part `origen` (in the picture's pixels) of a picture into the
  // box from (x1, y1) to (x2, y2) (PaintPicture).
  void PaintPicture(const QImage& imagen, double x1, double y1, double x2, double y2, const QRectF& origen);
  void NewPage();
  void EndDoc();

  // --- What the recording stand-in kept (empty for the other kinds).
  const std::vector<Trazo>& Trazos() const { return trazos_; }
  // The texts printed, in order.
  QStringList Textos() const;

  // The program's printer of that name (no name: PDF_A_Elegir); a PDF file
  // written at `ruta`; a PDF file the print dialog names; the recording
  // stand-in, with its page sizes in twips.
  static std::unique_ptr<Impresora> De_Sistema(const QString& nombre);
  static std::unique_ptr<Impresora> PDF(const QString& ruta);
  static std::unique_ptr<Impresora> PDF_A_Elegir();
  static std::unique_ptr<Impresora> Registro(double anchoEscala = 11520, double altoEscala = 15120,
                                             double altoPapel = 15840);

 protected:
  Impresora(QPaintDevice* medida, double anchoEscala, double altoEscala, double altoPapel, bool registrar);

  // Begins the document on the device when nothing was printed yet; the
  // painter to draw with (none for the stand-in).
  virtual QPainter* Pintor() = 0;
  virtual void Pagina_Siguiente() = 0;
  virtual void Terminar() = 0;

  QPaintDevice* medida_;

 private:
  void Anotar(Trazo trazo);
  double Pixeles(double twips) const;

  double anchoEscala_, altoEscala_, altoPapel_;
  bool registrar_;
  double x_ = 0, y_ = 0;
  QFont fuente_;
  bool transparente_ = true;
  controls::OleColor colorTexto_ = 0;
  int grosor_ = 1;
  int pagina_ = 1;
  bool abierto_ = false;
  std::vector<Trazo> trazos_;
  QString titulo_;
};

// The PDF file proposed for a document titled `titulo`: the title (signs a
// file name cannot hold replaced by "-") with ".pdf", in the user's
// documents folder when it exists, else in the home folder.
QString Archivo_PDF_Propuesto(const QString& titulo);

// The printer object of the print routines, shared by the successive calls
// that build one document: made on first use for the program's current
// printer (Impresora_Actual), and made again, between documents, when that
// printer changed.
Impresora& Printer();
// Puts `impresora` in its place until the next call (a PDF file, the
// recording stand-in); none lets Printer() choose again.
void Fijar_Printer(std::unique_ptr<Impresora> impresora);
// A printer was put in place by Fijar_Printer.
bool Printer_Fijada();

}  // namespace Impresion

#pragma once
// What the lactation chart draws on its picture, kept as a list in twips
// (segments, boxes, filled boxes and texts, each with its colour, draw mode
// and line style) and painted into one image of the whole picture, at
// 15 twips a pixel: the picture's persistent image, which the chart shows
// scrolled and which printing and copying use as it stands.

#include <QFont>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <vector>

struct Trazo_Grafico {
  enum class Tipo { Linea, Caja_Llena, Texto };
  Tipo tipo = Tipo::Linea;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a text's top-left corner is (x1, y1)
  quint32 color = 0;                      // Long RGB, red in the low byte
  int modo = 13;                          // 13 copy pen, 9 mask pen
  bool punteado = false;
  QString texto;
  bool chico = false;  // in the small font of the event captions
};

class Lista_Dibujo {
 public:
  static constexpr int kCopiar = 13;
  static constexpr int kEnmascarar = 9;
  static constexpr double kTwips_Por_Pixel = 15;
  // A length in twips as whole pixels of the picture.
  static int Pixeles(double twips);

  // The picture's font (Arial 8.25) and the size of a text in it, in twips.
  static QFont Fuente();
  static double Ancho_Texto(const QString& texto);
  static double Alto_Texto(const QString& texto);
  // The small font of the event captions ("Small Fonts" 7) and a text's width in it.
  static QFont Fuente_Chica();
  static double Ancho_Texto_Chico(const QString& texto);
  // The text in the small letters, ended in "…" to fit `twips`.
  static QString Recortar_Texto_Chico(const QString& texto, double twips);

  // Erases everything (Cls); the text position goes to (0, 0).
  void Borrar();
  void Linea(double x1, double y1, double x2, double y2, quint32 color);
  void Caja_Llena(double x1, double y1, double x2, double y2, quint32 color);
  // Writes the text at the text position in the fore colour; the position
  // then moves to the start of the next line.
  void Imprimir(const QString& texto, quint32 color);
  void Imprimir_Chico(const QString& texto, quint32 color);

  int Modo = kCopiar;
  bool Punteado = false;
  double CurrentX = 0;
  double CurrentY = 0;

  const std::vector<Trazo_Grafico>& Trazos() const { return trazos_; }

  // The picture `ancho` × `alto` twips over the background colour.
  QImage Pintar(double ancho, double alto, quint32 fondo) const;

 private:
  std::vector<Trazo_Grafico> trazos_;
};

#pragma once
// "Referencias de imagenes de eventos": the legend of the event marks'
// icons, 28 icons with their captions in four columns of seven, on a
// background taken from the chart's background colour.

#include <QDialog>
#include <vector>

class QLabel;
namespace Corvanelo {
class CommandButton;
}

class frmReferenciasGraficoAnimal : public QDialog {
  Q_OBJECT

 public:
  // `color_fondo`: the chart's background colour (Long RGB).
  explicit frmReferenciasGraficoAnimal(qint32 color_fondo, QWidget* parent = nullptr);

  // The legend's background (each component cut to its two highest bits)
  // and its captions' colour (the chart's background inverted).
  static quint32 Color_Fondo(qint32 color_fondo) { return static_cast<quint32>(color_fondo) & 0xC0C0C0u; }
  static quint32 Color_Texto(qint32 color_fondo) { return static_cast<quint32>(color_fondo) ^ 0xFFFFFFu; }

  // Adds the next row: the icon at `icono` and its caption.
  void Agregar_Referencia(int icono, const QString& texto);

  Corvanelo::CommandButton* cmdCerrar = nullptr;
  std::vector<QLabel*> img;  // element 0 the template, hidden
  std::vector<QLabel*> lbl;
  int Cantidad_Referencias = 0;

 private:
  static constexpr int kFilas_Por_Columna = 7;
  static constexpr double kAlto_Fila = 700;
  static constexpr double kLeft_Imagen = 150;
  static constexpr double kTop_Imagen = -500;
  static constexpr double kLeft_Etiqueta = 750;
  quint32 colorTexto_ = 0;
};

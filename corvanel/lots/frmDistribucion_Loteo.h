#pragma once
// How the current farm's animals are, or would be, spread over the lots of
// a lotting definition: a bar per lot, the list of lot changes, and for a
// test soon after a lotting the question whether the animals were moved.
// A click on a bar or on a change count opens the lot's animals. The
// caller fills it, calls MostrarLoteo, shows it modally and releases it.

#include <QDialog>
#include <vector>

#include "corvanel/lots/calculos_loteo.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QTimer;
class Grafico_Barras;
namespace Corvanelo {
class CommandButton;
class Frame;
}

class frmDistribucion_Loteo : public QDialog {
  Q_OBJECT

 public:
  explicit frmDistribucion_Loteo(QWidget* parent = nullptr);

  int Cantidad_Animales() const { return datos_.Cantidad_Animales(); }
  void setCantidad_Animales(int n) { datos_.Dimensionar_Animales(n); }
  QString RP(int i) const { return datos_.Animal(i).RP; }
  void setRP(int i, const QString& v) { datos_.Animal(i).RP = v; }
  QString Lote(int i) const { return datos_.Animal(i).Lote; }
  void setLote(int i, const QString& v) { datos_.Animal(i).Lote = v; }
  QString Lote_Actual(int i) const { return datos_.Animal(i).Lote_Actual; }
  void setLote_Actual(int i, const QString& v) { datos_.Animal(i).Lote_Actual = v; }
  QString Lote_Anterior(int i) const { return datos_.Animal(i).Lote_Anterior; }
  void setLote_Anterior(int i, const QString& v) { datos_.Animal(i).Lote_Anterior = v; }
  int Cantidad_Lotes() const { return datos_.Cantidad_Lotes(); }
  void setCantidad_Lotes(int n) { datos_.Dimensionar_Lotes(n); }
  QString Id_Lote(int a) const { return datos_.Nombre(a); }
  void setId_Lote(int a, const QString& v) { datos_.setNombre(a, v); }

  bool HayLotePreparto = false;
  bool MuestraLoteoActual = false;
  bool SinTodosLosDetalles = false;
  bool MensajeLoteoTerminado = false;
  bool LoteoRemplazado = false;

  void MostrarLoteo();
  // The drill-downs: the lot detail window for bar `k`, or for the animals
  // passing into lot k + 1.
  void VerDetalles_Barra(int k);
  void VerDetalles_Cambios(int k);

  QLabel* lblMensaje = nullptr;
  QLabel* lblTitulo = nullptr;
  Grafico_Barras* gbaBarras = nullptr;
  QCheckBox* chkVerTodoElRodeo = nullptr;
  QLabel* lblTitulo2 = nullptr;
  QWidget* picCambiosDeLotes = nullptr;
  QScrollBar* vs = nullptr;
  QWidget* PicInterior = nullptr;
  std::vector<QLabel*> lblNro, lblCambio, lblLoteDestino;
  QLabel* lblTotalDeCambios = nullptr;
  Corvanelo::Frame* fraPreguntaCambio = nullptr;
  QRadioButton* optSiCambiaron = nullptr;
  QRadioButton* optNoCambiaron = nullptr;
  QLabel* lblExplicacionNoCambio = nullptr;
  QWidget* picButtons = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;
  QLabel* lblAviso[2] = {};
  QTimer* TimerParpadeo = nullptr;

 protected:
  void showEvent(QShowEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Mostrar_Grafico();
  void Dimensionar_Grafico();
  void Mostrar_Cambios();
  void Ajustar_Desplazamiento_Cambios();
  void Primera_Activacion();
  void Cargar_Linea(int i);
  void Abrir_Detalle(int tipo, const std::vector<int>& entradas, const QString& titulo);
  bool NoCambiaron() const;

  loteo::Distribucion datos_;
  bool primeraActivacion_ = true;
};

#pragma once
// One lot of a lotting definition as the editor shows it: its name, which
// of the four criteria are on, the bounds or state of each, and the
// operator that joins them. It checks what is typed, lays its criteria out
// and tells its container of every change; it reads and writes no data.

#include <QWidget>

#include "corvanel/lots/definicion_loteo.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace controls {
class FocusCheck;
}

class Lote : public QWidget {
  Q_OBJECT

 public:
  explicit Lote(QWidget* parent = nullptr);

  QString Id_Lote() const;
  void setId_Lote(const QString& v);
  bool Dias_Lactancia_SiNo() const;
  void setDias_Lactancia_SiNo(bool v);
  bool Produccion_SiNo() const;
  void setProduccion_SiNo(bool v);
  bool Estado_Reproductivo_SiNo() const;
  void setEstado_Reproductivo_SiNo(bool v);
  bool Cantidad_Partos_SiNo() const;
  void setCantidad_Partos_SiNo(bool v);
  int Dias_Lactancia_Desde() const;
  void setDias_Lactancia_Desde(int v);
  int Dias_Lactancia_Hasta() const;
  void setDias_Lactancia_Hasta(int v);
  int Cantidad_Partos_Desde() const;
  void setCantidad_Partos_Desde(int v);
  int Cantidad_Partos_Hasta() const;
  void setCantidad_Partos_Hasta(int v);
  float Produccion_Desde() const;
  void setProduccion_Desde(float v);
  float Produccion_Hasta() const;
  void setProduccion_Hasta(float v);
  QString Estado_Reproductivo() const;
  void setEstado_Reproductivo(const QString& v);
  // True when the row is incomplete; with `Enfocar` the first problem is
  // shown and the focus goes to it.
  bool Falta_Ingresar_Datos(bool& Enfocar);
  bool TieneValores() const;
  void Seleccionar_Id();
  QString Operador() const;
  void setOperador(const QString& v);
  int CantidadCondiciones();

  // The row as the definition takes it.
  loteo::Fila_Lote Fila() const;
  // Offers or withdraws the production criterion.
  void Mostrar_Produccion(bool mostrar);
  void Acomodar_Condiciones();

  QWidget* pic = nullptr;
  QLineEdit* txtIdLote = nullptr;
  QCheckBox* chkDíasLactancia = nullptr;
  QCheckBox* chkProducción = nullptr;
  QCheckBox* chkCantidadPartos = nullptr;
  QCheckBox* chkEstadoReproductivo = nullptr;
  QWidget* picDíasLactancia = nullptr;
  QWidget* picProducción = nullptr;
  QWidget* picCantidadPartos = nullptr;
  QWidget* picEstadoReproductivo = nullptr;
  QWidget* picCondición = nullptr;
  QLineEdit* txtDLDesde = nullptr;
  QLineEdit* txtDLHasta = nullptr;
  QLineEdit* txtProducciónDesde = nullptr;
  QLineEdit* txtProducciónHasta = nullptr;
  QLineEdit* txtCantidadPartosDesde = nullptr;
  QLineEdit* txtCantidadPartosHasta = nullptr;
  QRadioButton* optPreñada = nullptr;
  QRadioButton* optVacía = nullptr;
  QRadioButton* optO = nullptr;
  QRadioButton* optY = nullptr;
  QLabel* lblCondición[2] = {};

 signals:
  void SaltoTab();
  void Change();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void showEvent(QShowEvent* evento) override;

 private:
  QWidget* Panel_Criterio(const QString& nombre, int ancho);
  QLineEdit* Caja_Cota(QWidget* panel, const QString& nombre, int arriba, const QString& etiqueta,
                       const QString& unidad, int anchoCaja = 420);
  void Criterio_Cambiado(QCheckBox* chk, QWidget* panel);

  controls::FocusCheck* chequeo_ = nullptr;
  int cantidadCondiciones_ = 0;
  bool acomodado_ = false;
};

#pragma once
// "Configuración del gráfico": the animal card's chart settings. The card
// fills the check boxes (chk + the setting's name after "Graficar") and the
// colour labels (lblColor + the name after "Color"), lays the variable rows
// out for the farm, shows the dialog modally and, when uAceptado, reads them
// back. On a farm without production records only the simulated curve, the
// charting from the last calving and the drawing preferences are offered.

#include <QDialog>
#include <QMap>
#include <array>

#include "corvanel/herd/animalcard/ajustes_grafico.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class QFrame;
namespace Corvanelo {
class CommandButton;
class CommonDialogEx;
class KVlabel;
}  // namespace Corvanelo

// Where the variable rows go for a farm: the top of each row's check box in
// twips (element v for variable v of the chart's numbering, 1 to 11; 0 keeps
// the designed place, -1 hides the row) and the separator under the rows.
struct Filas_Configuracion {
  std::array<qint32, 12> Top{};
  qint32 Linea = 0;
  bool Un_Ordenie = false;  // the total-milk box reads "Kilos &leche"
};

class frmConfiguracionGraficoAnimal : public QDialog {
  Q_OBJECT

 public:
  // `lleva_produccion`: the farm keeps production records.
  explicit frmConfiguracionGraficoAnimal(bool lleva_produccion, QWidget* parent = nullptr);

  // The eleven variable names, in the chart's order (1 to 11).
  static const std::array<const char*, 12> Nombres_Variables;
  static Filas_Configuracion Disposicion_Filas(qint32 ordenes, bool grasa, bool proteinas, bool lactosa,
                                               bool celulas);

  bool uAceptado = false;

  // The controls by name.
  QCheckBox* Casilla(const QString& nombre) const { return casillas_.value(nombre); }
  QLabel* Etiqueta_Color(const QString& nombre) const { return colores_.value(nombre); }
  Corvanelo::CommandButton* Boton_Color(const QString& nombre) const { return botones_.value(nombre); }
  QTabWidget* sst1 = nullptr;
  QCheckBox* chkPredeterminar = nullptr;
  Corvanelo::KVlabel* lblPredeterminar_Si = nullptr;
  Corvanelo::KVlabel* lblPredeterminar_No = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
  Corvanelo::CommandButton* Command1 = nullptr;
  Corvanelo::CommonDialogEx* cdl1 = nullptr;

  // The settings into the controls (each box's rule runs as its value
  // changes) and out of them.
  void Poner_Ajustes(const Ajustes_Grafico& ajustes);
  Ajustes_Grafico Leer_Ajustes() const;
  // Hides and places the variable rows for the farm.
  void Disponer_Filas(const Filas_Configuracion& filas);

  void Habilitar_Fila_Variable(const QString& variable);
  void Mostrar_Si_No_Etiquetas(const QString& variable);
  void Seleccionar_Color(const QString& variable);
  int Cantidad_Variables_Marcadas() const;
  void cmdAceptar_Click();
  void Command1_Click();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QCheckBox* Nueva_Casilla(QWidget* padre, const QString& nombre, const QString& texto, double left, double top,
                           double width = 3300);
  void Fila_Variable(QWidget* padre, int v, const QString& texto, double top);
  void Ubicar_Fila(const QString& variable, double top);
  void Poner_Color(const QString& variable, qint32 color);
  void chkProduccion_Click();
  void chkLeche_Click(const QString& variable);
  void chkPredeterminar_Click();

  bool llevaProduccion_;
  QWidget* picOpciones1 = nullptr;
  QWidget* picPreferencias1 = nullptr;
  QWidget* picAbajo = nullptr;
  std::array<QFrame*, 4> Line3{};
  QLabel* lblIndicacionColorLinea = nullptr;
  QMap<QString, QCheckBox*> casillas_;
  QMap<QString, QLabel*> colores_;
  QMap<QString, Corvanelo::CommandButton*> botones_;
  bool copiandoLeche_ = false;
};

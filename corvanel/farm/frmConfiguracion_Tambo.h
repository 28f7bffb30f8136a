#pragma once
// "CONFIGURACIÓN": the defaults that every new farm receives (named settings
// of the working database), on four pages: analyses, reproduction, drying
// off and calving, controls. The number boxes are checked when they lose the
// focus; Aceptar checks them all again and writes the 33 settings and the
// log row in one transaction; Cancelar writes nothing.

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVector>

#include "common/controls/interruptor_si_no.h"
#include "corvanel/farm/parametros_tambo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace controls {
class FocusCheck;
}
namespace Corvanelo {
class CommandButton;
class KVlabel;
}  // namespace Corvanelo

class frmConfiguracion_Tambo : public QDialog {
  Q_OBJECT

 public:
  explicit frmConfiguracion_Tambo(QWidget* parent = nullptr);
  ~frmConfiguracion_Tambo() override;

  // False when a loader was given up: the window is not to be shown.
  bool Cargado() const { return cargado_; }
  bool Cancelando() const;

  // Controls by their designed names ("Recuento_Alto", "Label12(1)" …).
  QLineEdit* Campo(const QString& nombre) const;
  QCheckBox* Casilla(const QString& nombre) const;
  QComboBox* Lista(const QString& nombre) const;
  Corvanelo::KVlabel* Si_No(const QString& nombre) const;
  QLabel* Rotulo(const QString& nombre) const;

  // What the fields hold, as the save reads them.
  parametros_tambo::Campos Leer_Campos() const;

  // The loaders of each page; false when given up.
  bool Cargar_Valores_Analisis();
  bool Cargar_Valores_Reproduccion();
  bool Cargar_Valores_Secado_Parto();
  bool Cargar_Valores_Controles();

  // The page change: only the selected page's container is enabled.
  void SSTab1_Click();
  void Activar();
  void Siguiente_Pagina();
  void cmdAceptar_Click();

  QLabel* lblTituloSuperior;
  QTabWidget* SSTab1;
  QVector<QWidget*> Contenedor;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Crear_Controles();
  bool Cargar_Pagina(int pagina);
  void Enter(const QString& desde);
  void Ir_A(int pagina, QWidget* control);
  void Al_Salir(QWidget* control);

  controls::FocusCheck* check_;
  QHash<QString, QWidget*> controles_;
  QHash<QString, interruptores::Interruptor_Si_No*> interruptores_;
  bool cargado_ = true;
  bool primeraActivacion_ = true;
};

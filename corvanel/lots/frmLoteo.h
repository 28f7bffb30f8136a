#pragma once
// The lotting window of the current farm: the definition on screen, and the
// commands that make a lotting, test the distribution the screen gives,
// show the distribution of the last lotting, go back to the stored
// definition and load an earlier one. When it closes after a lotting, the
// farm's animals are opened again and the data tree reloaded.

#include <QDialog>

class QLabel;
class Loteo;
class frmDistribucion_Loteo;
namespace Corvanelo {
class CommandButton;
class Frame;
}

class frmLoteo : public QDialog {
  Q_OBJECT

 public:
  explicit frmLoteo(QWidget* parent = nullptr);

  Corvanelo::Frame* fraLoteo = nullptr;
  Loteo* Loteo1 = nullptr;
  Corvanelo::CommandButton* cmdDeshacerCambios = nullptr;
  Corvanelo::CommandButton* cmdCargarDefinicion = nullptr;
  QWidget* picButtons = nullptr;
  Corvanelo::CommandButton* cmdHacerLoteo = nullptr;
  Corvanelo::CommandButton* cmdProbarDistribucion = nullptr;
  Corvanelo::CommandButton* cmdDistribucionActual = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;
  QLabel* lblUltimoLoteo = nullptr;

  void cmdHacerLoteo_Click();
  void cmdProbarDistribucion_Click();
  void cmdDistribucionActual_Click();
  void cmdDeshacerCambios_Click();
  void cmdCargarDefinicion_Click();

  // Whether a lotting was made while the window was open.
  bool Loteo_Realizado() const { return loteoRealizado_; }

  void done(int resultado) override;

 protected:
  void showEvent(QShowEvent* evento) override;
  void hideEvent(QHideEvent* evento) override;
  void changeEvent(QEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Cargar_Definicion_Actual();
  void Loteo1_Change();
  void Activar();
  // Fills the view with the stored current lotting (steps shared by the
  // current distribution and the summary).
  void Llenar_Actual(frmDistribucion_Loteo& vista);
  void Mostrar_Resumen_Loteo(bool remplazado);
  // Runs a command; an error shows its description and ends the command.
  template <class Orden>
  void Comando(Orden&& orden);

  bool primeraActivacion_ = true;
  bool loteoRealizado_ = false;
  bool descargada_ = false;
};

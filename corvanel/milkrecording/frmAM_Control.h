#pragma once
// The header of a test day of the current farm: its date, inspector,
// laboratory technician with the date the samples reached the laboratory,
// and the start and end of each milking. Shown modally by the production
// entry window, which owns it: during that window's opening it adds the
// test day's row to Controles; afterwards it edits the row current in
// Rs_Controles. It hides when it closes and keeps its fields until the
// production entry window unloads it.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

#include "common/platform/vb_date.h"
#include "corvanel/base/fila_mostrada.h"

class QComboBox;
class QLabel;
class QWidget;
class frmCarga_Produccion;
namespace Corvanelo {
class CommandButton;
}
namespace controls {
class Caja_Hora;
class FocusCheck;
class MaskedDateBox;
}  // namespace controls

class frmAM_Control : public QDialog {
  Q_OBJECT

 public:
  // `produccion`: the production entry window that shows it (none in a
  // window of its own).
  explicit frmAM_Control(frmCarga_Produccion* produccion = nullptr, QWidget* parent = nullptr);
  ~frmAM_Control() override;

  // An existing test day (the row current in Rs_Controles) is edited.
  bool Editando = false;

  // Loads the window once (title, lists, the question about the latest
  // test day, layout) and shows it modally until it hides.
  void Mostrar();

  // ---- Handlers, run from code as the user's actions run them.
  void Form_Load();
  void Form_Activate();
  void Form_Deactivate();
  void Fecha_Control_LostFocus();
  void Fecha_Entrega_Lab_LostFocus();
  void cmdAceptar_Click();
  void cmdCancelar_Click();
  void Editar_Inspectores_Click();
  void Editar_Laboratoristas_Click();
  void Llenar_Inspectores();
  void Llenar_Laboratoristas();
  bool Cargado() const { return cargado_; }

  controls::MaskedDateBox* Fecha_Control;
  QComboBox* Inspector;
  Corvanelo::CommandButton* Editar_Inspectores;
  QWidget* picLaboratorista;
  QComboBox* Laboratorista;
  Corvanelo::CommandButton* Editar_Laboratoristas;
  controls::MaskedDateBox* Fecha_Entrega_Lab;
  QWidget* picHoras;
  // Start and end of milkings 1 to 3: txtHora_Inicio_1Ordene,
  // txtHora_Fin_1Ordene, txtHora_Inicio_2Ordene …
  std::array<controls::Caja_Hora*, 6> Horas{};
  std::array<QLabel*, 6> lblHoras{};
  QLabel* lblTitulo;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape or the window's close box: as "Cancelar" (a test-day entry
  // opened for a new test day then closes instead of going on without one).
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  bool Modo_Analisis() const;
  bool Recien_Cargado() const;
  void Mostrar_Fila_Horas(int ordene, bool ver);
  void Ubicar_Botones();
  void Llenar_Lista(QComboBox* lista, bool inspectores);
  void Seleccionar_Por_Numero(QComboBox* lista, bool inspectores, const QVariant& numero);
  void Editar_Personal(bool inspectores);
  std::optional<vb::Date> Fecha_Excluida() const;
  bool Advertir_Fecha_Futura(const vb::Date& d);
  bool Advertir_Control_Cercano(const vb::Date& d);
  void Escribir_Hora(int caja, const QString& campo);
  void Mostrar_Guardado();
  static const QStringList& Campos_Mostrados();
  // Runs `paso` (the check of the test day as shown, or the write with it)
  // under the retry convention: false after the message when another user
  // changed the test day (then shown as stored now) or deleted it.
  bool Sin_Cambios_De_Otro(const std::function<void()>& paso);

  frmCarga_Produccion* produccion_;
  controls::FocusCheck* check_;
  bool cargado_ = false;
  bool cerrando_ = false;
  std::array<QString, 2> fechas_activacion_;
  std::array<QString, 2> listas_activacion_;
  fila_mostrada::Fila fila_;  // the stored test day as the window showed or wrote it
};

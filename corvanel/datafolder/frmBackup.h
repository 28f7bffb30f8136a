#pragma once
// The backup window "Copia de seguridad Corvanelo": makes a backup of the
// working database and puts one back (copia_seguridad.h does the work). It
// is used only while the main window is closed: its caller has unloaded the
// main window (or never finished loading it), and closing this window loads
// and shows a new main window, whose load opens whatever working database
// is then in place.
//
// TipoAccion: 0 backup and restore (the main window's backup command),
// 1 restore only (the dialog for a missing or damaged database), 2 backup
// only (asked for before a database update). Positions are in twips.

#include <QDialog>
#include <array>
#include <functional>

#include "corvanel/datafolder/copia_seguridad.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QWidget;

namespace Corvanelo {
class CommandButton;
}

class frmBackup : public QDialog {
  Q_OBJECT

 public:
  // What the window reaches in the session, set by the start-up: the wait
  // box (shown by the close button, taken away at activation) and the next
  // session's main window, shown when this window unloads. Unset, nothing
  // happens.
  struct Ganchos {
    std::function<void()> Mostrar_Espera;
    std::function<void()> Descargar_Espera;
    std::function<void()> Nueva_Ventana_Principal;
  };
  static inline Ganchos Ganchos_Sesion;

  // Loads a new window in mode `tipoAccion` and shows it without waiting.
  static frmBackup* Mostrar(qint16 tipoAccion);

  explicit frmBackup(QWidget* parent = nullptr);

  qint16 TipoAccion = 0;

  // The load (run by Mostrar after TipoAccion is set).
  void Form_Load();
  // Cuts the window 250 twips below cmdCerrar.
  void Ajustar_Alto();
  // The window's outer height in twips.
  qint32 Alto_Ventana() const;
  // The last-backup texts from General/Fecha_Ultimo_Backup (a value that is
  // no date means none) and Ruta_Backup.
  void Mostrar_Ultimo_Backup();

  void cmdBackup_Click();
  void cmdVerRestablecer_Click();
  void cmdRestablecer_Click();
  void chkConfirmacion_Click(int index);
  void cmdCerrar_Click();

  QWidget* picContenedorGeneral;
  Corvanelo::CommandButton* cmdBackup;
  QLabel* lblUltimoBackup;
  QLabel* Label1;
  Corvanelo::CommandButton* cmdVerRestablecer;
  QLabel* lblSeleccionar;
  std::array<QCheckBox*, 5> chkConfirmacion{};
  QWidget* picContenedorRestablecer;
  Corvanelo::CommandButton* cmdRestablecer;
  QLabel* lblExplicacionRestablecer;
  QProgressBar* pgb1;
  Corvanelo::CommandButton* cmdCerrar;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The progress bar and the front place during an operation.
  Copia_Seguridad::Avisos_Backup Avisos();
  // The reason ticked, or -1.
  int Motivo() const;
  void Limpiar_Motivos();
  // Runs an operation with the window disabled.
  void Con_Ventana_Deshabilitada(const std::function<void()>& operacion);

  bool ocupado_ = false;
};

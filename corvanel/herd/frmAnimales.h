#pragma once
// The animal list of the current farm: one grid row per animal, sorted by
// the column whose header the user clicks, from which animals are
// registered, edited, deleted or renumbered and their events and card
// opened. It reads the shared result sets and the event cache, never the
// data tree.

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <array>
#include <memory>

#include "common/platform/vb_date.h"

class QCheckBox;
class QLabel;
class QStatusBar;
class QToolBar;
class frmEventos;

namespace Corvanelo {
class CommandButton;
}
namespace controls {
class FlexGrid;
}
namespace CL_Rutinas {
struct Firmas_Por_Animal;
}

class frmAnimales : public QDialog {
  Q_OBJECT
  Q_PROPERTY(bool uExportandoGrilla MEMBER uExportandoGrilla)

 public:
  explicit frmAnimales(QWidget* parent = nullptr);
  ~frmAnimales() override;

  // Public variables other windows read and write.
  bool uExportandoGrilla = false;
  bool DesdefrmCarga_Eventos = false;
  bool frmCarga_Eventos_Cargado = false;
  bool Modificando_Animal = false;
  bool Hubo_Cambios = false;

  // Refills the grid.
  void Mostrar_Animales();
  // Shown again (the window activated once more): when the farm's stored
  // animals or events are no longer those listed (another user added,
  // removed or changed some), what changed is read again into the event
  // cache and the list is shown again.
  void Releer_Si_Cambio();

  // Handlers, run from code as a user's action would run them.
  void Form_Activate();
  void Grilla_Animales_Seleccion();
  void cmdAltas_Click();
  void cmdModificar_Click();
  void cmdEventos_Click();
  void cmdFicha_Click();
  void cmdEliminar_Click();
  void Mostrar_Descartados_Click();
  void Cambiar_RP();
  void Eliminar_Animal_Con_Historia();
  void Ordenar_Por_Encabezado(float x);
  // Key preview; true when the key is used up.
  bool Tecla_Previa(int codigo, int shift);

  controls::FlexGrid* Grilla_Animales = nullptr;
  QLabel* lblTambo = nullptr;
  QToolBar* tbr1 = nullptr;
  QStatusBar* Barra_Estado = nullptr;
  QCheckBox* Mostrar_Descartados = nullptr;
  QWidget* picButtons = nullptr;
  Corvanelo::CommandButton* cmdModificar = nullptr;
  Corvanelo::CommandButton* cmdAltas = nullptr;
  Corvanelo::CommandButton* cmdEventos = nullptr;
  Corvanelo::CommandButton* cmdEliminar = nullptr;
  Corvanelo::CommandButton* cmdFicha = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;

  int Fila_Resaltada() const { return Fila_Resaltada_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void done(int resultado) override;

 private:
  // With `solo_cambios`, the event cache reads again only what other users
  // changed since it read the farm (CL_Rutinas::Releer_Cambios_En_Memoria).
  void Recargar_Listado(bool solo_cambios = false);
  // Shows what others changed since the grid was filled by making again
  // only the rows of the animals changed, added or removed, as a fill would
  // show them (the rows shown keep their scroll); false when that cannot be
  // told per animal, or on an error meanwhile (Mostrar_Animales then fills
  // the grid).
  bool Mostrar_Cambios();
  // The row count in the status bar and the grid's width for it.
  void Mostrar_Cantidad();
  // The grid centred and the window's controls placed and enabled for it,
  // as a fill leaves them.
  void Terminar_Listado();
  void Ubicar_Animal_Corriente();
  bool Hay_Animal_Seleccionado();
  void Ubicar_Controles();
  void Armar_Linea_Tambo();
  void Ancho_Grilla();
  void Centrar_Grilla();
  void Ordenar();
  void Pintar_Fila(int fila, bool resaltada);
  bool Posicionar(const QString& RP);
  void Despues_De_Cambio();
  void Comando_Barra(int boton);

  int Fila_Resaltada_ = 0;
  int Columna_Orden = 7;
  bool Orden_Descendente = false;
  bool Hubo_Orden = false;
  bool Cargando_Listado = false;
  bool Procesando_Seleccion = false;
  bool Releer_Pendiente = false;  // activated while a selection read
  bool Sobre_Encabezado = false;
  float Alto_Encabezado = 0;
  bool Usando_Menu = false;
  bool Primera_Activacion = true;
  bool Mostrando_Ventana_Hija = false;
  bool mostrada_ = false;
  // The stored animals as listed (CL_Rutinas::Firma_Animales).
  QByteArray Firma_Listada;
  std::array<int, 13> anchos_{};
  // What the rows shown were made from, for Mostrar_Cambios.
  struct Listado_Hecho {
    bool valido = false;
    bool descartados = false;
    vb::Date dia;
    quint64 version = 0;  // Version_Memoria
    qint32 lote = 0;
    std::shared_ptr<const CL_Rutinas::Firmas_Por_Animal> firmas;
  };
  Listado_Hecho listado_;
  void Recordar_Listado(const vb::Date& dia, const std::shared_ptr<const CL_Rutinas::Firmas_Por_Animal>& firmas);
  // The event history, made at its first use and kept until the unload.
  std::unique_ptr<frmEventos> eventos_;
};

// Shows the animal list modally over `duenio` and releases it.
void Abrir_frmAnimales(QWidget* duenio);

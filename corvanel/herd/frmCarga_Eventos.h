#pragma once
// The event entry window: reproductive and health events of the animals of
// the current farm are entered, shown, modified and deleted here.
//
// frmCarga_Eventos.cpp holds the window itself (controls, load, layout,
// activation, keys, clearing, closing); frmCarga_Eventos_tipos.cpp the event
// type and typification lists with the keep boxes; frmCarga_Eventos_animal.cpp
// the animal, date, history, bull and persons; frmCarga_Eventos_modificar.cpp
// the modification mode and the showing of a stored event;
// frmCarga_Eventos_guardar.cpp the save, the delete and the calf boxes (the
// work of the save and the delete is guardar_evento's).

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "corvanel/herd/configuracion_carga_eventos.h"
#include "corvanel/herd/guardar_evento.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStatusBar;
class QTimer;
class frmTablas;
class frmEventos;
class QKeyEvent;
namespace vb {
class RuntimeError;
}
namespace dao {
class Recordset;
}

namespace Corvanelo {
class CommandButton;
}
namespace controls {
class FlexGrid;
class FocusCheck;
class MaskedDateBox;
}  // namespace controls

class frmCarga_Eventos : public QDialog {
  Q_OBJECT

 public:
  // `Desde_frmEventos` and `Desde_frmCarga_Produccion` are the caller's,
  // known before the load runs.
  explicit frmCarga_Eventos(bool desdeEventos = false, bool desdeProduccion = false, QWidget* parent = nullptr);
  ~frmCarga_Eventos() override;

  // ---- Public variables.
  bool Desde_frmEventos = false;
  // Set when an event opened from the animal's event history was deleted;
  // that window reads it back when the entry returns.
  bool Evento_Eliminado_Desde_Eventos = false;
  bool Presentar_Evento = false;
  bool Desde_frmCarga_Produccion = false;
  qint32 Evento_Seleccionado = 0;
  bool Permitir_Modificar_Eventos_SiNo = true;
  bool Historia_SiNo = true;
  bool Editar_Tablas_SiNo = true;
  bool PermitirMantenerDatos = true;
  int Modo_Mantener_Datos = 2;
  bool Avisar_Stock_Toro = true;
  bool Cargar_Comentario_SiNo = false;
  bool Cargar_Responsable_SiNo = false;
  bool uActualizarAnimales = false;
  bool uActualizarEventos = false;
  // What the animal browser's event list hands over at activation.
  QString RP_Desde_Eventos;
  qint32 N_Evento_Desde_Eventos = 0;

  // ---- Operations of the window.
  void Leer_Configuracion_Carga();
  void Aplicar_Configuracion();
  void Configurar_Grilla_Historia();
  // The designed widths again, widened to the texts the history holds.
  void Ajustar_Columnas_Historia();
  void Cargar_Lista_Eventos();
  int Buscar_Fila_Evento(qint32 N_Evento);
  void Habilitar_Aceptar();
  void Habilitar_Responsable();
  void Pasar_Foco();
  void Registrar_Valores_Anteriores();
  void Cargar_Valores_Anteriores(bool buscar);
  void Llenar_Lista_Tabla(int indice);
  void Llenar_Lista_Comentarios();
  void Habilitar_Controles_Evento(int origen);
  int Numero_Tabla_Evento(int indice) const;
  bool Tabla_Evento_Fija(int indice) const;
  void Cargar_Responsables();
  void Cargar_Inseminadores();
  void Mostrar_Historia();
  void Ubicar_Barra_Estado();
  void Restablecer_Ayudas();
  void Mostrar_Evento(qint32 N_Evento);
  void Seleccionar_Tipo_Evento(qint32 Cod_Evento);
  void Enfocar_Toro();
  void Llenar_Toros_Servicio_Natural();
  // The position of the event type chosen, -1 none.
  int Posicion_Evento() const;
  // The code of the event type chosen, -1 none.
  int Codigo_Evento() const;

  // ---- Handlers, run from code as the user's action runs them.
  void Form_Activate();
  void Form_Deactivate();
  void Timer_Foco_Timer();
  void lstEvento_Click();
  void lstEvento_LostFocus();
  void cmbTabla_Click(int indice);
  void cmbTablaComentarios_Click();
  void cmbSeleccionResponsable_Click();
  void cmbSeleccionInseminador_Click();
  void chkM_Click(QCheckBox* caja);
  void chkM_MouseUp(QCheckBox* caja);
  void RP_Change();
  void RP_GotFocus();
  void RP_LostFocus();
  void Seleccionar_Animal_Click();
  void txtFecha_Evento_GotFocus();
  void txtFecha_Evento_LostFocus();
  void Grilla_Historia_SelChange();
  void cmdGeneralAnimales_Click();
  void cmdMas_Datos_Click();
  void HBA_Toro_Change();
  void HBA_Toro_GotFocus();
  void HBA_Toro_LostFocus();
  void cmbHba_Toro_Change();
  void cmbHba_Toro_LostFocus();
  void Seleccionar_Toro_Click();
  void cmdEditarResponsables_Click();
  void cmdEditarInseminadores_Click();
  void cmdEditarTabla_Click(int indice);
  void cmdEditarTablaComentarios_Click();
  void chkModificar_Click();
  void cmdBorrar_Click();
  void cmdConfiguracion_Click();
  void cmdCerrar_Click();
  // The save and the delete of an event.
  void cmdAceptar_Click();
  void cmdEliminar_Click();
  // The calf boxes (index 0 or 1); KeyPress answers whether the key is
  // dropped or was typed already.
  void RP_Cria_GotFocus(int c);
  bool RP_Cria_KeyPress(int c, QKeyEvent* tecla);
  void RP_Cria_LostFocus(int c);
  // Notes an animal whose row or events changed while the window is open.
  void Agregar_Animal_Modificado(const QString& RP_Animal);
  // What the save reads from the window.
  guardar_evento::Pantalla_Evento Pantalla_Evento() const;

  // Controls by their designed names.
  QWidget* Control(const QString& nombre) const;

  QLineEdit* txtEvento;
  Corvanelo::CommandButton* cmdCerrar;
  QTimer* Timer_Foco;
  QWidget* Contenedor_Historia;
  Corvanelo::CommandButton* cmdMas_Datos;
  controls::FlexGrid* Grilla_Historia;
  QStatusBar* Barra_Estado;
  QCheckBox* chkModificar;
  QListWidget* lstEvento;
  QWidget* Contenedor_Animal;
  QWidget* picSeleccionar_Toro;
  Corvanelo::CommandButton* Seleccionar_Toro;
  QLabel* lblRP;
  QLineEdit* RP;
  Corvanelo::CommandButton* Seleccionar_Animal;
  QLabel* lblFecha_Evento;
  controls::MaskedDateBox* txtFecha_Evento;
  QLabel* lblHBA_Toro;
  QLineEdit* HBA_Toro;
  QComboBox* cmbcomboHba_Toro1;
  QComboBox* cmbcomboHba_Toro2;
  QComboBox* cmbHba_Toro = nullptr;
  QLabel* lblApodo;
  QCheckBox* chkM_RP;
  QCheckBox* chkM_Fecha_Evento;
  QCheckBox* chkM_HBA_Toro;
  QWidget* Contenedor_Principal;
  QLabel* lblEvento;
  std::array<QComboBox*, 5> cmbTabla{};
  std::array<QLabel*, 5> lblTabla{};
  std::array<QLabel*, 5> lblTabla2{};
  std::array<QCheckBox*, 5> chkM_Tabla{};
  std::array<Corvanelo::CommandButton*, 5> cmdEditarTabla{};
  QComboBox* cmbTablaComentarios;
  QLabel* lblTablaComentarios;
  QLabel* lblTablaComentarios2;
  QCheckBox* chkM_TablaComentarios;
  Corvanelo::CommandButton* cmdEditarTablaComentarios;
  QComboBox* cmbSeleccionResponsable;
  QLabel* lblSeleccionResponsable;
  QLabel* lblSeleccionResponsable2;
  QCheckBox* chkM_SeleccionResponsable;
  Corvanelo::CommandButton* cmdEditarResponsables;
  QComboBox* cmbSeleccionInseminador;
  QLabel* lblSeleccionInseminador;
  QCheckBox* chkM_SeleccionInseminador;
  Corvanelo::CommandButton* cmdEditarInseminadores;
  std::array<QLineEdit*, 2> RP_Cria{};
  std::array<QLabel*, 4> lblRP_Cria{};
  std::array<QLabel*, 2> lblModificacion{};
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdBorrar;
  Corvanelo::CommandButton* cmdEliminar;
  Corvanelo::CommandButton* cmdConfiguracion;
  Corvanelo::CommandButton* cmdGeneralAnimales;
  std::array<QWidget*, 2> Line1{};
  std::array<QWidget*, 2> Line2{};
  QLabel* lblHistoria;
  QLabel* Label_Fecha;
  QLabel* lblFecha_Del_Dia;

  // ---- Window state.
  bool Omitir_Validacion = false;
  bool Presionado_Aceptar = false;
  bool Modificando_Evento = false;
  bool Mostrando_Evento = false;
  bool Llenando_Historia = false;
  QPointer<QWidget> Control_Foco;
  bool Primera_Activacion = true;
  double Ancho_Inicial = 0;
  double Alto_Inicial = 0;
  bool Hubo_Cambios_Tambos = false;
  bool Mostrar_Mensaje_Rechazo = true;
  std::vector<std::array<int, 6>> Posiciones_Mantenidas;
  std::vector<std::array<int, 6>> Mantener_Por_Evento;
  int Lista_En_Click = -1;
  QStringList Animales_Modificados;
  std::array<int, 5> Codigos_Anteriores{-1, -1, -1, -1, -1};
  int Comentario_Anterior = -1;
  bool Ignorar_Click_Tabla = false;
  bool Llenando_Lista = false;
  bool Cargando_Valores_Anteriores = false;
  QString RP_Actual;
  QString Ultimo_RP;
  QString Ultima_Fecha;
  QString Ultimo_Toro;
  quint32 Color_Fondo_Historia = 0;
  int Fila_Resaltada = 0;
  int Ultima_Fila_Historia = 0;
  bool Presionado_Seleccionar_Animal = false;
  int Posicion_Evento_Mostrado = 0;
  int Modo_Mantener_Previo = 2;
  bool Permitir_Mantener_Previo = true;
  std::vector<std::array<int, 6>> Mantener_Por_Evento_Previo;
  // The control tags the design reads: the refusal marks of RP, the bull
  // and the calf boxes, the last position applied of the event list, and
  // each keep box's value kept during modification mode.
  QString Tag_RP;
  QString Tag_HBA_Toro;
  std::array<QString, 2> Tag_RP_Cria;
  QString Tag_lstEvento;
  // The bull check ran the save for a press of cmdAceptar: the click of
  // that press saves nothing more.
  bool Guardado_Por_Toro = false;
  // The code-table editor, kept hidden between uses.
  std::unique_ptr<frmTablas> tablas;
  // The animal's event history (cmdMas_Datos), made at its first use and
  // kept until the window unloads.
  std::unique_ptr<frmEventos> eventos;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* e) override;

 private:
  void Crear_Controles();
  bool Llenar_Registro(QComboBox* lista, void (*abrir)(), dao::Recordset& rs, const bool& hay, const char* nombre,
                       const char* numero, bool& lleno);
  void Descargar_Ya();
  void Devolver_Pantalla(const guardar_evento::Pantalla_Evento& p);
  void Limpiar_No_Mantenidos();
  void Aplicar_Efectos(const guardar_evento::Efectos& ef);
  void Crear_Principal();
  void Conectar();
  void Cargar();
  void Descargar();
  void Recargar_Conjuntos();
  bool Tecla_Ventana(QObject* objeto, QKeyEvent* tecla);
  void Rechazar_RP(const QString& mensaje, bool enfocar);
  void Editar_Registro(QComboBox* lista, qint32 (*editar)(QWidget*, qint32), void (frmCarga_Eventos::*cargar)());
  void Volver_Lista_Eventos();
  void Modo_Modificacion(bool entrar);
  void Mostrar_Error(const vb::RuntimeError& error);
  bool Filtrar_Tecla_Toro(QLineEdit* caja, QKeyEvent* tecla);
  void Resaltar_Fila(int fila, bool resaltada);
  std::vector<QCheckBox*> Cajas_Mantener() const;
  bool Modo_Stock() const;
  bool Modo_Natural() const;
  // The number (item data) of the entry chosen in `lista`; -1 for none.
  static qint32 Numero_Elegido(const QComboBox* lista);

  controls::FocusCheck* check_;
  bool descargada_ = false;
  bool sin_evento_ = false;  // the stored row shown was an animal's registration
  // Its next activation leaves the focus where it is: the window was left
  // for a message box, or the focus was given while it was inactive.
  bool conservar_foco_ = false;
  QPointer<QWidget> foco_al_salir_;  // the window's focus as it was left
  fila_mostrada::Fila evento_mostrado_;  // the stored event as Mostrar_Evento showed it
  // The person each list showed as Mostrar_Evento left it (-1: none); none
  // when the stored number was not in the list.
  std::optional<qint32> responsable_mostrado_, inseminador_mostrado_;
};

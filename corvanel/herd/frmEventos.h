#pragma once
// The event history of one animal of the current farm: its header, one row
// per event in date order with the lactations marked off, and a panel of
// its reproductive indicators. The animal shown is always the current row
// of Rs_Animales; typing an RP, stepping through the animal list or picking
// an animal moves that row. From the animal list a row can be selected and
// its event opened in event entry to modify or delete it; opened from event
// entry (Desde_Carga_Eventos) the window only shows.
//
// The window is made by its caller on first use and shown modally as often
// as needed: closing only hides it, so its flags and rows persist until the
// caller releases it. frmEventos.cpp holds the window, the animal and the
// commands; frmEventos_filas.cpp the rows and their scrolling.

#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "common/controls/control_support.h"

class QLabel;
class QLineEdit;
class QScrollBar;
class QStatusBar;
class frmAnimales;
class frmCarga_Eventos;

namespace Corvanelo {
class CommandButton;
class Frame;
class UpDown;
}  // namespace Corvanelo

class frmEventos : public QDialog {
  Q_OBJECT

 public:
  // `lista` is the animal list that opens the window, null when event entry
  // opens it.
  explicit frmEventos(frmAnimales* lista = nullptr, QWidget* parent = nullptr);
  ~frmEventos() override;

  // ---- Public variables other windows read and write.
  bool Cambio_Cantidad_Eventos = false;
  bool Desde_Carga_Eventos = false;
  qint32 N_Evento_Seleccionado = 0;

  // Shows the animal at the current row of Rs_Animales.
  void Mostrar_Todo_Animal();
  // The RP box's change handler (setting the text it holds raises none).
  void RP_Change();

  // ---- Handlers, run from code as the user's action runs them.
  void Form_Activate();
  void Form_Deactivate();
  void UpDown1_Change();
  void Seleccionar_Animal_Click();
  void cmdModificar_Click();
  void Evento_Click(int fila);
  void Evento_DblClick(int fila);
  void Scroll_Eventos_Change(int valor);

  // ---- Controls by their designed names.
  QWidget* picContenedor = nullptr;
  QLineEdit* Text1 = nullptr;
  QLineEdit* RP = nullptr;
  Corvanelo::UpDown* UpDown1 = nullptr;
  Corvanelo::CommandButton* Seleccionar_Animal = nullptr;
  QWidget* Contenedor_Datos = nullptr;
  QLabel* lblNombre = nullptr;
  QLabel* lblMadre = nullptr;
  QLabel* lblFecha_Nacimiento = nullptr;
  QLabel* lblRC_HBA = nullptr;
  QLabel* lblHBA_Padre = nullptr;
  QLabel* lblPartos_Inicio = nullptr;
  QStatusBar* Barra_Estado = nullptr;
  Corvanelo::Frame* Frame_Titulo = nullptr;
  QLabel* lblCantidad = nullptr;
  QLabel* lblHBA = nullptr;
  QLabel* lblAuxiliar = nullptr;
  Corvanelo::Frame* Frame_Eventos = nullptr;
  QScrollBar* Scroll_Eventos = nullptr;
  QWidget* Contenedor_Eventos = nullptr;
  QWidget* picSeparador1 = nullptr;
  QWidget* picSeparador2 = nullptr;
  QWidget* picAbajo = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;
  Corvanelo::CommandButton* cmdModificar = nullptr;
  QWidget* Contenedor_Datos_Calculados = nullptr;
  QLabel* lblPartos = nullptr;
  QLabel* lblLactancia = nullptr;
  QLabel* lblServicios = nullptr;
  QLabel* lblPren_Vacia = nullptr;
  QLabel* lblIPP = nullptr;
  QLabel* lblIPPs = nullptr;
  QLabel* lblIPPc = nullptr;
  QLabel* lblDias_Gestacion = nullptr;
  QLabel* lblIPC = nullptr;
  QLabel* lblUltimoServicio = nullptr;
  QLabel* lblPartoProbable = nullptr;

  // One row of the rows area: the picture box Evento(r), its labels (the
  // elements 10r and 10r + k of the label arrays) and its lactation line.
  struct Fila_Ventana {
    QWidget* Evento = nullptr;
    QLabel* lblFecha = nullptr;
    QLabel* lblEvento = nullptr;
    std::array<QLabel*, 5> lblTitulo_Tabla{};
    std::array<QLabel*, 5> lblTipificacion{};
    QWidget* Linea_Lactancia = nullptr;
    controls::OleColor Fondo = 0;
    QString Responsable;  // the row's tag
    QString Datos_Toro;   // the tag of its first title label
  };
  const std::vector<Fila_Ventana>& Filas() const { return filas_; }
  // A label's text colour.
  static void Color_Texto(QLabel* etiqueta, controls::OleColor color);
  int Evento_Marcado() const { return Evento_Marcado_; }
  const std::vector<qint32>& N_Evento_Fila() const { return N_Evento_Fila_; }
  // The event entry window this window opened to modify events, if any.
  frmCarga_Eventos* Carga_Eventos() const { return carga_.get(); }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* e) override;

 private:
  void Crear_Controles();
  void Crear_Filas_Area();
  void Mostrar_Encabezado();
  void Mostrar_Datos_Calculados();
  void Limpiar_Animal();
  void Desmarcar_Evento();
  void Colorear_Fila(int fila, controls::OleColor fondo, controls::OleColor fechaEvento,
                     controls::OleColor titulos, controls::OleColor valores);
  void Pista(QObject* objeto);
  void Abandonar();

  // frmEventos_filas.cpp.
  void Dibujar_Eventos();
  void Dibujar_Pasos();
  void Ocultar_Eventos();
  void Crear_Fila(int r);
  // Fills row r from the current event; true for a calving.
  bool Llenar_Fila(int r, int numero);
  double Alto_Frame_Eventos() const;

  frmAnimales* lista_;
  std::unique_ptr<frmCarga_Eventos> carga_;
  std::vector<Fila_Ventana> filas_;
  std::vector<qint32> N_Evento_Fila_;
  int Evento_Marcado_ = -1;
  bool Modificando = false;
  controls::OleColor Color_Evento_Marcado = 0;
  bool Saltar_Activacion = false;
  int Valor_Anterior = 0;
};

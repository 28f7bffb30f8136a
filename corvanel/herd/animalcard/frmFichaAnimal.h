#pragma once
// The animal card: one animal of the current farm, chosen by its RP (typed,
// picked, or stepped through the farm's animal list), on the pages general
// data, lactation chart, event history with event details, and production
// per test day. A change of animal refreshes the page in front at once; the
// chart is built 501 ms after the last change (10 ms after a final choice),
// only while its page is in front. The card reads the shared result sets and
// the event cache and writes nothing to the database.
//
// The card's animal is the event cache's current animal; whenever the RP box
// names an animal, RP_Corriente, the current row of Rs_Animales and the
// cache's current animal follow it.

#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "corvanel/herd/animalcard/grafico_lactancia.h"
#include "corvanel/herd/animalcard/valores_produccion.h"

class QLabel;
class QLineEdit;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QAction;
class QMenu;

namespace Corvanelo {
class CommandButton;
class Frame;
class UpDown;
}  // namespace Corvanelo
namespace controls {
class FlexGrid;
}

class Lienzo_Grafico;
class CTipificaciones;
struct Evento_Marcable;
class frmAux;

class frmFichaAnimal : public QDialog {
  Q_OBJECT

 public:
  explicit frmFichaAnimal(QWidget* parent = nullptr);
  ~frmFichaAnimal() override;

  // Shows a new card modally on the animal at the current row of
  // Rs_Animales and releases it when it closes (the animal list's card button).
  static void Mostrar(QWidget* duenio);

  // Pages of sst1.
  enum Pagina { kDatos = 0, kGrafico = 1, kEventos = 2, kControles = 3, kImagen = 4 };
  static constexpr const char* kNo_Existe = "El animal no existe";

  // ---- Controls.
  QLineEdit* txtLabelRP = nullptr;
  QLineEdit* RP = nullptr;
  QLabel* lblNombreAnimal = nullptr;
  Corvanelo::CommandButton* Seleccionar_Animal = nullptr;
  Corvanelo::UpDown* UpDown1 = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;
  QTabWidget* sst1 = nullptr;
  QToolBar* tbr1 = nullptr;
  std::vector<QAction*> Botones_tbr1;  // buttons 1 to 5 at 0 to 4
  QStatusBar* stb1 = nullptr;
  std::vector<QLabel*> Paneles_stb1;
  QTimer* tmrCambioRP1 = nullptr;
  QTimer* tmrCambioRP2 = nullptr;
  // Page 0.
  Corvanelo::Frame* Frame_Madre = nullptr;
  Corvanelo::Frame* Frame_Padre = nullptr;
  QLabel *lblNombre2 = nullptr, *lblFecha_Nacimiento2 = nullptr, *lblRaza2 = nullptr, *lblCategoria2 = nullptr,
         *lblSeccion2 = nullptr, *lblRC2 = nullptr, *lblHBA2 = nullptr, *lblProcedencia2 = nullptr,
         *lblRC_Madre2 = nullptr, *lblHBA_Madre2 = nullptr, *lblRP_Madre2 = nullptr, *lblRP_Padre2 = nullptr,
         *lblHBA_Padre2 = nullptr;
  // Page 1.
  QWidget* picContenedor = nullptr;
  Lienzo_Grafico* pic = nullptr;
  QScrollBar* HScroll1 = nullptr;
  std::vector<QLabel*> lblEscala;  // 0 to 13
  // The markers, value labels and identification labels over the picture,
  // made on first need and reused.
  std::vector<QLabel*> lblValorProduccion;
  std::vector<QLabel*> lblEtiqueta;
  std::vector<QLabel*> lblEtiquetaTramoVariable;
  // The text labels placed from the pop-up menu (element i for the chart's
  // Etiquetas_Texto_Barra[i]).
  std::vector<QLabel*> lblEtiquetaTextoBarra;
  // The measuring tool's labels (its line and dots are Grafico.Linea_Medicion).
  QLabel* lblPrimeraFechaMedicion = nullptr;
  QLabel* lblSegundaFechaMedicion = nullptr;
  QLabel* lblCantidadDiasMedicion = nullptr;
  QTimer* tmrMedicion = nullptr;
  QTimer* tmrScroll = nullptr;
  QTimer* tmrActualizarBarra = nullptr;
  QMenu* mnuPopup1 = nullptr;
  std::array<QAction*, 3> mnuColocarEtiqueta{};
  QAction* mnuGuion1 = nullptr;
  QAction* mnuFijarMedicion = nullptr;
  QAction* mnuQuitarMedicion = nullptr;
  QAction* mnuGuion2 = nullptr;
  std::vector<QAction*> mnuAux;
  QAction* mnuGuion3 = nullptr;
  QAction* mnuBorrarEtiqueta = nullptr;
  // Pops the chart's menu up (at the pointer when not set).
  std::function<void(QMenu&)> Mostrar_Menu;
  // The event marks (element 0 the template, never shown).
  std::vector<QLabel*> imgEvento;
  // Page 2.
  controls::FlexGrid* grdEventos = nullptr;
  QLabel* imgFlecha = nullptr;
  std::vector<QLabel*> lblEtiquetaDetalleEvento;  // element 0 the template
  std::vector<QLabel*> lblValorDetalleEvento;
  // Page 3.
  controls::FlexGrid* grdProduccion = nullptr;

  // ---- Card state.
  bool Primera_Activacion = true;
  bool Cerrar_Al_Activar = false;
  bool RP_Tuvo_Foco = false;
  QString RP_Datos_Mostrados;
  QString RP_Eventos_Mostrados;
  QString RP_Produccion_Mostrada;
  QString RP_Graficado;
  bool Llenando_Eventos = false;
  bool Columnas_Eventos_Preparadas = false;
  int Cantidad_Filas_Detalle = 0;
  bool Exportando_Grilla = false;
  bool Medicion_Activa = false;
  // The copy of one production row, keyed by the animal and the control's day.
  Valores_Produccion Produccion_Leida;
  QString RP_Produccion_Leida;
  qint32 Fecha_Produccion_Leida = 0;
  // The chart: its settings (Ajustes, the background uConf_ColorFondo),
  // its state and what it draws.
  Grafico_Lactancia Grafico;
  qint32& uConf_ColorFondo = Grafico.Ajustes.ColorFondo;
  quint32 Color_Medicion = 0;
  // Element i (from 1) holds the index, in the animal's cached events, of
  // the event of mark i.
  std::vector<qint32> Evento_Marca{0};
  double X_Desplazamiento = 0, Y_Desplazamiento = 0;
  qint32 X_Menu_Grafico = 0, Y_Menu_Grafico = 0;
  // The status bar's texts under the pointer: 1 date, 2 lactation state,
  // 3 reproductive state.
  std::array<QString, 4> Textos_Barra;
  qint32 Fecha_Tacto_Barra = 2900000;
  qint32 Fecha_Servicio_Barra = -1;
  // The label whose pop-up menu is open: its kind (1 value, 2 placed text,
  // 3 curve name) and its index.
  int Tipo_Etiqueta_Menu = 0;
  int Indice_Etiqueta_Menu = 0;
  // The point by which a label is dragged, in the label's twips; -1: none.
  qint32 X_Arrastre = -1, Y_Arrastre = 0;

  // ---- Operations.
  void RP_Change();
  void tmrCambioRP1_Timer();
  void tmrCambioRP2_Timer();
  void Seleccionar_Animal_Click();
  void UpDown1_Change();
  void UpDown1_MouseUp();
  void sst1_Click();
  void tbr1_ButtonClick(int boton);
  void cmdCerrar_Click();
  void Vaciar_Pagina_Sin_Animal();
  void Limpiar_Barra_Estado();

  void Mostrar_Datos_Generales();
  void Mostrar_Eventos();
  void Mostrar_Detalle_Evento();
  void Limpiar_Detalle_Evento();
  void Agregar_Detalle_Evento(const QString& etiqueta, const QString& valor);
  void grdEventos_RowColChange();
  void Leer_Produccion_Control();
  void Mostrar_Produccion();
  void grdProduccion_Click();

  void Armar_Grafico();
  void Limpiar_Grafico();
  void Aplicar_Colores_Grafico();
  void HScroll1_Change();
  void Dibujar_Eventos_Grafico();
  void imgEvento_Click(int indice);
  void lblValorProduccion_Click(int indice);
  // The commands by index: 0 print, 1 copy, 2 settings, 3 legend, 4 spreadsheet.
  void mnuAux_Click(int indice);
  // The chart picture with everything laid over it.
  QImage Copiar_Grafico_En_Imagen();
  void Fijar_Medicion();
  void Ocultar_Medicion();
  void Mostrar_Medicion();
  void Mostrar_Menu_Emergente(bool colocar, bool borrar);
  // The pointer on the chart picture, in its twips.
  void pic_MouseDown(Qt::MouseButton boton, double x, double y);
  void pic_MouseUp(double x, double y);
  void pic_MouseMove(Qt::MouseButtons botones, double x, double y);
  void Calcular_Textos_Barra(double x);
  // The movable labels: placing a status bar text (0 date, 1 lactation
  // state, 2 reproductive state) where the menu was opened, deleting the
  // label whose menu is open, and the pointer on a label (in its twips).
  void mnuColocarEtiqueta_Click(int indice);
  void mnuBorrarEtiqueta_Click();
  void Etiqueta_MouseDown(QLabel* etiqueta, Qt::MouseButton boton, double x, double y);
  void Etiqueta_MouseMove(QLabel* etiqueta, double x, double y);
  void Etiqueta_MouseUp();

  // A code of a code table, or none when the table (or the code) is missing.
  static std::shared_ptr<CTipificaciones> Codigo_En_Tabla(int tabla, int codigo);

  // The RP of the card's animal (the event cache's current animal).
  QString RP_Animal_Actual() const;
  // The RP box names an existing animal.
  bool Hay_Animal() const;

 signals:
  // A chart was built for the animal.
  void Grafico_Armado(const QString& rp);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Construir();
  void Construir_Datos(QWidget* pagina);
  void Construir_Grafico(QWidget* pagina);
  void Construir_Eventos(QWidget* pagina);
  void Form_Load();
  void Form_Activate();
  // Runs a handler; a run-time error goes to the central reporter.
  template <class F>
  void Manejar(F&& f);
  void Manejar_Accion(const std::function<void()>& f);
  int Pagina_Actual() const;
  void Mostrar_Pagina_Sin_Animal_Grafico();
  // Shows the chart state on the page's widgets.
  void Mostrar_Grafico();
  qint32 Maximo_UpDown() const;
  void Poner_Toolbar(int pagina);
  void Construir_Medicion();
  // The card's animal's cached events, in the cache's order.
  std::vector<Evento_Marcable> Eventos_Animal() const;
  bool pic_Evento(QEvent* evento);
  // The pointer on a movable label; false for other objects.
  bool Etiqueta_Evento(QObject* objeto, QEvent* evento);
  // The kind of a movable label (0 for the measuring labels, -1 for none).
  static int Tipo_Etiqueta(const QObject* etiqueta);
  QLabel* Elemento_imgEvento(size_t i);
  void Ocultar_Marcas_Eventos();
  void Imprimir_Grafico();
  void Copiar_Grafico();
  void Configurar_Grafico();
  void Mostrar_Referencias();
  // A grid command of the helper window, with Exportando_Grilla set meanwhile.
  void Comando_Grilla(void (frmAux::*comando)(QWidget*));
};

#pragma once
// The program's main window: a menu bar over the desktop surface
// `Contenedor`, which carries the header of the current entity, producer
// and farm, the date and version labels, the desktop shortcuts and the
// start-up guide and backup-reminder panels over an optional background
// picture.
//
// One window object is one session: Form_Load (the session load) starts
// it, every activation brings it up to date with the current context and
// its unload ends it (the session routines of the start-up). Positions and sizes of
// the controls are in twips, as the window places them.

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>

#include "common/controls/control_support.h"
#include "common/platform/vb_error.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace Corvanelo {
class CommandButton;
class CommonDialogEx;
class KVlabel;
}  // namespace Corvanelo

// The screen relative to one of 9600 x 7200 twips; desktop shortcut
// positions are stored divided by it. Set by the session load and by each
// resize that draws a background picture.
struct Escala_Pantalla_Valores {
  float X = 1;
  float Y = 1;
};
inline Escala_Pantalla_Valores Escala_Pantalla;

// The desktop surface: its background colour under an image that stays
// drawn (the background picture), whose pixels can be read back.
class Superficie_Escritorio : public QWidget {
  Q_OBJECT

 public:
  explicit Superficie_Escritorio(QWidget* parent = nullptr);

  controls::OleColor BackColor() const { return backColor_; }
  void setBackColor(controls::OleColor color);

  const QImage& Imagen() const { return imagen_; }
  // Replaces the image (a null one clears it).
  void setImagen(const QImage& imagen);
  // The colour at a point in twips: the image's pixel there, else the
  // background colour.
  controls::OleColor Color_En(double xTwips, double yTwips) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  controls::OleColor backColor_ = 0;
  QImage imagen_;
};

class frmMenu : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMenu(QWidget* parent = nullptr);
  ~frmMenu() override;

  // ---- Session. The bodies are the session routines of the start-up, which
  // sets them here before it makes the first window; unset, nothing runs.
  struct Ganchos {
    std::function<void(frmMenu&)> Cargar;
    std::function<void(frmMenu&)> Activar;
    std::function<void(frmMenu&)> Descargar;
    std::function<void(const vb::RuntimeError&)> Error_No_Controlado;
    std::function<void()> Descargar_Inicial;  // takes the start-up picture away
  };
  static inline Ganchos Ganchos_Sesion;
  // The load; the window is then placed and shown by its caller.
  void Form_Load();
  // The activation; also run directly after a farm shortcut was opened.
  void Form_Activate();

  // ---- Named settings, system configuration and session facts
  // (frmMenu_configuracion.cpp); they need no window.
  static void Verificar_Configuracion();
  static void Cargar_Configuracion();
  static void Leer_Configuracion_Regional();
  static void Leer_Usuario_Windows();
  // Escala_Pantalla from the size of the primary screen.
  static void Fijar_Escala_Pantalla();
  // Shortcut icons are aligned (General/Alinear_Accesos), set by Cargar_Configuracion.
  static inline bool Alinear_Accesos = true;

  // ---- The contract with other windows.
  bool Actualizar_Accesos_Directos = false;  // the next activations reload the shortcuts
  int Icono_Actual = 0;                      // the shortcut whose pop-up menu opened last
  bool Cargar_Menú_Listados = false;         // the next activations reload the shortcuts
  bool Imagen_Cambiada = false;              // the background picture changed: repaint it
  // Background picture: 1 to 24 one of the library's, 0 or less none.
  qint16 Imagen_Fondo = 0;

  // ---- State of the session, set by its load, activation and commands.
  bool Primera_Activacion = false;
  bool Carga_Terminada = false;
  bool Cerrar_Al_Activar = false;
  bool Base_No_Encontrada = false;
  bool Error_Base = false;
  double Version_Base = 0;
  bool Bases_Sin_Abrir = true;
  bool Backup_Al_Salir = false;
  bool Reiniciar_Al_Salir = false;
  QString Tambo_Mostrado;  // the farm code the last activation showed

  // ---- Desktop state.
  bool Alt_Presionada = false;  // Alt held at the last key press or release
  qint32 Paso_Grilla_X = 650;   // the shortcut grid, in twips
  qint32 Paso_Grilla_Y = 450;

  // ---- Menus and context (frmMenu_menus.cpp, frmMenu_encabezado.cpp).
  // Fits menus, captions and header layout to the farm, the working mode
  // and the country, loads the farm's option flags (opciones_tambo.h) and
  // positions the current animal.
  void Conf_Pantalla();
  // Fills the header from the shared result sets of the context (which it
  // opens again) and arms Timer_Seleccion.
  void Mostrar_Tambo_Actual();
  // Colours of the header, the date label and the shortcut captions for a
  // desktop with or without background picture.
  void Ajustar_Colores_Encabezado();

  // A menu item, separator or sub-menu (its action) by its designed name;
  // nullptr when there is none.
  QAction* Item(const QString& nombre) const;
  // A menu, sub-menu or pop-up menu by its designed name; nullptr when none.
  QMenu* Submenu(const QString& nombre) const;

  // ---- Window events.
  void Form_Resize();
  void Form_Paint();
  void tmrAjustarTamano_Timer();
  void Timer_Seleccion_Timer();
  void Timer1_Timer();
  void tmrIcono_Timer();
  // Whether the background under the entity caption is light (grey level
  // 123 or more), so that the light header captions do not show on it.
  bool Fondo_Claro_Encabezado() const;

  // ---- Reports reached from here (frmMenu_listados.cpp,
  // frmMenu_listados_personales.cpp).
  void Cargar_Menu_Listados_Personales();
  void Generar_Listado_Fijo(QString& clave);
  void Generar_Listado_Personal(qint32 N_Listado);
  // The import of the bull register from Temp/Toro.dbf in the data folder.
  void Abrir_Archivo_Toros(const QString& ruta);

  // ---- Desktop shortcuts (frmMenu_accesos.cpp): icons with a caption on
  // the desktop, each a farm to make current or a menu item to run, kept
  // in the settings section Accesos_Directos (accesos_directos.h).
  // Rebuilds every icon from the store.
  void Cargar_Accesos_Directos();
  // Loads the shortcut of `destino` into the icon of that index (made when
  // missing); whether it took the icon. A target that does not exist hides
  // its icons; a value that cannot be read stays stored and takes no icon.
  bool Cargar_Acceso_Directo(const QString& destino, int indice);
  // The caption of that index centred under its picture.
  void Ubicar_Etiqueta_Icono(int indice);
  // Whether the farm of a farm target exists, or the menus show the items
  // of a menu target (disabled ones too).
  bool Validar_Acceso_Directo(const QString& destino);
  // Opens the shortcut of that index: makes its farm current and activates
  // the window, or runs its menu item (pops its submenu up).
  void Abrir_Acceso_Directo(int indice);
  // The target kept by the icon of that index.
  QString Destino_Icono(int indice) const;
  // Mouse events of the icons and their captions (x, y in twips inside the
  // control) and of the desktop.
  void Icono_MouseDown(int indice, Qt::MouseButton boton, double x, double y);
  void Icono_MouseMove(int indice, Qt::MouseButtons botones, double x, double y);
  void Icono_MouseUp(int indice);
  void Contenedor_MouseDown(Qt::MouseButton boton, double x, double y);
  // Where the next new shortcut goes, in twips.
  qint32 Nuevo_X = 0;
  qint32 Nuevo_Y = 0;

  // ---- Desktop panels (frmMenu_paneles.cpp). The start-up guide shows the
  // first registration still missing; the backup reminder then shows when
  // a backup is due, never while the guide shows, and enables the Backup
  // command only while the guide is hidden.
  void Mostrar_Guia_Inicial();
  void Verificar_Aviso_Backup();
  // "Más información": the explanation of the step on display.
  void lblComoGuia_Click();

  // ---- Opening a window from a command (frmMenu_comandos.cpp). The
  // variants combine.
  enum Variante_Modal : int {
    kModal = 0,
    kModal_Se_Descarga = 1,       // (a) the window unloads itself: it is not unloaded again
    kModal_Puntero_Pantalla = 2,  // (b) the hourglass over the whole program, not the main window's
    kModal_Deshabilitar = 4,      // (c) the main window disabled while the window shows
    kModal_Sin_Puntero = 8,       // (d) no hourglass at all
  };
  // Shows `ventana` modally the way the commands open their windows: the
  // main window's pointer becomes the hourglass, the window shows, and once
  // it is hidden or closed it is unloaded (closed) and the pointer returns
  // to the default. The caller creates the window (a top-level window, not
  // a child of this one), reads its public members after the call and then
  // releases it.
  void Abrir_Modal(QWidget& ventana, int variantes = kModal);

  // ---- Menu commands, one routine per item (frmMenu_comandos.cpp,
  // frmMenu_menus.cpp).
  void Preferencias_Click();
  void Configuracion_Click();
  void Acceso_Directo1_Click();
  void Backup_Click();
  void mnuExportarDatos_Click();
  void Cerrar_Windows_Click();
  void Salir_Click();
  void Entidades_Click();
  void Productores_Click();
  void Tambos_Click();
  void Personal_Click();
  void Tablas_Click();
  void Registrar_Control_Click();
  void Controles_Gral_Click();
  void Cargar_Eventos_Click();
  void Animales_Gral_Click();
  void mnuFichasAnimales_Click();
  void Loteo_Click();
  void Stock_Semen_Click();
  void Consultar_Padron_Toros_Click();
  void Actualizar_Padron_Toros_Click();
  void mnuActualizaciones_Toros_Servicio_Natural_Click();
  void mnuListadoPersonal_Click(int Index);
  void mnuDisenoListados_Click();
  void PaginaEnInternet_Click();
  void AcercaDelPrograma_Click();
  void Acceso_Directo_Click();
  void Menu_Ayuda_Click();
  void Icono_Abrir_Click();
  void Icono_Cambiar_Etiqueta_Click();
  void Icono_Eliminar_Click();
  void Icono_Propiedades_Click();
  void cmdSeleccionar_Click();

  // ---- Controls.
  Superficie_Escritorio* Contenedor;
  QTimer* tmrAjustarTamano;
  QTimer* Timer_Seleccion;
  // Timer_Seleccion_Timer is running, and it was asked to run again
  // meanwhile (an activation while it waited on the server).
  bool Seleccion_En_Curso_ = false;
  bool Seleccion_Pendiente_ = false;
  // Timer_Seleccion was armed by work the user did not start (an
  // activation that reads again what others changed): its tick is such
  // work too (dao::UnaskedWork).
  bool Seleccion_Sin_Pedir_ = false;
  QTimer* Timer1;
  QTimer* tmrIcono;
  // Header (children of Contenedor).
  QLabel* lblEntidad;
  QLabel* lblProductor;
  QLabel* lblEstablecimiento;
  QLabel* lblLabel_Tambo;
  QLabel* lblEntidad2;
  QLabel* lblProductor2;
  QLabel* lblEstablecimiento2;
  QLabel* lblLabel_Tambo2;
  Corvanelo::KVlabel* lblNombre_Entidad;
  Corvanelo::KVlabel* lblN_Entidad;
  Corvanelo::KVlabel* lblNombre_Productor;
  Corvanelo::KVlabel* lblN_Productor;
  Corvanelo::KVlabel* lblNombre_Est;
  Corvanelo::KVlabel* lblN_Tambo;
  QLabel* lblNo_Oficial;
  QLabel* lblAux;
  Corvanelo::CommandButton* cmdSeleccionar;
  QLabel* Label_Fecha;
  QLabel* lblVersionPrograma;
  // Start-up guide and backup-reminder panels, with the label array lbl.
  QWidget* picGuia;
  QLabel* lblTextoGuia;
  QLabel* lblComoGuia;
  QWidget* picAvisoBackup;
  QLabel* lblUltimoBackup;
  QLabel* lblDetallesAvisoBackup;
  QHash<int, QLabel*> lbl;
  // Desktop shortcuts: the icons and their captions (pictures:
  // iconos_accesos.h).
  QVector<QLabel*> Icono;
  QVector<QLabel*> lblIcono;
  Corvanelo::CommonDialogEx* Caja_Dialogo;
  // The user-defined reports of the Personales menu, one item per report,
  // whose Tag (the item's data(), a text) is the report's number; element 0
  // is made with the menus, the others by Cargar_Menu_Listados_Personales.
  QVector<QAction*> mnuListadoPersonal;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* event) override;

 private:
  void Crear_Controles();
  void Crear_Menus();
  // Places the date label at the bottom right and the version before it.
  void Ubicar_Fecha_Version();
  // Hides or shows the four light header captions.
  void Mostrar_Titulos_Encabezado(bool visibles);
  // Paints the background picture, cover-fit; false when the library has
  // no such picture.
  bool Pintar_Imagen_Fondo();
  // One header row: the boxes' colour, caption texts and widths.
  void Llenar_Fila(Corvanelo::KVlabel* nombre, Corvanelo::KVlabel* numero, const QString& textoNombre,
                   const QString& textoNumero, controls::OleColor color);
  // The width of a text as lblAux measures it, in twips.
  double Ancho_Texto(const QString& texto);
  // Shortens `nombre` until `cabe` holds or the name is empty.
  void Acortar_Nombre(Corvanelo::KVlabel* caja, const QString& nombre, const std::function<void()>& ubicar,
                      const std::function<bool()>& cabe);
  void Conf_Pantalla_Reglas();
  void Mostrar(const char* nombre, bool visible);
  void Habilitar(const char* nombre, bool habilitado);
  // Makes "Más información" a link that answers its click.
  void Conectar_Paneles();
  // Stacks the panel's shown labels, each as high as its text needs, and
  // fits the panel's height to them, its bottom staying where it was.
  void Ajustar_Panel(QWidget* panel, std::initializer_list<QLabel*> etiquetas);

  // The mouse events of the shortcuts and the desktop; true when taken.
  bool Evento_Accesos(QObject* objeto, QEvent* event);
  // Makes the icon and caption elements up to that index.
  void Crear_Elementos_Icono(int indice);
  // Icon and caption of an element of either array; -1 for other objects.
  int Indice_Icono(const QObject* objeto) const;
  // Where the press began inside the pressed control, in twips.
  qint32 Desplazamiento_X = 0;
  qint32 Desplazamiento_Y = 0;

  // The explanation of the guide's step last shown.
  QString Texto_Mas_Informacion;

  QHash<QString, QAction*> items_;
  QHash<QString, QMenu*> menus_;

  // Minimum-size timer: phase ("" or "1"), dimensions found too small and
  // the place recorded.
  QString tmrAjustarTamanoTag_;
  bool anchoChico_ = false;
  bool altoChico_ = false;
  double anchoGuardado_ = 0, altoGuardado_ = 0, arribaGuardado_ = 0, izquierdaGuardada_ = 0;

  // Activations: whether another window of the program was active since the
  // last one, whether one is running, and the unload already done.
  bool otraVentanaActiva_ = false;
  bool activando_ = false;
  bool descargado_ = false;
  // Repeated completions while the animal list is not built yet.
  int esperasListado_ = 0;
  // The date and version labels have been placed by a layout pass.
  bool fechaUbicada_ = false;
};

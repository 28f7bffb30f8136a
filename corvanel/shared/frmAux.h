#pragma once
// The helper window, never shown, one for the whole program, made on first
// use: it carries the grids' shared pop-up menu and its commands (print,
// search, copy, save as a spreadsheet file), the save dialog and the
// measuring picture of the export, the hand pointer picture of the list
// windows, the print scale the report viewer hands to the next grid print,
// and the schema-updater control.
//
// The commands work on the window given, or on the application's active
// window, and tell the windows apart by their names (Ventanas_Grilla).

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class DBUpdater;
class Fuente;
class QAction;
class QLabel;
class QMenu;

namespace Corvanelo {
class CommonDialogEx;
}
namespace controls {
class FlexGrid;
}

class frmAux : public QWidget {
  Q_OBJECT

 public:
  // The one instance, made and loaded on first use.
  static frmAux& Instancia();
  // Unloads the instance; the next use makes a fresh one.
  static void Descargar();
  // Whether an instance is loaded now.
  static bool Cargado();

  Corvanelo::CommonDialogEx* caja = nullptr;
  QLabel* Aux_Picture = nullptr;
  QLabel* PicMano = nullptr;
  // The print scale of the next grid print; 0 for none.
  float EscalaImpresión = 0;
  // The schema-updater control (Language 0), made on first use.
  DBUpdater& DBUpdater1();

  // The pop-up menu and its elements.
  QMenu* Menu = nullptr;
  std::vector<QAction*> Item_Menu;  // one per listed button, rebuilt per pop-up
  QAction* G1 = nullptr;
  QAction* Imprimir = nullptr;
  QAction* Buscar = nullptr;
  QAction* mnuCopiar = nullptr;
  QAction* mnuExportar = nullptr;

  // Rebuilds the menu for `ventana`: an entry for each captioned button
  // (Corvanelo::CommandButton, or a check box whose "Style" is 1) in child
  // order, of the container named `contenedor` when one is given, then the
  // commands.
  void Llenar_Menu(QWidget* ventana, const QString& contenedor = {});

  // The commands, on `ventana` (the active window when none is given).
  void Imprimir_Click(QWidget* ventana = nullptr);
  void Buscar_Click(QWidget* ventana = nullptr);
  bool Busqueda(QWidget* ventana = nullptr);
  void mnuCopiar_Click(QWidget* ventana = nullptr);
  void mnuExportar_Click(QWidget* ventana = nullptr);

  // The width of "Texto Prueba" in a font, in twips (Aux_Picture).
  float Medir_Texto_Prueba(const Fuente& fuente);
  // The width of a text in the window's own font, in twips.
  float TextWidth(const QString& texto) const;

  // The hand pointer picture.
  static QPixmap Dibujo_Mano();

 private:
  frmAux();
  ~frmAux() override;
  void Form_Load();
  QWidget* Ventana(QWidget* ventana) const;
  // The same, unless it holds a list view: then the user is told that its
  // list is not searched, copied or saved, and none is given.
  QWidget* Ventana_Con_Grilla(QWidget* ventana) const;
  bool Buscar_En_Fila(int fila, const QString& texto, bool desde_inicio);
  int Indice_Celda(int fila, int columna) const;

  std::unique_ptr<DBUpdater> dbUpdater_;
  QPointer<QWidget> ventanaMenu_;
  controls::FlexGrid* Grilla_Busqueda = nullptr;
  QString Ultimo_Texto_Buscado;
  QString Ultima_Grilla_Buscada;
};

namespace Funciones {

// Fills the grids' pop-up menu from `ventana` and pops it up at the mouse
// pointer; with `contenedor`, only the buttons in the container of that
// name are listed.
void Mostrar_Menu_Grilla(QWidget* ventana, const QString& contenedor = {});

}  // namespace Funciones

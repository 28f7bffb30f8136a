// The commands of the grids' pop-up menu: print, search, copy to the
// clipboard and save as a spreadsheet file.

#include <QMenu>

#include "common/controls/flex_grid.h"
#include "common/controls/grid_helpers.h"
#include "common/platform/dialogs.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/shared/CImpresionGrilla.h"
#include "corvanel/shared/Impresion.h"
#include "corvanel/shared/exportar_grilla.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/shared/ventanas_grilla.h"

using controls::FlexGrid;
using Ventanas_Grilla::Comando;

QWidget* frmAux::Ventana_Con_Grilla(QWidget* ventana) const {
  QWidget* w = Ventana(ventana);
  if (w && Ventanas_Grilla::Hay_Lista(*w)) {
    vb::MsgBox(QStringLiteral("Todavía no hecho"), vb::vbOKOnly);
    return nullptr;
  }
  return w;
}

void frmAux::Imprimir_Click(QWidget* ventana) {
  QWidget* w = Ventana(ventana);
  if (!w) return;
  // Lists have a print path of their own, which is why this command starts from Ventana and not
  // from Ventana_Con_Grilla.
  if (Ventanas_Grilla::Hay_Lista(*w)) {
    if (auto datos = Ventanas_Grilla::Lista_De(*w)) Impresion::Imprimir_Lista(*datos);
    return;
  }
  CImpresionGrilla trabajo;
  if (!Ventanas_Grilla::Preparar_Impresion(*w, trabajo)) return;
  // The scale serves one grid print: it is taken and reset before printing, so the next job starts
  // without it. When Preparar_Impresion returns false, or a list is printed, it stays set.
  const float escala = EscalaImpresión;
  EscalaImpresión = 0;
  if (escala > 0) {
    Impresion::Imprimir_Grilla(trabajo, escala);
  } else {
    Impresion::Imprimir_Grilla(trabajo);
  }
}

void frmAux::Buscar_Click(QWidget* ventana) { Busqueda(ventana); }

// Cells are numbered row by row: with 5 columns, row 2 and column 3 give 13.
int frmAux::Indice_Celda(int fila, int columna) const { return Grilla_Busqueda->Cols() * fila + columna; }

bool frmAux::Busqueda(QWidget* ventana) {
  QWidget* w = Ventana_Con_Grilla(ventana);
  if (!w) return false;
  Grilla_Busqueda = Ventanas_Grilla::Grilla(*w, Comando::Buscar);
  // Clears Grilla_Busqueda on every way out, so the member does not keep pointing at a grid that
  // its window may later destroy.
  struct Soltar {
    FlexGrid*& grilla;
    ~Soltar() { grilla = nullptr; }
  } soltar{Grilla_Busqueda};
  if (!Grilla_Busqueda) return false;
  FlexGrid& g = *Grilla_Busqueda;

  const QString ofrecido = g.objectName() == Ultima_Grilla_Buscada ? Ultimo_Texto_Buscado : QString();
  const QString texto = vb::InputBox(QStringLiteral("Ingrese el texto a buscar"), QStringLiteral("Búsqueda"), ofrecido)
                            .trimmed()
                            .toLower();
  // A blank answer stops here, before the remembered text and grid name are changed.
  if (texto.isEmpty()) return false;
  Ultimo_Texto_Buscado = texto;
  Ultima_Grilla_Buscada = g.objectName();

  const int fila0 = g.Row();
  const int columna0 = g.Col();
  // With 10 rows, 1 fixed and row 6 current, this pass covers rows 6 to 9 and the second covers
  // rows 1 to 6. Row 6 comes twice: first only to the right of the current cell, then from column
  // 0, so the current cell is still found when nothing else matches.
  for (int fila = fila0; fila < g.Rows(); ++fila)
    if (Buscar_En_Fila(fila, texto, false)) return true;
  g.setCol(0);
  for (int fila = g.FixedRows(); fila <= fila0; ++fila)
    if (Buscar_En_Fila(fila, texto, true)) return true;
  g.setCol(columna0);
  vb::MsgBox(QStringLiteral("No se encontró el texto"), vb::vbOKOnly);
  return false;
}

bool frmAux::Buscar_En_Fila(int fila, const QString& texto, bool desde_inicio) {
  FlexGrid& g = *Grilla_Busqueda;
  // Starting one past the current column lets a repeated search move on, since a match becomes the
  // current cell.
  const int primera = !desde_inicio && g.Row() == fila ? g.Col() + 1 : 0;
  for (int columna = primera; columna < g.Cols(); ++columna) {
    if (g.ColWidth(columna) <= 0) continue;
    if (!g.TextArray(Indice_Celda(fila, columna)).toLower().contains(texto)) continue;
    g.setRow(fila);
    g.setCol(columna);
    // A match out of view is brought in with two rows above it: row 40 puts row 38 on top.
    if (fila <= 2) {
      g.setTopRow(g.FixedRows());
    } else if (!g.RowIsVisible(fila)) {
      g.setTopRow(fila - 2);
    }
    return true;
  }
  return false;
}

void frmAux::mnuCopiar_Click(QWidget* ventana) {
  QWidget* w = Ventana_Con_Grilla(ventana);
  if (!w) return;
  if (FlexGrid* g = Ventanas_Grilla::Grilla(*w, Comando::Copiar)) Rutinas::Copiar_Grilla_Portapapeles(*g, false);
}

void frmAux::mnuExportar_Click(QWidget* ventana) {
  QWidget* w = Ventana_Con_Grilla(ventana);
  if (!w) return;
  auto exportacion = Ventanas_Grilla::Exportacion_De(*w);
  if (!exportacion) return;
  QString ruta;
  {
    // The window's grid handlers stand still while the export reads the grid.
    struct Bandera {
      QWidget* ventana;
      bool activa;
      // The property is cleared when the block ends, even by an exception, and so before the
      // question below is shown.
      Bandera(QWidget* v, bool a) : ventana(v), activa(a) {
        if (activa) ventana->setProperty("uExportandoGrilla", true);
      }
      ~Bandera() {
        if (activa) ventana->setProperty("uExportandoGrilla", false);
      }
    } bandera(w, exportacion->bandera);
    ruta = Funciones::Exportar_Grilla_Excel(*exportacion->grilla, &exportacion->titulo);
  }
  // An empty path means the user cancelled or has already been told of the failure.
  if (ruta.isEmpty() || !Hay_Excel) return;
  if (vb::MsgBox(QStringLiteral("¿Desea abrir ahora con Excel el archivo guardado?"), vb::vbYesNo + vb::vbQuestion) ==
      vb::vbYes)
    platform::OpenDocument(ruta);
}

// The line slots of the production entry window, the current cell and its
// movement by mouse and keys, and the RP and value boxes' own handlers.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/stored_text.h"
#include "common/platform/units.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"

using Medidas_Twips::Height;
using Medidas_Twips::Left;
using Medidas_Twips::Top;
using Medidas_Twips::Width;

namespace {

// The movement code works with these codes instead of Qt's key values. Codigo_Tecla gives 0 for a
// key that moves nothing, and Procesar_Tecla_Celda sets its key to 0 once it is used up, so no
// constant here may be 0.
constexpr int kEnter = 13;
constexpr int kPgUp = 33;
constexpr int kPgDn = 34;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr double kAlto_Linea = 315;
constexpr double kPaso_Linea = kAlto_Linea - 50;

int Codigo_Tecla(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_PageUp: return kPgUp;
    case Qt::Key_PageDown: return kPgDn;
    case Qt::Key_Left: return kLeft;
    case Qt::Key_Up: return kUp;
    case Qt::Key_Right: return kRight;
    case Qt::Key_Down: return kDown;
    default: return 0;
  }
}

}  // namespace

// Returns slot i, building it first if it does not exist yet. A new slot goes to the end of
// Lineas, so slots must be asked for in rising order: with 3 slots, asking for 5 would put it at
// position 3 while its handlers use 5. Slot 0 must exist before the others, which copy its
// measures. The reference holds until the next slot is built, since push_back can move the
// vector's contents.
frmCarga_Produccion::Linea_Pantalla& frmCarga_Produccion::Crear_Linea(int i) {
  if (static_cast<int>(Lineas.size()) > i) return Lineas[static_cast<size_t>(i)];
  Linea_Pantalla l;
  l.Linea = Medidas_Twips::Control<QWidget>(Contenedor_Animales, QStringLiteral("Linea"), 0, i * kPaso_Linea,
                                            i == 0 ? 8000 : Width(Lineas[0].Linea), kAlto_Linea);
  l.Linea->setProperty("Index", i);
  l.txtRP = Medidas_Twips::Control<QLineEdit>(l.Linea, QStringLiteral("txtRP"), 120, 15, 500, 285);
  l.txtRP->setProperty("Index", i * 20);
  l.txtRP->setMaxLength(5);
  l.txtRP->setContextMenuPolicy(Qt::NoContextMenu);
  l.txtRP->installEventFilter(this);
  // A slot is not tied to one row of the sheet: the row is worked out when the text changes, from
  // the first visible row. Llenando stops the write while the program itself fills the box, but
  // the font is adjusted in both cases.
  connect(l.txtRP, &QLineEdit::textChanged, this, [this, i](const QString& texto) {
    QLineEdit* rp = Lineas[static_cast<size_t>(i)].txtRP;
    if (!Llenando) {
      const int fila = Primera_Fila_Visible + i;
      if (fila < Hoja.Cantidad_Filas()) Hoja.Fijar_Celda(0, fila, texto);
    }
    Fijar_Largo_RP(rp);
  });
  for (int j = 0; j < 15; ++j) {
    QLineEdit* caja = Medidas_Twips::Control<QLineEdit>(l.Linea, QStringLiteral("txtIng"), 630 + j * 480, 15, 500, 285);
    caja->setProperty("Index", i * 20 + j);
    caja->setContextMenuPolicy(Qt::NoContextMenu);
    caja->installEventFilter(this);
    // Slot 0 is the pattern for the place, length and colours of the value boxes, so a line built
    // later matches what has been set on it.
    if (i > 0) {
      const QLineEdit* modelo = Lineas[0].txtIng[j];
      caja->setGeometry(modelo->geometry());
      caja->setMaxLength(modelo->maxLength());
      caja->setPalette(modelo->palette());
    }
    // Value column j is column j + 1 of the sheet, because column 0 holds the RP.
    connect(caja, &QLineEdit::textChanged, this, [this, i, j](const QString& texto) {
      if (Llenando) return;
      const int fila = Primera_Fila_Visible + i;
      if (fila < Hoja.Cantidad_Filas()) Hoja.Fijar_Celda(j + 1, fila, texto);
    });
    l.txtIng[j] = caja;
  }
  l.cmdCargar_Eventos = Medidas_Twips::Boton(l.Linea, QStringLiteral("cmdCargar_Eventos"), QString(),
                                             i == 0 ? 7500 : Left(Lineas[0].cmdCargar_Eventos), 15, 300, 285);
  l.cmdCargar_Eventos->setProperty("Index", i * 20);
  l.cmdCargar_Eventos->setToolTipText(QStringLiteral("Cargar eventos"));
  l.cmdCargar_Eventos->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  // A click must not take the focus from the current cell's box, or the focus handlers would run
  // and treat the cell as left.
  l.cmdCargar_Eventos->setFocusPolicy(Qt::NoFocus);
  connect(l.cmdCargar_Eventos, &Corvanelo::CommandButton::Click, this, [this, i] { cmdCargar_Eventos_Click(i); });
  Lineas.push_back(l);
  return Lineas.back();
}

// The box takes 5 characters at most. Up to 4 are shown in the 8 point font; the fifth changes the
// box to the smaller one.
void frmCarga_Produccion::Fijar_Largo_RP(QLineEdit* rp) {
  QFont f = rp->text().size() <= 4 ? QFont(QStringLiteral("Ms Sans Serif"), 8) : QFont(QStringLiteral("Small Fonts"), 7);
  rp->setFont(f);
}

void frmCarga_Produccion::Armar_Lineas() {
  Contenedor_Animales->hide();
  Cantidad_Columnas = 15;
  const double interior = platform::PixelsToTwipsY(height());
  // This is the index of the last line, not the number of lines. With 8000 twips inside, the frame
  // at 1000 and the lower panel 700 high, (8000 - 1000 - 700 - 560) / 265 = 21.66 rounds to 22,
  // which gives 23 lines, 0 to 22.
  Ultima_Linea = static_cast<int>(vb::RoundHalfEven((interior - Top(Frame_Animales) - Height(picAbajo) - 560) / kPaso_Linea));
  if (Ultima_Linea < 0) Ultima_Linea = 0;
  Medidas_Twips::setHeight(Frame_Animales, kPaso_Linea * Ultima_Linea + 455);
  Medidas_Twips::setHeight(Contenedor_Animales, Height(Frame_Animales) - 90);
  Medidas_Twips::setHeight(Scroll, Height(Contenedor_Animales) - 90);
  Medidas_Twips::setTop(picAbajo, std::max(Top(Frame_Animales) + Height(Frame_Animales), interior - Height(picAbajo)));
  // Clearing a box raises textChanged, whose handler would otherwise write the empty text over the
  // row the slot stands for.
  Llenando = true;
  for (int i = 1; i <= Ultima_Linea; ++i) {
    Linea_Pantalla& l = Crear_Linea(i);
    l.txtRP->clear();
    for (int j = 0; j < 15; ++j) {
      const QLineEdit* modelo = Lineas[0].txtIng[j];
      l.txtIng[j]->clear();
      l.txtIng[j]->setGeometry(modelo->geometry());
      l.txtIng[j]->setMaxLength(modelo->maxLength());
      l.txtIng[j]->setPalette(modelo->palette());
    }
    l.cmdCargar_Eventos->move(Lineas[0].cmdCargar_Eventos->pos());
    l.Linea->resize(Lineas[0].Linea->width(), l.Linea->height());
    Medidas_Twips::setTop(l.Linea, Top(Lineas[static_cast<size_t>(i - 1)].Linea) + kPaso_Linea);
    l.Linea->show();
  }
  // This pass covers slots beyond Ultima_Linea too. They are hidden and kept, not destroyed, so a
  // taller window can use them again.
  for (int i = 0; i < static_cast<int>(Lineas.size()); ++i) {
    for (int j = 0; j < 15; ++j) Lineas[static_cast<size_t>(i)].txtIng[j]->setVisible(Columna_Visible[j]);
    if (i > Ultima_Linea) Lineas[static_cast<size_t>(i)].Linea->hide();
  }
  Llenando = false;
  // The scroll value is the first visible row, so its maximum is the row at which the last one
  // reaches the bottom line. With 30 rows and Ultima_Linea 22 it is 30 - 22 - 1 = 7, showing rows
  // 7 to 29.
  Scroll->setMaximum(std::max(0, Hoja.Cantidad_Filas() - Ultima_Linea - 1));
  Scroll->setVisible(Ultima_Linea + 1 < Hoja.Cantidad_Filas());
  Contenedor_Animales->show();
}

// Green marks an RP that can still be typed and grey one that is fixed, by the state of the row
// now in the slot. It must be repeated whenever the slot shows another row.
void frmCarga_Produccion::Pintar_RP(int linea) {
  static const QString kAbierto = QStringLiteral("background: rgb(224,254,224)");
  static const QString kFijo = QStringLiteral("background: rgb(232,232,232)");
  const int r = Primera_Fila_Visible + linea;
  if (r < Hoja.Cantidad_Filas()) Lineas[static_cast<size_t>(linea)].txtRP->setStyleSheet(Hoja.RP_Abierto(r) ? kAbierto : kFijo);
}

// Copies the sheet into the visible slots, starting at Primera_Fila_Visible. Llenando stays set
// throughout, so the texts are not written back to the sheet and the change of the scroll value
// makes Scroll_Change return at once.
void frmCarga_Produccion::Mostrar_Filas() {
  Llenando = true;
  for (int i = 0; i <= Ultima_Linea && i < static_cast<int>(Lineas.size()); ++i) {
    Linea_Pantalla& l = Lineas[static_cast<size_t>(i)];
    const int r = Primera_Fila_Visible + i;
    // Lines past the sheet's last row stay hidden: no box may show a row
    // the sheet does not have.
    l.Linea->setVisible(r < Hoja.Cantidad_Filas());
    if (r >= Hoja.Cantidad_Filas()) continue;
    for (int j = 0; j < 15; ++j) l.txtIng[j]->setText(Hoja.Celda(j + 1, r));
    controls::SetStoredText(l.txtRP, Hoja.Celda(0, r));
    Pintar_RP(i);
  }
  Scroll->setValue(Primera_Fila_Visible);
  Llenando = false;
}

// Reaching the last row adds an empty one below it, so there is a row to go on to;
// Saltando_Al_Final suppresses this for the jump to the end. The view then moves by as little as
// it can: with Ultima_Linea 22 and row 0 on top, row 23 puts row 1 on top.
void frmCarga_Produccion::Asegurar_Fila_Visible() {
  if (Fila_Actual == Hoja.Cantidad_Filas() - 1 && !Saltando_Al_Final) {
    Hoja.Agregar_Fila();
    Llenando = true;
    Scroll->setMaximum(std::max(0, Hoja.Cantidad_Filas() - Ultima_Linea - 1));
    Llenando = false;
    Scroll->setVisible(Ultima_Linea + 1 < Hoja.Cantidad_Filas());
    // If the new row falls inside the visible lines, its slot is still hidden and has to be filled
    // and shown.
    if (Hoja.Cantidad_Filas() - 1 <= Primera_Fila_Visible + Ultima_Linea) Mostrar_Filas();
  }
  if (Fila_Actual < Primera_Fila_Visible) {
    Primera_Fila_Visible = Fila_Actual;
    Mostrar_Filas();
  }
  if (Fila_Actual > Primera_Fila_Visible + Ultima_Linea) {
    Primera_Fila_Visible = Fila_Actual - Ultima_Linea;
    Mostrar_Filas();
  }
}

// Applies the pending move in Direccion_Movimiento (1 forward, -1 back, 0 none), skips hidden
// columns, brings the row into view and focuses the box. Columna_Actual is -1 for the RP and 0 to
// 14 for the values. The direction is cleared at the end, so a later call without a new one just
// focuses the current cell.
void frmCarga_Produccion::Enfocar_Celda() {
  if (Lineas.empty() || Hoja.Cantidad_Filas() == 0) return;
  if (Columna_Actual == -1 && !Hoja.RP_Abierto(Fila_Actual)) Columna_Actual = 0;
  auto adelante = [this] {
    if (Columna_Actual != Ultima_Columna && Columna_Actual < 14) {
      ++Columna_Actual;
    } else if (Fila_Actual < Hoja.Cantidad_Filas() - 1) {
      // Grabar_Fila stores the row in Fila_Actual, so it has to run before the row number changes.
      Grabar_Fila();
      ++Fila_Actual;
      Columna_Actual = Hoja.RP_Abierto(Fila_Actual) ? -1 : 0;
    }
    Asegurar_Fila_Visible();
  };
  auto atras = [this] {
    const bool rp_abierto = Columna_Actual == -1 && Hoja.RP_Abierto(Fila_Actual);
    // One step left is possible from any value column but 0, and from column 0 too if the row's RP
    // is open, which leads to -1. From the row's leftmost open cell, the move goes to column 14 of
    // the row above.
    if (!rp_abierto && (Hoja.RP_Abierto(Fila_Actual) || Columna_Actual != 0)) {
      --Columna_Actual;
    } else if (Fila_Actual > 0) {
      Columna_Actual = 14;
      Grabar_Fila();
      --Fila_Actual;
    }
    Asegurar_Fila_Visible();
  };
  if (Direccion_Movimiento == 1) {
    adelante();
    // A move may land on a hidden column, so it continues until it meets a visible one. Column -1
    // ends the search and must not be used as an index. The limit of 32 steps, more than two rows
    // of 15 columns, ends the loop when no column is visible.
    for (int vueltas = 0; Columna_Actual >= 0 && !Columna_Visible[static_cast<size_t>(Columna_Actual)] && vueltas < 32;
         ++vueltas) {
      if (Columna_Actual == 14) {
        if (Fila_Actual >= Hoja.Cantidad_Filas() - 1) break;
        Grabar_Fila();
        ++Fila_Actual;
        Columna_Actual = Hoja.RP_Abierto(Fila_Actual) ? -1 : 0;
        Asegurar_Fila_Visible();
      } else {
        ++Columna_Actual;
      }
    }
  } else if (Direccion_Movimiento == -1) {
    atras();
    for (int vueltas = 0; Columna_Actual >= 0 && !Columna_Visible[static_cast<size_t>(Columna_Actual)] && vueltas < 32;
         ++vueltas)
      atras();
  }
  // The vertical keys change Fila_Actual without going through the two step functions, so their
  // new row is brought into view here.
  if (Fila_Actual < Primera_Fila_Visible || Fila_Actual > Primera_Fila_Visible + Ultima_Linea) Asegurar_Fila_Visible();
  const int linea = Fila_Actual - Primera_Fila_Visible;
  if (linea >= 0 && linea < static_cast<int>(Lineas.size())) {
    Linea_Pantalla& l = Lineas[static_cast<size_t>(linea)];
    QLineEdit* caja = Columna_Actual == -1 ? l.txtRP : l.txtIng[static_cast<size_t>(std::max(Columna_Actual, 0))];
    caja->setFocus();
    // The second counted focus move starts Timer_Demora. While it is active, Procesar_Tecla_Celda
    // drops the up, down and page keys.
    if (++Movimientos_Foco == 2) Timer_Demora->start();
  }
  Direccion_Movimiento = 0;
}

// Moves the current cell for a key given as one of the codes above, and sets tecla to 0 when the
// box must not handle it too. Left and right leave the box just at the ends of its text; elsewhere
// they keep their code and move the cursor inside it. Enter counts as right.
void frmCarga_Produccion::Procesar_Tecla_Celda(int& tecla, int posicion, const QString& texto) {
  if (tecla == kEnter) tecla = kRight;
  if (Timer_Demora->isActive() && (tecla == kDown || tecla == kUp || tecla == kPgUp || tecla == kPgDn)) {
    tecla = 0;
    return;
  }
  switch (tecla) {
    case kRight:
      if (posicion == texto.size()) {
        Direccion_Movimiento = 1;
        Enfocar_Celda();
        tecla = 0;
      }
      break;
    case kLeft:
      if (posicion == 0) {
        Direccion_Movimiento = -1;
        Enfocar_Celda();
        tecla = 0;
      }
      break;
    case kDown: {
      // On the last row this adds the next one first, so that down has somewhere to go. A row that
      // cannot be stored then keeps the current cell where it is.
      if (Fila_Actual == Hoja.Cantidad_Filas() - 1) Asegurar_Fila_Visible();
      if (!Grabar_Fila()) {
        tecla = 0;
        return;
      }
      const int linea = Fila_Actual - Primera_Fila_Visible;
      const bool desde_rp = Columna_Actual == -1;
      if (Fila_Actual < Hoja.Cantidad_Filas() - 1) ++Fila_Actual;
      if (desde_rp) Revisar_RP(linea);
      Enfocar_Celda();
      tecla = 0;
      break;
    }
    case kUp:
      if (Fila_Actual > 0) {
        Grabar_Fila();
        --Fila_Actual;
        Enfocar_Celda();
      }
      tecla = 0;
      break;
    case kPgDn:
      // A jump of 5 stays short of the last row, where a new row would be added. With 30 rows, row
      // 23 goes to 28; from row 24 the key goes to row 29, with Saltando_Al_Final set so that the
      // sheet does not grow.
      if (Fila_Actual < Hoja.Cantidad_Filas() - 6) {
        Grabar_Fila();
        Fila_Actual += 5;
        Enfocar_Celda();
      } else if (Fila_Actual != Hoja.Cantidad_Filas() - 1) {
        Grabar_Fila();
        Fila_Actual = Hoja.Cantidad_Filas() - 1;
        Saltando_Al_Final = true;
        Enfocar_Celda();
        Saltando_Al_Final = false;
      }
      tecla = 0;
      break;
    case kPgUp:
      // Row 6 goes to row 1, while rows 1 to 5 go to row 0, so the index cannot become negative.
      if (Fila_Actual > 5) {
        Grabar_Fila();
        Fila_Actual -= 5;
        Enfocar_Celda();
      } else if (Fila_Actual > 0) {
        Grabar_Fila();
        Fila_Actual = 0;
        Enfocar_Celda();
      }
      tecla = 0;
      break;
    default: break;
  }
}

// Stores the current row and returns false if its RP is refused or the store fails. A row number
// outside the sheet counts as success, as there is nothing to store.
bool frmCarga_Produccion::Grabar_Fila() {
  if (Fila_Actual < 0 || Fila_Actual >= Hoja.Cantidad_Filas()) return true;
  // The row's RP is checked before the row is stored: a refused RP gives
  // one message, its own, and the row stored under its former RP stays.
  const int linea = Fila_Actual - Primera_Fila_Visible;
  if (RP_En_Revision != -1 && RP_En_Revision == linea * 20 && !Revisar_RP(linea)) return false;
  Produccion.Editando = Editando();
  Produccion.Modo_Carga_Cel_Som = Modo_Carga_Cel_Som;
  return Produccion.Grabar_Fila(Fila_Actual);
}

// Checks the RP typed in a line if that line is the one awaiting a check in RP_En_Revision, where
// -1 means none. True means that nothing stands in the way, including when no check was due; false
// means refused, or that a check is already running.
bool frmCarga_Produccion::Revisar_RP(int linea) {
  if (Cargando_Eventos || linea < 0 || linea >= static_cast<int>(Lineas.size())) return true;
  if (RP_En_Revision != linea * 20) return true;
  const int fila = Primera_Fila_Visible + linea;
  if (fila >= Hoja.Cantidad_Filas() || !Hoja.RP_Abierto(fila)) {
    RP_En_Revision = -1;
    return true;
  }
  // The check's own message box takes the focus from the box: that is no
  // second check, and stores nothing meanwhile.
  if (Revisando_RP) return false;
  Fila_Dejada = Fila_Actual;
  QLineEdit* caja = Lineas[static_cast<size_t>(linea)].txtRP;
  Produccion.Editando = Editando();
  Produccion_Control::Revision revision;
  {
    // The flag is lowered when the block ends, even if the check throws. If it stayed up, later
    // checks would all return false.
    const QScopedValueRollback<bool> revisando(Revisando_RP, true);
    revision = Produccion.Revisar_RP(fila, caja->text());
  }
  switch (revision) {
    case Produccion_Control::Revision::Aceptado:
    case Produccion_Control::Revision::Vacio: RP_En_Revision = -1; break;
    // The last stored RP goes back into both the box and the sheet, and the cell becomes current
    // again. RP_En_Revision is left set, so the RP is checked again when the user leaves it.
    case Produccion_Control::Revision::Rechazado: {
      const QString guardado = Hoja.RP_Grabado(fila);
      caja->setText(guardado);
      Hoja.Fijar_Celda(0, fila, guardado);
      Fila_Actual = fila;
      Columna_Actual = -1;
      ++RP_Rechazados;
      caja->setFocus();
      return false;
    }
  }
  return true;
}

// The open RP and the row are dealt with before Primera_Fila_Visible changes, because slots and
// rows are matched through it. Then the current row is pulled into view: with Ultima_Linea 22,
// scrolling to 10 moves the current row from 3 to 10.
void frmCarga_Produccion::Scroll_Change() {
  if (Llenando) return;
  if (Fila_Actual < Hoja.Cantidad_Filas() && Hoja.RP_Abierto(Fila_Actual)) {
    Columna_Actual = -1;
    RP_En_Revision = (Fila_Actual - Primera_Fila_Visible) * 20;
    Revisar_RP(Fila_Actual - Primera_Fila_Visible);
  }
  Grabar_Fila();
  Primera_Fila_Visible = Scroll->value();
  Fila_Actual = std::clamp(Fila_Actual, Primera_Fila_Visible, Primera_Fila_Visible + Ultima_Linea);
  Fila_Actual = std::min(Fila_Actual, Hoja.Cantidad_Filas() - 1);
  Mostrar_Filas();
  Enfocar_Celda();
}

// A check still pending on another line is run first. The row being left is stored while
// Fila_Actual still names it, unless Fila_Dejada shows that the focus stays in the same row.
void frmCarga_Produccion::RP_GotFocus(int linea) {
  if (Cargando_Eventos) return;
  if (RP_En_Revision != -1 && RP_En_Revision != linea * 20) Revisar_RP(RP_En_Revision / 20);
  const int fila = Primera_Fila_Visible + linea;
  if (fila >= Hoja.Cantidad_Filas()) return;
  if (Fila_Dejada != fila) Grabar_Fila();
  Fila_Actual = fila;
  if (Hoja.RP_Abierto(fila)) {
    Columna_Actual = -1;
    RP_En_Revision = linea * 20;
  } else {
    Columna_Actual = 0;
    RP_En_Revision = -1;
    // A fixed RP cannot hold the current cell, so the focus goes on to column 0. The zero timer
    // lets this focus event finish before another box takes the focus.
    QTimer::singleShot(0, this, [this] { Enfocar_Celda(); });
  }
}

void frmCarga_Produccion::Ing_GotFocus(int linea, int columna) {
  if (Cargando_Eventos) return;
  const int fila = Primera_Fila_Visible + linea;
  if (fila >= Hoja.Cantidad_Filas()) return;
  QLineEdit* caja = Lineas[static_cast<size_t>(linea)].txtIng[static_cast<size_t>(columna)];
  // With the cursor at the end of the text, enter or right leaves the box at the first press.
  caja->setCursorPosition(caja->text().size());
  if (fila != Fila_Dejada) Grabar_Fila();
  Fila_Actual = fila;
  Columna_Actual = columna;
}

// Finds the line of a box by comparing pointers. With no match it returns -1 and leaves esRP and
// columna as they were.
int frmCarga_Produccion::Linea_De(const QObject* caja, bool* esRP, int* columna) const {
  for (int i = 0; i < static_cast<int>(Lineas.size()); ++i) {
    const Linea_Pantalla& l = Lineas[static_cast<size_t>(i)];
    if (caja == l.txtRP) {
      *esRP = true;
      *columna = -1;
      return i;
    }
    for (int j = 0; j < 15; ++j)
      if (caja == l.txtIng[static_cast<size_t>(j)]) {
        *esRP = false;
        *columna = j;
        return i;
      }
  }
  return -1;
}

// The typed key `tecla` through the box's filter; false when dropped. The
// filter may change the key (a capital, the decimal separator).
bool frmCarga_Produccion::Filtrar_Tecla(QLineEdit* caja, bool esRP, int& tecla) {
  if (tecla == kEnter) return false;
  qint16 k = static_cast<qint16>(tecla);
  if (esRP) {
    // Backspace (8) and tab (9) are not characters of an RP, so they pass without going through
    // its filter.
    if (tecla == 8 || tecla == 9) return true;
    if (!CL_Funciones::Tecla_RP(k, caja->text(), static_cast<qint16>(caja->cursorPosition()))) return false;
  } else {
    if (!Funciones::Tecla_Numerica(k, caja->text())) return false;
  }
  tecla = k;
  return true;
}

// Pasted text goes in character by character through the same filter as
// typed keys.
void frmCarga_Produccion::Pegar(QLineEdit* caja, bool esRP, const QString& texto) {
  for (const QChar c : texto) {
    int tecla = c.unicode();
    if (tecla < 32 || tecla > 255) continue;
    if (!Filtrar_Tecla(caja, esRP, tecla)) continue;
    // Selected text does not count, because insert replaces it: a full box of 5 with 2 selected
    // counts as 3 and takes the next character.
    if (caja->maxLength() > 0 && caja->text().size() - caja->selectedText().size() >= caja->maxLength()) break;
    caja->insert(QString(QChar(tecla)));
  }
}

bool frmCarga_Produccion::eventFilter(QObject* objeto, QEvent* evento) {
  bool esRP = false;
  int columna = -1;
  const QEvent::Type tipo = evento->type();
  if (tipo != QEvent::KeyPress && tipo != QEvent::FocusIn && tipo != QEvent::FocusOut &&
      tipo != QEvent::MouseButtonRelease)
    return QDialog::eventFilter(objeto, evento);
  const int linea = Linea_De(objeto, &esRP, &columna);
  if (linea < 0) return QDialog::eventFilter(objeto, evento);
  auto* caja = static_cast<QLineEdit*>(objeto);
  switch (tipo) {
    case QEvent::FocusIn:
      if (esRP) {
        RP_GotFocus(linea);
      } else {
        Ing_GotFocus(linea, columna);
      }
      break;
    case QEvent::FocusOut:
      if (esRP) {
        // The check waits until the focus change is complete, since it may show a message or give
        // the focus back to this box.
        QTimer::singleShot(0, this, [this, linea] { Revisar_RP(linea); });
      } else if (!Cargando_Eventos) {
        // Moving between value boxes of one row leaves this equal to the row that gets the focus,
        // and Ing_GotFocus then does not store it.
        Fila_Dejada = Fila_Actual;
      }
      break;
    case QEvent::MouseButtonRelease:
      // The selection's paste of the middle button is left out.
      if (static_cast<QMouseEvent*>(evento)->button() == Qt::MiddleButton) return true;
      break;
    case QEvent::KeyPress: {
      auto* tecla = static_cast<QKeyEvent*>(evento);
      if (tecla->matches(QKeySequence::Paste)) {
        Pegar(caja, esRP, QApplication::clipboard()->text());
        return true;
      }
      if (tecla->key() == Qt::Key_F5 && tecla->modifiers() == Qt::AltModifier) {
        keyPressEvent(tecla);
        return true;
      }
      int codigo = Codigo_Tecla(tecla->key());
      if (codigo != 0) {
        const int anterior = codigo;
        Procesar_Tecla_Celda(codigo, caja->cursorPosition(), caja->text());
        // Enter is swallowed even if the cursor was inside the text and nothing moved. Left and
        // right with a code still set go on to the box, which moves its cursor.
        if (codigo == 0 || anterior == kEnter) return true;
        return false;
      }
      const QString texto = tecla->text();
      if (texto.isEmpty()) return false;
      int k = texto.at(0).unicode();
      if (k == 8 && !esRP) return false;
      if (!Filtrar_Tecla(caja, esRP, k)) return true;
      // When the filter has changed the character, the new one is inserted here and the original
      // key is swallowed; otherwise both would appear.
      if (k != texto.at(0).unicode()) {
        caja->insert(QString(QChar(k)));
        return true;
      }
      return false;
    }
    default: break;
  }
  return QDialog::eventFilter(objeto, evento);
}

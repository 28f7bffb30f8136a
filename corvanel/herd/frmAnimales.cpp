/*
 * Shows the farm's animals in a sortable grid and opens the windows that add, change or delete
 * them and show their events. Form_Activate loads the list through Recargar_Listado, which brings
 * the event cache up to date and then either patches the changed rows (Mostrar_Cambios) or fills
 * the grid anew (Mostrar_Animales). Selecting a row puts Rs_Animales on that animal, and the
 * commands work on that current row. Flags such as Cargando_Listado and Procesando_Seleccion keep
 * grid signals and window activations from starting work in the middle of other work.
 */
#include "corvanel/herd/frmAnimales.h"

#include <QCheckBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <optional>
#include <set>
#include <utility>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/flex_grid.h"
#include "common/controls/grid_helpers.h"
#include "common/controls/grid_medidas.h"
#include "common/controls/medidas_twips.h"
#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/cambios_animales.h"
#include "corvanel/herd/carga_animales.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/filas_animales.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/frmCarga_Animales.h"
#include "corvanel/herd/frmEventos.h"
#include "corvanel/herd/listado_animales.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/lista_registro.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/shared/frmAux.h"

using controls::FlexGrid;
using controls::OleColor;
using namespace filas_animales;
using Registro::Proteger;

namespace {

constexpr OleColor kRojo = 255;
constexpr OleColor kNaranja_Claro = 8438015;  // &H0080C0FF&
constexpr OleColor kAzul_Oscuro = 0x00C00000;
// Clicks within the top 200 twips of the grid sort the list; the hand cursor follows the measured
// header height, Alto_Encabezado, instead.
constexpr int kAlto_Encabezado_Clic = 200;
constexpr int kTecla_Escape = 27, kTecla_Arriba = 38, kTecla_Abajo = 40, kTecla_S = 83;
constexpr int kTecla_F7 = 118, kTecla_F8 = 119, kTecla_Suprimir = 46;
constexpr int kShift_Ctrl = 2, kShift_Alt = 4;

int Tw(int px) { return static_cast<int>(platform::PixelsToTwipsX(px)); }
int Px(int tw) { return platform::TwipsToPixelsX(tw); }

}  // namespace

// Creates every child control before the final fit to the screen, because resizeEvent uses the
// button strip, the close button, the grid and the toolbar without checking that they exist. The
// grid and the toolbar start hidden and appear when the first list is complete.
frmAnimales::frmAnimales(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
  setObjectName(QStringLiteral("frmAnimales"));
  setWindowTitle(QStringLiteral("ANIMALES"));
  setMouseTracking(true);
  Registro::Usar_Letra_Pequena(this);
  resize(Px(9255), platform::TwipsToPixelsY(7620));

  lblTambo = Medidas_Twips::Etiqueta(this, QStringLiteral("lblTambo"), QString(), 360, 60, 100, 300);
  QFont letra(QStringLiteral("MS Sans Serif"));
  letra.setPointSizeF(9.75);
  letra.setBold(true);
  lblTambo->setFont(letra);
  lblTambo->setStyleSheet(QStringLiteral("color: %1").arg(controls::ToQColor(kAzul_Oscuro).name()));

  tbr1 = new QToolBar(this);
  tbr1->setObjectName(QStringLiteral("tbr1"));
  tbr1->setIconSize(QSize(16, 16));
  const QStyle::StandardPixmap iconos[] = {QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView,
                                           QStyle::SP_DialogSaveButton, QStyle::SP_DriveHDIcon};
  const char* ayudas[] = {"Imprimir", "Buscar (F7)", "Copiar listado al portapapeles", "Guardar como archivo de Excel"};
  // Odd positions are buttons and even ones separators, so b / 2 turns 1, 3, 5 and 7 into indexes
  // 0 to 3 of both arrays. Comando_Barra receives the same odd numbers.
  for (int b = 1; b <= 7; ++b) {
    if (b % 2 == 0) {
      tbr1->addSeparator();
      continue;
    }
    QAction* accion = tbr1->addAction(style()->standardIcon(iconos[b / 2]), QString());
    accion->setToolTip(QString::fromUtf8(ayudas[b / 2]));
    connect(accion, &QAction::triggered, this, [this, b] { Comando_Barra(b); });
  }
  Medidas_Twips::Ubicar(tbr1, 5220, 30, 1890, 420);
  tbr1->resize(std::max(tbr1->width(), tbr1->sizeHint().width()), tbr1->height());
  tbr1->setVisible(false);

  Grilla_Animales = new FlexGrid(this);
  Grilla_Animales->setObjectName(QStringLiteral("Grilla_Animales"));
  Grilla_Animales->setToolTip(QStringLiteral("Para Modificar seleccione un animal"));
  Grilla_Animales->setHighLight(FlexGrid::flexHighlightNever);
  Grilla_Animales->setFocusRect(0);
  Grilla_Animales->setMouseTracking(true);
  Grilla_Animales->setScrollBars(FlexGrid::flexScrollBarVertical);
  Grilla_Animales->setMouseIcon(frmAux::Dibujo_Mano());
  Medidas_Twips::Ubicar(Grilla_Animales, 300, 480, 5535, 5025);
  Grilla_Animales->setVisible(false);
  // The grid reports a row change also when code moves the row, as sorting and painting do. The
  // flags let through only the moves that stand for a selection.
  connect(Grilla_Animales, &FlexGrid::RowColChange, this, [this] {
    if (Usando_Menu || Imprimiendo || Procesando_Seleccion || Cargando_Listado || Sobre_Encabezado) return;
    Proteger([this] { Grilla_Animales_Seleccion(); });
  });
  connect(Grilla_Animales, &FlexGrid::MouseMove, this, [this](short, short, float, float y) {
    Sobre_Encabezado = y <= Alto_Encabezado;
    Grilla_Animales->setCursor(Sobre_Encabezado ? QCursor(frmAux::Dibujo_Mano()) : QCursor(Qt::ArrowCursor));
  });
  // Usando_Menu stays set while the menu is open, so row changes made by its commands do not
  // select an animal. Other buttons sort when pressed on the header.
  connect(Grilla_Animales, &FlexGrid::MouseDown, this, [this](short boton, short, float x, float y) {
    if (boton == 2) {
      Sobre_Encabezado = false;
      Usando_Menu = true;
      Proteger([this] { Funciones::Mostrar_Menu_Grilla(this); });
      Usando_Menu = false;
    } else if (y <= kAlto_Encabezado_Clic) {
      Proteger([this, x] { Ordenar_Por_Encabezado(x); });
    }
  });

  Barra_Estado = new QStatusBar(this);
  Barra_Estado->setObjectName(QStringLiteral("Barra_Estado"));
  Barra_Estado->setSizeGripEnabled(false);
  Barra_Estado->setVisible(false);
  Mostrar_Descartados = new QCheckBox(QStringLiteral("Mostrar vendidas y muertas"), this);
  Mostrar_Descartados->setObjectName(QStringLiteral("Mostrar_Descartados"));
  connect(Mostrar_Descartados, &QCheckBox::clicked, this, [this] { Proteger([this] { Mostrar_Descartados_Click(); }); });

  picButtons = new QWidget(this);
  picButtons->setObjectName(QStringLiteral("picButtons"));
  // Each button runs its member function through Proteger, as the other handlers here do, so a new
  // command added this way gets the same error handling.
  const auto boton = [this](const char* nombre, const char* texto, int left, void (frmAnimales::*accion)()) {
    Corvanelo::CommandButton* b =
        Medidas_Twips::Boton(picButtons, QString::fromLatin1(nombre), QString::fromUtf8(texto), left, 120, 1335, 350);
    connect(b, &Corvanelo::CommandButton::Click, this, [this, accion] { Proteger([this, accion] { (this->*accion)(); }); });
    return b;
  };
  cmdModificar = boton("cmdModificar", "Modificar &Datos", 240, &frmAnimales::cmdModificar_Click);
  cmdAltas = boton("cmdAltas", "A&ltas", 1710, &frmAnimales::cmdAltas_Click);
  cmdEventos = boton("cmdEventos", "E&ventos", 3180, &frmAnimales::cmdEventos_Click);
  cmdEliminar = boton("cmdEliminar", "&Eliminar", 4650, &frmAnimales::cmdEliminar_Click);
  cmdFicha = boton("cmdFicha", "&Ver ficha", 6150, &frmAnimales::cmdFicha_Click);
  cmdModificar->setEnabled(false);
  cmdCerrar = Medidas_Twips::Boton(picButtons, QStringLiteral("cmdCerrar"), QString(), 8040, 0, 975, 465);
  cmdCerrar->setStyle(1);
  cmdCerrar->setPicture(Registro::Imagen_Cerrar());
  cmdCerrar->setToolTipText(QStringLiteral("Salir de 'Animales'"));
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, [this] { reject(); });

  // Load: the farm line once the window has its size.
  Rutinas::Ajustar_Formulario_Pantalla(this, true);
  Armar_Linea_Tambo();
}

frmAnimales::~frmAnimales() = default;

// ---- Farm line and layout.

void frmAnimales::Armar_Linea_Tambo() {
  const QString nombre = CL_Rutinas::Campo_Texto(Rs_Tambos.Value(QStringLiteral("Nombre_Est")));
  const QString numeros =
      vb::Format(QVariant(CL_Rutinas::Campo_Long(Rs_Entidades.Value(QStringLiteral("N_Entidad")))), Formato_Entidad) +
      QStringLiteral(" - ") +
      vb::Format(QVariant(CL_Rutinas::Campo_Long(Rs_Productores.Value(QStringLiteral("N_Productor")))), Formato_Productor) +
      QStringLiteral(" - ") +
      vb::Format(QVariant(CL_Rutinas::Campo_Long(Rs_Tambos.Value(QStringLiteral("N_Tambo")))), Formato_Tambo);
  // The toolbar stands beside the heading, never over it.
  carga_animales::Mostrar_Encabezado(*lblTambo, MLenguaje::Lugar_Tambo(), nombre, numeros,
                                     Px(200) + tbr1->width() + Px(150));
}

// The width is the sum of the columns plus 120, capped at the window less 550. In a window of
// 9255, columns adding up to 8000 give 8120; columns adding up to 9000 would need 9120 and get
// 8705.
void frmAnimales::Ancho_Grilla() {
  int s = 120;
  for (int c = 0; c < Grilla_Animales->Cols(); ++c) s += Grilla_Animales->ColWidth(c);
  const int interior = Tw(width());
  Grilla_Animales->setWidth(interior > s + 550 ? s : interior - 550);
}

// A grid of 8120 in a window of 9255 starts at 4627 - 4060 = 567. One that would leave no more
// than 100 twips is set at 100.
void frmAnimales::Centrar_Grilla() {
  const int interior = Tw(width());
  const int ancho = Grilla_Animales->Width();
  Grilla_Animales->setLeft(ancho + 100 < interior ? interior / 2 - ancho / 2 : 100);
}

void frmAnimales::Ubicar_Controles() {
  const int izquierda = Grilla_Animales->Left();
  const int derecha = izquierda + Grilla_Animales->Width();
  const int abajo = Grilla_Animales->Top() + Grilla_Animales->Height();
  Medidas_Twips::Ubicar(Barra_Estado, izquierda, abajo + 60, 3000, 300);
  Medidas_Twips::Ubicar(Mostrar_Descartados, derecha - 2300, abajo + 60 + 50, 2300, 255);
  Mostrar_Descartados->resize(std::max(Mostrar_Descartados->width(), Mostrar_Descartados->sizeHint().width()),
                              Mostrar_Descartados->height());
  // The toolbar aims for the grid's right edge, less 300 when the rows overflow. It is then pushed
  // right to clear the heading, and last pulled back inside the window; this last limit wins when
  // both cannot hold.
  const int anchoBarra = Tw(tbr1->width());
  int left = derecha - anchoBarra - (Grilla_Animales->RowsExceedHeight() ? 300 : 0);
  left = std::max(left, Tw(lblTambo->geometry().right()) + 200);
  left = std::min(left, Tw(width()) - anchoBarra - 150);
  tbr1->move(Px(left), tbr1->y());
}

void frmAnimales::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int alto = Tw(height());
  Medidas_Twips::Ubicar(picButtons, 0, alto - 660, Tw(width()), 660);
  cmdCerrar->move(Px(Tw(width()) - 1560), 0);
  // A window 7620 high leaves 5910 for the grid, and the floor of 600 keeps it usable in a very
  // low one. The width, the centring and the other controls follow in that order, each using the
  // result of the one before.
  Grilla_Animales->setHeight(std::max(alto - 1710, 600));
  for (int c = 0; c < Grilla_Animales->Cols(); ++c) Grilla_Animales->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
  Ancho_Grilla();
  Centrar_Grilla();
  Ubicar_Controles();
}

// ---- Refill.

void frmAnimales::Mostrar_Animales() {
  // Fills the whole grid. The work is one block handed to Reintentos, and it resets rows,
  // highlight and validity at its start, so a repeated run does not build on a half-made list.
  FlexGrid& g = *Grilla_Animales;
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([&] {
    Pantalla::Fijar_Puntero(Qt::WaitCursor);
    Cargando_Listado = true;
    // Stays false until Recordar_Listado, the last step, so a fill that breaks off is never taken
    // as a base for patching single rows.
    listado_.valido = false;
    g.setVisible(false);
    // Kept across the walk and put back before the positioning, so the list comes back with the
    // same animal current.
    const QString guardado = RP_Corriente;
    anchos_ = Anchos_Columnas();
    cmdEventos->setEnabled(Hay_Animales);
    cmdFicha->setEnabled(Hay_Animales);
    Fila_Resaltada_ = 0;
    g.setRows(2);
    g.setCols(kColumnas);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.Clear();
    for (int c = 0; c < kColumnas; ++c) {
      g.setColWidth(c, anchos_[static_cast<size_t>(c)]);
      g.setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
      g.setColAlignment(c, c == kCol_Nombre ? FlexGrid::flexAlignLeftCenter : FlexGrid::flexAlignCenterCenter);
      g.setTextMatrix(0, c, QString::fromUtf8(kColumnas_Grilla[static_cast<size_t>(c)].Titulo));
    }
    Alto_Encabezado = static_cast<float>(g.RowHeight(0));
    Ancho_Grilla();
    // The signature and the digests are taken before the rows are read. What is remembered at the
    // end therefore belongs to the state the fill started from, and a later change shows up as a
    // difference.
    Firma_Listada = CL_Rutinas::Firma_Animales();
    const CL_Rutinas::Firmas_Animales firmas = CL_Rutinas::Firmas_De_Los_Animales();
    const vb::Date hoy = vb::Today();
    if (Hay_Animales) {
      g.setEnabled(true);
      int r = 1;
      // The grid takes a row for every animal at once, and gives back those
      // the discarded ones left unused.
      g.setRows(static_cast<int>(std::max<qint64>(2, Rs_Animales.RecordCount() + 1)));
      for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof(); Rs_Animales.MoveNext()) {
        const Fila f = Fila_Animal_Corriente(hoy);
        // Discarded animals are skipped without advancing r, so the shown rows stay contiguous.
        if (f.Descartada && !Mostrar_Descartados->isChecked()) continue;
        if (g.Rows() < r + 1) g.setRows(r + 1);
        for (int c = 0; c < kColumnas; ++c) g.setTextMatrix(r, c, f.Celdas[c]);
        if (f.Descartada) Pintar_Fila(r, false);
        ++r;
      }
      // Two rows is the least the grid keeps: the header and one below it, blank when no animal is
      // shown.
      g.setRows(std::max(r, 2));
      Rutinas::Colorear_Celdas_Grilla(g, false);
      Mostrar_Cantidad();
    } else {
      g.setEnabled(false);
      Barra_Estado->showMessage(QStringLiteral("No hay animales"));
    }
    RP_Corriente = guardado;
    if (Hay_Animales) Posicionar(RP_Corriente);
    Ordenar();
    Terminar_Listado();
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    Recordar_Listado(hoy, firmas);
  });
  Cargando_Listado = false;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // The animal set is opened again for whoever uses it next, and the window closes from the event
  // loop, once the code that called this has returned.
  if (!hecho) {
    Proteger([] { CL_Rutinas::Abrir_Animales(false, false); });
    QTimer::singleShot(0, this, [this] { reject(); });
  }
}

void frmAnimales::Mostrar_Cantidad() {
  FlexGrid& g = *Grilla_Animales;
  // Adds 240 for the scroll bar on top of the current width. Ancho_Grilla has to run before each
  // call, or repeated calls would keep widening the grid.
  if (Funciones::Necesita_Barra_Vertical(g)) g.setWidth(g.Width() + 240);
  Barra_Estado->showMessage(g.Rows() == 2 ? QStringLiteral("1 animal")
                                          : QString::number(g.Rows() - 1) + QStringLiteral(" animales"));
}

void frmAnimales::Terminar_Listado() {
  FlexGrid& g = *Grilla_Animales;
  Centrar_Grilla();
  Ubicar_Controles();
  // Moved to the header while Cargando_Listado is still set, so the row change does not count as a
  // selection. The flag is cleared only after the grid is visible again.
  g.setRow(0);
  Fila_Resaltada_ = 0;
  g.setVisible(true);
  Cargando_Listado = false;
  cmdEliminar->setVisible(false);
  cmdModificar->setEnabled(Modificando_Animal);
  tbr1->setVisible(true);
  Rutinas::Habilitar_Botones_Barra(tbr1, Hay_Animales);
  if (!Hay_Impresora) tbr1->actions().at(0)->setEnabled(false);
  Rutinas::Ajustar_Ancho_Grilla(g, 200);
}

// Records everything the shown rows depend on: the day, the discarded setting, the lot, the cache
// version and the digests. Mostrar_Cambios compares the first three and asks for the changes since
// the last two.
void frmAnimales::Recordar_Listado(const vb::Date& dia, const CL_Rutinas::Firmas_Animales& firmas) {
  listado_.valido = true;
  listado_.descartados = Mostrar_Descartados->isChecked();
  listado_.dia = dia;
  listado_.version = Version_Memoria;
  listado_.lote = Hay_Animales ? Lote_Actual() : 0;
  listado_.firmas = firmas;
}

// Brings the list up to date by making again only the rows of changed animals: it removes them,
// appends new ones at the end, restores the order of Rs_Animales and sorts. It returns false when
// that is not possible, and the caller then has to fill the grid, since rows may already have been
// removed.
bool frmAnimales::Mostrar_Cambios() {
  FlexGrid& g = *Grilla_Animales;
  // A grid of one row or none (the blank row of a list that shows no
  // animal), of another day (the rows show states as of the day they were
  // made) or made with other settings is filled.
  if (!listado_.valido || !Hay_Animales || !g.isEnabledTo(this) || g.Rows() <= 2 ||
      listado_.descartados != Mostrar_Descartados->isChecked() || listado_.dia != vb::Today() ||
      listado_.lote != Lote_Actual())
    return false;
  // From a sixteenth of the rows on, the rows made again one by one take
  // about as long as a fill.
  const size_t limite = std::max<size_t>(10, static_cast<size_t>(g.Rows() - 1) / 16);
  bool hecho = false;
  try {
    std::optional<std::set<QString>> cambiados =
        CL_Rutinas::Animales_Cambiados_Desde(listado_.version, listado_.firmas, limite);
    const CL_Rutinas::Firmas_Animales firmas = CL_Rutinas::Firmas_De_Los_Animales();
    // Without a set of changes or digests, or when the digests and Rs_Animales differ in number,
    // positions cannot be matched. Different column widths would mean new optional columns. All of
    // these leave before the grid is touched.
    if (!cambiados || !firmas || static_cast<qint64>(firmas->filas.size()) != Rs_Animales.RecordCount() ||
        Anchos_Columnas() != anchos_)
      return false;
    // The row highlighted is made again too: a fill leaves none.
    if (Fila_Resaltada_ >= 1 && Fila_Resaltada_ < g.Rows())
      cambiados->insert(g.TextMatrix(Fila_Resaltada_, kCol_RP));
    std::vector<int> quitar;
    for (int r = 1; r < g.Rows(); ++r)
      if (cambiados->count(g.TextMatrix(r, kCol_RP)) != 0) quitar.push_back(r);
    // At least one row has to stay; a list in which all rows changed is filled instead.
    if (static_cast<size_t>(g.Rows() - 1) <= quitar.size()) return false;

    const bool mostrar_descartados = Mostrar_Descartados->isChecked();
    Cargando_Listado = true;
    // From the last row to the first, because removing a row shifts the numbers of those below it
    // and the collected numbers must stay valid.
    for (auto r = quitar.rbegin(); r != quitar.rend(); ++r) g.RemoveItem(*r);
    bool alineadas = true;  // Rs_Animales holds the animals of the digests in their order
    for (size_t p = 0; p < firmas->filas.size() && alineadas; ++p) {
      if (cambiados->count(firmas->filas[p].RP) == 0) continue;
      // The digest at index p and the row at position p are taken to be the same animal, and the
      // RP of the row just built proves it. One mismatch ends the loop and leads to a full fill.
      Rs_Animales.SetAbsolutePosition(static_cast<qint64>(p));
      const Fila f = Fila_Animal_Corriente(listado_.dia);
      alineadas = f.Celdas[kCol_RP] == firmas->filas[p].RP;
      if (!alineadas || (f.Descartada && !mostrar_descartados)) continue;
      g.AddItem(QString());
      const int fila = g.Rows() - 1;
      for (int c = 0; c < kColumnas; ++c) g.setTextMatrix(fila, c, f.Celdas[c]);
      if (f.Descartada) Pintar_Fila(fila, false);
      Rutinas::Colorear_Celdas_Fila(g, fila, false);
    }
    // The rows in the order of Rs_Animales, in which a fill makes them, for
    // the sort to keep it among rows of the same key.
    QHash<QString, int> filas;
    filas.reserve(g.Rows());
    for (int r = 1; r < g.Rows(); ++r) filas.insert(g.TextMatrix(r, kCol_RP), r);
    // Lists the present row numbers in the order of the digests, leaving out animals without a
    // row, such as hidden discarded ones. Each grid row must turn up in it; with 50 rows and only
    // 49 found, the patch is dropped.
    std::vector<int> orden;
    orden.reserve(static_cast<size_t>(g.Rows() - 1));
    for (const CL_Rutinas::Firma_Animal& a : firmas->filas)
      if (const auto f = filas.constFind(a.RP); f != filas.constEnd()) orden.push_back(*f);
    // (Rows the animals do not account for: a fill mends them.)
    hecho = alineadas && orden.size() == static_cast<size_t>(g.Rows() - 1);
    if (hecho) {
      g.ArrangeRows(orden);
      Firma_Listada = CL_Rutinas::Firma_Animales();
      // Where a fill leaves the current animal: on the one selected, past
      // the last when it is gone.
      Rs_Animales.MoveLast();
      Rs_Animales.MoveNext();
      Posicionar(RP_Corriente);
      Ordenar();
      Ancho_Grilla();
      Mostrar_Cantidad();
      Terminar_Listado();
      Recordar_Listado(listado_.dia, firmas);
    }
  } catch (const vb::RuntimeError&) {
    // Filled, which reads and reports as ever.
    hecho = false;
  }
  // The grid may be half changed here, so the remembered state is dropped and the next attempt
  // cannot patch it either.
  if (!hecho) {
    Cargando_Listado = false;
    listado_.valido = false;
  }
  return hecho;
}

// Moves the shared Rs_Animales, which the commands and the other windows read; false means that no
// animal has the RP now.
bool frmAnimales::Posicionar(const QString& RP) {
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {RP});
  return !Rs_Animales.NoMatch();
}

// Colours belong to the current cell, so the row and column are moved along and put back at the
// end. The back colour is also a marker: Ordenar_Por_Encabezado and Hay_Animal_Seleccionado find
// the highlighted row by it in column 0. In columns of width 0 the text takes the background's
// colour.
void frmAnimales::Pintar_Fila(int fila, bool resaltada) {
  FlexGrid& g = *Grilla_Animales;
  if (fila < 1 || fila >= g.Rows()) return;
  const bool descartada = Es_Descartada(g.TextMatrix(fila, kCol_Nacimiento));
  const OleColor fondo = resaltada ? Registro::kColor_Resaltado : controls::SystemColor::WindowBackground;
  OleColor texto = resaltada ? Registro::kColor_Texto_Resaltado : controls::SystemColor::WindowText;
  if (descartada) texto = resaltada ? kNaranja_Claro : kRojo;
  const int fila0 = g.Row(), col0 = g.Col();
  g.setRow(fila);
  for (int c = 0; c < g.Cols(); ++c) {
    g.setCol(c);
    g.setCellBackColor(fondo);
    g.setCellForeColor(g.ColWidth(c) == 0 ? fondo : texto);
  }
  g.setRow(fila0);
  g.setCol(col0);
}

void frmAnimales::Ordenar() {
  FlexGrid& g = *Grilla_Animales;
  const bool antes = Cargando_Listado;
  Cargando_Listado = true;
  // The RP and the birth date sort by their hidden keys, since the visible texts do not sort in
  // the right order: a short date is not year first, and sold or dead animals show a word there.
  int columna = Columna_Orden;
  if (columna == kCol_RP) columna = kCol_Clave_RP;
  if (columna == kCol_Nacimiento) columna = kCol_Clave_Nacimiento;
  // The sort applies to the selected rows, so the selection runs from row 1 to the last and leaves
  // out the header. It goes back to the header afterwards, and the loading flag returns to its
  // earlier value because callers may still be loading.
  g.setRow(1);
  g.setRowSel(g.Rows() - 1);
  g.setCol(columna);
  if (g.Rows() > 2) {
    if (columna == kCol_Clave_RP)
      g.setSort(Orden_Descendente ? FlexGrid::flexSortStringNoCaseDescending : FlexGrid::flexSortStringNoCaseAscending);
    else
      g.setSort(Orden_Descendente ? FlexGrid::flexSortGenericDescending : FlexGrid::flexSortGenericAscending);
  }
  g.setRow(0);
  g.setRowSel(0);
  Cargando_Listado = antes;
}

void frmAnimales::Ordenar_Por_Encabezado(float x) {
  FlexGrid& g = *Grilla_Animales;
  g.setVisible(false);
  const int columna =
      Registro::Lista_Registro::Columna_En(std::vector<int>(anchos_.begin(), anchos_.end()), static_cast<double>(x));
  // The first click on a column sorts ascending, a second on the same one turns it round, and
  // another column starts ascending again. Hubo_Orden makes the very first click ascending even on
  // the column the list already has.
  Orden_Descendente = Hubo_Orden && columna == Columna_Orden ? !Orden_Descendente : false;
  Columna_Orden = columna;
  Hubo_Orden = true;
  const int resaltadaAntes = Fila_Resaltada_;
  Ordenar();
  int encontrada = 0;
  // Colours travel with their rows when the grid sorts, so the highlighted animal is found again
  // by its back colour and Fila_Resaltada_ gets its new row number.
  const auto pintada = [&](int r) { return r >= 1 && g.CellData(r, 0).backColor == Registro::kColor_Resaltado; };
  if (resaltadaAntes != 0)
    for (int r = 1; r < g.Rows() && encontrada == 0; ++r)
      if (pintada(r)) encontrada = r;
  const bool antes = Cargando_Listado;
  Cargando_Listado = true;
  g.setRow(encontrada);
  Cargando_Listado = antes;
  Fila_Resaltada_ = encontrada;
  g.setVisible(true);
}

// ---- Selection.

void frmAnimales::Grilla_Animales_Seleccion() {
  FlexGrid& g = *Grilla_Animales;
  // The last condition makes a second call for the same row cost nothing, so callers may set the
  // row and then call this without reading the animal twice.
  if (g.Row() < 1 || Cargando_Listado || Sobre_Encabezado || uExportandoGrilla || g.Row() == Fila_Resaltada_) return;
  const int fila = g.Row();
  Funciones::Reintentos reintentos;
  // The list stays shown while the animal's rows are read: on a server
  // that answers slowly the window would stand empty meanwhile.
  const bool hecho = reintentos.Ejecutar([&] {
    // While this is set, the row moves made by painting are ignored, and an activation of the
    // window only leaves Releer_Pendiente for the end of the selection.
    Procesando_Seleccion = true;
    if (Fila_Resaltada_ != 0) Pintar_Fila(Fila_Resaltada_, false);
    Pintar_Fila(fila, true);
    Fila_Resaltada_ = fila;
    const QString rp = g.TextMatrix(fila, kCol_RP);
    // The animal is in the list but no longer in the set, so the error leads to the reload below.
    if (!Posicionar(rp)) vb::Raise(vb::err::RecordDeleted);
    CL_Rutinas::Abrir_Eventos_Animal(rp);
    // History means an event other than the registration, or production. It hides the plain delete
    // button, while the events button depends on the events alone: an animal with only production
    // can neither be deleted there nor open an event history.
    bool historia = false;
    if (Hay_Eventos_Animal) {
      Rs_Eventos_Animal.FindFirst(QLatin1String(Codigo_Evento::kCriterio_No_Alta));
      historia = !Rs_Eventos_Animal.NoMatch();
    }
    cmdEventos->setEnabled(historia);
    CL_Rutinas::Abrir_Produccion_Animal(rp);
    if (!Rs_Produccion_Animal.Eof()) historia = true;
    cmdEliminar->setVisible(!historia);
    RP_Corriente = rp;
    cmdModificar->setEnabled(true);
    Procesando_Seleccion = false;
  });
  Procesando_Seleccion = false;
  if (!hecho && reintentos.Cancelado()) {
    // The user gave up the wait on the server: nothing more is read now
    // (it would wait again at once); the list stays, with no animal
    // selected.
    Pintar_Fila(fila, false);
    Fila_Resaltada_ = 0;
    cmdModificar->setEnabled(Modificando_Animal);
    cmdEliminar->setVisible(false);
  } else if (!hecho) {
    Proteger([this] {
      CL_Rutinas::Abrir_Animales(false, false);
      Mostrar_Animales();
    });
  }
  // The list is read again once the selection is over when the window was
  // activated while it read (as the end of a wait on the server does).
  if (std::exchange(Releer_Pendiente, false)) QTimer::singleShot(0, this, [this] { Releer_Si_Cambio(); });
}

void frmAnimales::Ubicar_Animal_Corriente() {
  FlexGrid& g = *Grilla_Animales;
  for (int r = 1; r < g.Rows(); ++r) {
    if (g.TextMatrix(r, kCol_RP).trimmed() != RP_Corriente.trimmed()) continue;
    g.setRow(r);
    Grilla_Animales_Seleccion();
    // Rows that fit, less 2. A grid 5025 high with rows of 240 gives 20 - 2 = 18, so an animal in
    // row 30 is scrolled to with row 28 at the top, while one in row 18 leaves the grid as it is.
    const int visibles = g.RowHeight(1) > 0 ? g.Height() / g.RowHeight(1) - 2 : 0;
    if (r > visibles) g.setTopRow(std::max(1, r - 2));
    return;
  }
}

// Reading the RP tests that the current record can still be read, not just that there is one.
// Failing that, the highlighted row tells which animal to find again.
bool frmAnimales::Hay_Animal_Seleccionado() {
  if (!Rs_Animales.IsNothing() && !Rs_Animales.Eof() && !Rs_Animales.Bof()) {
    try {
      Rs_Animales.Value(QStringLiteral("RP"));
      return true;
    } catch (const vb::RuntimeError&) {
    }
  }
  Cargando_Listado = true;
  bool hay = false;
  FlexGrid& g = *Grilla_Animales;
  for (int r = 1; r < g.Rows(); ++r)
    if (g.CellData(r, 0).backColor == Registro::kColor_Resaltado) {
      hay = Posicionar(g.TextMatrix(r, kCol_RP));
      break;
    }
  Cargando_Listado = false;
  return hay;
}

void frmAnimales::Recargar_Listado(bool solo_cambios) {
  // A disabled window is also skipped by Releer_Si_Cambio, so an activation during a long read
  // does not start another one.
  setEnabled(false);
  // Also when the reading fails or the user gives up its wait on the
  // server: the window is the user's again, to close or to go on with.
  const auto al_terminar = qScopeGuard([this] {
    setEnabled(true);
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  });
  std::optional<dao::Database::KnownChangesOnly> sabidos;
  if (Primera_Activacion) {
    // Others' writes since the event cache read the farm are read into it
    // (the farm's events whole when it holds another farm). The farm's
    // event result set is not opened again here: the list shows the cache,
    // and the event entry, which saves through that result set, opens it
    // when it loads. Others' writes are looked for once, here: the cache
    // and the list are made as of the writes known then (the writes of
    // others that go on meanwhile are read by the next activation).
    const bool al_dia = CL_Rutinas::Memoria_Al_Dia();
    // Created after the look for others' writes and kept until the function ends. The order
    // matters: what is read from here on works with the changes that look found.
    sabidos.emplace();
    if (!al_dia) CL_Rutinas::Releer_Cambios_En_Memoria();
  } else {
    // Three ways to refresh: the first load reads only what the cache lacks, a reread after
    // others' changes takes just those, and a reload after the user's own changes opens animals
    // and events again. The last two also drop the farm's data held by ObjetoDatoGlobal.
    if (solo_cambios) {
      CL_Rutinas::Releer_Cambios_En_Memoria();
    } else {
      CL_Rutinas::Abrir_Animales(true, false);
      CL_Rutinas::Abrir_Eventos(true, false);
    }
    if (ObjetoDatoGlobal)
      ObjetoDatoGlobal->InvalidarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
  }
  if (!Cargando_Listado) {
    CL_Rutinas::Abrir_Animales(false, false);
    // Patching is tried only for others' changes; when it declines, the full fill repairs whatever
    // it left.
    if (!solo_cambios || !Mostrar_Cambios()) Mostrar_Animales();
  }
  Grilla_Animales_Seleccion();
}

// ---- Activation and unload.

void frmAnimales::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first showing alone installs the key filter on the children and starts the load. The timer
  // lets the window appear before the reading begins.
  if (mostrada_) return;
  mostrada_ = true;
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  QTimer::singleShot(0, this, [this] { Proteger([this] { Form_Activate(); }); });
}

bool frmAnimales::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Releer_Si_Cambio();
  return QDialog::event(e);
}

// The exits keep it out of a session that is ending, a first load not yet done, a running fill, an
// open child window and a disabled window. Those situations either reload by themselves or have
// nothing left to read.
void frmAnimales::Releer_Si_Cambio() {
  // A window the session's unload closed outlives it until the event loop
  // deletes it: the working database it would read is closed by then.
  if (Fin_De_Sesion || Primera_Activacion || Cargando_Listado || Mostrando_Ventana_Hija || !isEnabled() ||
      Base_Datos.IsNothing())
    return;
  // Work the user did not start (the window made active, or the end of a
  // selection): it waits on the server without a window of its own and
  // reports nothing of the network; the next activation reads again.
  const dao::UnaskedWork sin_pedir;
  // Not in the middle of the selection's own reads, on its connection.
  if (Procesando_Seleccion) {
    Releer_Pendiente = true;
    return;
  }
  Proteger([this] {
    // Another user added, removed or changed animals (what a row shows:
    // its name, a date) or events of the farm: what changed is read again
    // into the event cache, and the list shown again. Others' changes are
    // looked for once, first: what follows reads what those known then
    // name, with no look for others' changes in between that would have
    // rows read again (one gone found deleted in the middle of a walk), or
    // read each time what the others wrote meanwhile.
    const bool al_dia = CL_Rutinas::Memoria_Al_Dia();
    const dao::Database::KnownChangesOnly sabidos;
    CL_Rutinas::Abrir_Animales(false, false);
    // Any one of three signs is enough to reload: the cache was behind, animals changed, or the
    // signature differs from that of the list. Otherwise Rs_Animales just goes back to the
    // highlighted animal, since opening the set may have left it on another row.
    if (!al_dia || CL_Rutinas::Animales_Cambiados() ||
        CL_Rutinas::Firma_Animales() != Firma_Listada)
      Recargar_Listado(true);
    else if (Fila_Resaltada_ != 0) Posicionar(Grilla_Animales->TextMatrix(Fila_Resaltada_, kCol_RP));
  });
}

void frmAnimales::Form_Activate() {
  if (Mostrando_Ventana_Hija) return;
  if (Primera_Activacion) {
    Recargar_Listado();
    Barra_Estado->setVisible(true);
    if (DesdefrmCarga_Eventos) {
      cmdEventos->setVisible(false);
      // The order of the moves counts: the card button takes the delete button's place before the
      // delete button moves to that of the hidden events button.
      cmdFicha->move(cmdEliminar->pos());
      cmdEliminar->move(cmdEventos->pos());
    }
    // Cleared only after the load has finished, so activations in the meantime do not reread the
    // list.
    Primera_Activacion = false;
  }
  if (!RP_Corriente.trimmed().isEmpty()) Ubicar_Animal_Corriente();
  Grilla_Animales->setVisible(true);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmAnimales::done(int resultado) {
  Proteger([this] {
    // Showing sold and dead animals lasts as long as this window: the shared list goes back to
    // view 1 and is built again for the windows that stay open.
    if (Vista_Listado_Animales == 0) {
      Vista_Listado_Animales = 1;
      CL_Rutinas::Armar_Listado_Animales();
    }
    CL_Rutinas::Reabrir_Para_Las_Ventanas([] {
      CL_Rutinas::Abrir_Productores();
      CL_Rutinas::Abrir_Tambos();
      CL_Rutinas::Abrir_Animales(false, false);
    });
    // The event history goes, and with it the event entry it opened (which
    // releases the bull picker, the tanks and the semen stock).
    eventos_.reset();
    if (frmCarga_Eventos_Cargado) {
      Rs_Termos = {};
      Rs_Stock_Semen = {};
      frmCarga_Eventos_Cargado = false;
    }
  });
  QDialog::done(resultado);
}

void frmAnimales::mouseMoveEvent(QMouseEvent* event) {
  QDialog::mouseMoveEvent(event);
  // Brings the end of the selection back to the current row, so dragging does not leave a range of
  // rows selected.
  Grilla_Animales->setRowSel(Grilla_Animales->Row());
}

// ---- Keys.

bool frmAnimales::eventFilter(QObject* objeto, QEvent* evento) {
  const auto tecla = [this](int codigo, int shift) { return Tecla_Previa(codigo, shift); };
  if (Registro::Tecla_Previa_Ventana(this, objeto, evento, tecla)) return true;
  return QDialog::eventFilter(objeto, evento);
}

// Returns true when the key is used up and must not reach the control that has the focus.
bool frmAnimales::Tecla_Previa(int codigo, int shift) {
  if (codigo == kTecla_Escape) {
    reject();
    return true;
  }
  if (codigo == kTecla_F7) {
    frmAux::Instancia().Buscar_Click(this);
    Grilla_Animales_Seleccion();
    return true;
  }
  if ((codigo == kTecla_Arriba || codigo == kTecla_Abajo || (codigo == kTecla_S && shift == kShift_Alt)) &&
      Grilla_Animales->isEnabled()) {
    // With the grid still on its header, the first arrow key or Alt+S selects row 1 and is used
    // up, so it does not move on to row 2. Later presses return false and go on to the grid.
    const bool primera = Grilla_Animales->Row() == 0 && Grilla_Animales->Rows() > 1;
    if (primera) {
      Grilla_Animales->setRow(1);
      Grilla_Animales_Seleccion();
    }
    Grilla_Animales->setFocus();
    return primera;
  }
  // Both keys act on the current animal, and an enabled Modificar button is the sign that one is
  // selected.
  if (shift == kShift_Ctrl && cmdModificar->isEnabled()) {
    if (codigo == kTecla_F8) {
      Cambiar_RP();
      return true;
    }
    if (codigo == kTecla_Suprimir) {
      Eliminar_Animal_Con_Historia();
      return true;
    }
  }
  return false;
}

// ---- Commands.

void frmAnimales::Comando_Barra(int boton) {
  Usando_Menu = true;
  Proteger([this, boton] {
    frmAux& aux = frmAux::Instancia();
    if (boton == 1) aux.Imprimir_Click(this);
    if (boton == 3) aux.Buscar_Click(this);
    if (boton == 5) aux.mnuCopiar_Click(this);
    if (boton == 7) aux.mnuExportar_Click(this);
  });
  Usando_Menu = false;
}

void frmAnimales::cmdAltas_Click() {
  Grilla_Animales->setRow(0);
  Grilla_Animales->setRowSel(0);
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  Mostrando_Ventana_Hija = true;
  // The call stands first in the expression so that the window opens even when an earlier change
  // is still pending.
  Hubo_Cambios = Abrir_Carga_Animales(false) || Hubo_Cambios;
  Mostrando_Ventana_Hija = false;
  // The sets are opened again even when nothing was added; only the list waits for a change.
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  if (Hubo_Cambios) {
    Recargar_Listado();
    Hubo_Cambios = false;
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmAnimales::cmdModificar_Click() {
  if (!Hay_Animal_Seleccionado()) return;
  // Stays set during the reload so that Terminar_Listado leaves the Modificar button enabled;
  // afterwards the animal is selected again by its RP.
  Modificando_Animal = true;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  Mostrando_Ventana_Hija = true;
  Hubo_Cambios = Abrir_Carga_Animales(true) || Hubo_Cambios;
  Mostrando_Ventana_Hija = false;
  if (Hubo_Cambios) {
    CL_Rutinas::Abrir_Animales(true, true);
    CL_Rutinas::Abrir_Eventos(true, true);
    Recargar_Listado();
    Hubo_Cambios = false;
  }
  Ubicar_Animal_Corriente();
  Modificando_Animal = false;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmAnimales::cmdEventos_Click() {
  if (!Hay_Animal_Seleccionado()) return;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  if (Tambo_Stock_Semen && Rs_Stock_Semen.IsNothing())
    CL_Rutinas::Abrir_Stock_Semen(CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo"))));
  // Created on first use and kept for later calls; done releases it when the list closes.
  if (!eventos_) eventos_ = std::make_unique<frmEventos>(this, this);
  eventos_->exec();
  if (Hubo_Cambios) {
    Recargar_Listado();
    Hubo_Cambios = false;
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmAnimales::cmdFicha_Click() {
  if (!Hay_Animal_Seleccionado()) return;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  frmFichaAnimal::Mostrar(this);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmAnimales::Mostrar_Descartados_Click() {
  // View 0 includes sold and dead animals and view 1 leaves them out. The shared list is rebuilt
  // first, then this grid.
  Vista_Listado_Animales = Mostrar_Descartados->isChecked() ? 0 : 1;
  CL_Rutinas::Armar_Listado_Animales();
  Mostrar_Animales();
}

void frmAnimales::Despues_De_Cambio() {
  // Animals are opened before their events, because the events are handed out to animal records
  // that must already exist; the grid reads both and comes last.
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  Mostrar_Animales();
}

void frmAnimales::cmdEliminar_Click() {
  if (!Hay_Animal_Seleccionado()) return;
  const QString rp = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  Funciones::Reintentos reintentos;
  bool hecho = false;
  const bool sin_error = reintentos.Ejecutar([&] {
    // A deletion that succeeded is not asked for again if the block runs a second time.
    if (!hecho) hecho = cambios_animales::Eliminar_Animal(rp);
  });
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // After a failure the list is read again, since it is not known here how much was done. A
  // deletion that merely returned false leaves everything as it is.
  if (!sin_error) {
    CL_Rutinas::Abrir_Animales(false, false);
    Mostrar_Animales();
    return;
  }
  if (hecho) Despues_De_Cambio();
}

void frmAnimales::Eliminar_Animal_Con_Historia() {
  const QString rp = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  if (cambios_animales::Eliminar_Animal_Con_Historia(rp)) Despues_De_Cambio();
}

void frmAnimales::Cambiar_RP() {
  const QString rp = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  QString nuevo;
  if (!cambios_animales::Cambiar_RP(rp, nuevo)) return;
  // The list finds its current animal by RP, so the new one has to be in place before the refill;
  // the old one would no longer be found.
  RP_Corriente = nuevo;
  Despues_De_Cambio();
}

void Abrir_frmAnimales(QWidget* duenio) {
  // The window lives on the stack and is modal, so all its resources are gone when this returns.
  frmAnimales lista(duenio);
  lista.exec();
}

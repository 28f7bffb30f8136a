/*
 * Shows a list of animals in a grid, completes it with data from the data tree at today's date,
 * and sorts it by the column whose heading is clicked. MostrarDetalles relies on the display flags
 * being set and on the animal rows being in the grid already, with the RP in column 0, since it
 * sets headings and columns but adds no rows. Sorting passes through the grid's current column:
 * Ordenar_Columna reads it to choose the kind of sort, and the Compare handler reads it again for
 * the cells. Activar decides on showing or activation whether the notice about the date is needed.
 */
#include "corvanel/lots/frmDetalle_Lote.h"

#include <QEvent>
#include <QLabel>

#include "common/controls/flex_grid.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/lots/calculos_loteo.h"
#include "corvanel/lots/ventanas_lotes.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/objeto_datos.h"

using namespace Medidas_Twips;

namespace {

// Height of the heading strip in the units of the grid's mouse events; clicks below it do not
// sort, and the pointer there shows no tip.
constexpr int kZonaEncabezado = 200;

}  // namespace

frmDetalle_Lote::frmDetalle_Lote(QWidget* parent) : QDialog(parent, loteo::kBordeFijo) {
  setObjectName(QStringLiteral("frmDetalle_Lote"));
  setWindowTitle(QStringLiteral("Detalle del lote"));
  loteo::Letra_De_Ventana(this);
  Tamano(this, 7200, 4830);
  grdDetallesLote = Control<controls::FlexGrid>(this, QStringLiteral("grdDetallesLote"), 180, 150, 6855, 3825);
  grdDetallesLote->setRows(2);
  grdDetallesLote->setCols(2);
  grdDetallesLote->setFixedRows(1);
  grdDetallesLote->setFixedCols(1);
  picButtons = Control<QWidget>(this, QStringLiteral("picButtons"), 0, 4830 - 780, 7200, 780);
  cmdCerrar = loteo::Boton_Cerrar(this, picButtons, 5640, 120, QStringLiteral("Cerrar ventana"));
  Label1 = Etiqueta(picButtons, QStringLiteral("Label1"),
                    QStringLiteral("Los datos calculados se muestran a la fecha actual, no son los datos a la fecha "
                                   "de la realización del loteo"),
                    180, 90, 4195, 550);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setFrameShape(QFrame::Box);
  Label1->setAutoFillBackground(true);
  QPalette p = Label1->palette();
  p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
  Label1->setPalette(p);
  // Stays hidden until Activar finds that the lotting was done on another day.
  Label1->hide();

  // Serves the custom sort, which has no direction of its own, so the order is passed along with
  // the kind: 0 compares dates, 1 compares RP values.
  connect(grdDetallesLote, &controls::FlexGrid::Compare, this, [this](int fila1, int fila2, int& cmp) {
    const int c = grdDetallesLote->Col();
    cmp = loteo::Comparar_Celdas(grdDetallesLote->TextMatrix(fila1, c), grdDetallesLote->TextMatrix(fila2, c),
                                 tipoComparacion_ == 0, ordenDescendente_);
  });
  connect(grdDetallesLote, &controls::FlexGrid::MouseDown, this, [this](short, short, float x, float y) {
    if (y > kZonaEncabezado) return;
    // The grid is hidden while its column changes and its rows move, and shown again once sorted.
    grdDetallesLote->hide();
    grdDetallesLote->setCol(Columna_Bajo(x));
    Ordenar_Columna();
    grdDetallesLote->show();
  });
  connect(grdDetallesLote, &controls::FlexGrid::MouseMove, this, [this](short, short, float x, float y) {
    if (y >= kZonaEncabezado) {
      grdDetallesLote->setToolTip(QString());
      return;
    }
    const int c = Columna_Bajo(x);
    QString titulo = grdDetallesLote->TextMatrix(0, c);
    // With two heading rows the tip joins both texts of the column.
    if (grdDetallesLote->FixedRows() > 1) titulo += QLatin1Char(' ') + grdDetallesLote->TextMatrix(1, c);
    grdDetallesLote->setToolTip(QStringLiteral("ordenar por ") + titulo);
  });
  Rutinas::Centrar_Formulario(this);
}

int frmDetalle_Lote::Columna_Bajo(float x) const {
  std::vector<int> izquierdas;
  // The left edges are read anew on each call, so a column whose position has changed is still
  // found.
  for (int c = 0; c < grdDetallesLote->Cols(); ++c) izquierdas.push_back(grdDetallesLote->ColPos(c));
  return loteo::Columna_En(static_cast<int>(x), izquierdas);
}

void frmDetalle_Lote::MostrarDetalles() {
  const std::vector<loteo::Columna_Detalle> columnas =
      loteo::Columnas_Detalle(TipoMuestra, MuestraLoteoActual, SinTodosLosDetalles);
  grdDetallesLote->setCols(static_cast<int>(columnas.size()));
  for (std::size_t c = 0; c < columnas.size(); ++c) {
    grdDetallesLote->setTextMatrix(0, static_cast<int>(c), columnas[c].Titulo);
    // A width of 0 leaves the column at the width it has.
    if (columnas[c].Ancho > 0) grdDetallesLote->setColWidth(static_cast<int>(c), columnas[c].Ancho);
  }
  // Without the full details just headings, alignment and sorting are applied, and the data tree
  // is not touched.
  if (!SinTodosLosDetalles) {
    CDObjeto& raiz = *ObjetoDatoGlobal;
    raiz.setFecha(vb::Today());
    raiz.SeleccionarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
    CDAnimales& animales = raiz.Entidad().Productor().Establecimiento().Tambo().Animal();
    const int ultima = static_cast<int>(columnas.size()) - 1;
    for (int r = 1; r < grdDetallesLote->Rows(); ++r) {
      // The RP in column 0 is the search key and places the tree on the animal the lines below
      // read. When it is not found, the row stays in the grid with its cells as they were.
      if (!animales.Buscar(grdDetallesLote->TextMatrix(r, 0), false, false)) {
        vb::MsgBox(QStringLiteral("No se encontró el animal"), vb::vbOKOnly | vb::vbExclamation);
        continue;
      }
      auto poner = [&](int c, const QString& t) { grdDetallesLote->setTextMatrix(r, c, t); };
      const bool conLote = TipoMuestra <= 4 || TipoMuestra == 7;
      // When the current lotting is shown, column 1 keeps what the row already holds. Otherwise it
      // takes the lot from the tree, or the previous lot if the animals have not changed lot.
      if (conLote && !MuestraLoteoActual) poner(1, AnimalesNoCambiaronDeLote ? animales.LoteAnterior() : animales.Lote());
      switch (TipoMuestra) {
        case 1: poner(2, loteo::Texto_Fecha(animales.FechaProbablePróximoParto())); break;
        case 4: poner(2, loteo::Texto_Fecha(animales.FechaÚltimoSecado())); break;
        case 5:
          poner(1, loteo::Texto_Fecha(animales.FechaNacimiento()));
          poner(2, loteo::Texto_Fecha(animales.FechaUltimoServicio()));
          break;
        case 6:
          poner(1, loteo::Texto_Fecha(animales.FechaNacimiento()));
          poner(2, animales.RPMadre());
          break;
        default:
          // An animal that is not in lactation has no day count, so this column can mix numbers
          // and the word Seca.
          poner(2, animales.EstaEnLactancia() ? QString::number(animales.DíasLactancia()) : QStringLiteral("Seca"));
          poner(3, vb::CStr(animales.ÚltimoControlLecheGral()));
          poner(4, QString::number(animales.CantidadPartos()));
          poner(5, animales.EstadoReproductivo());
          // Goes into the last column, whatever its number; type 2 has no such date.
          if (TipoMuestra != 2) poner(ultima, loteo::Texto_Fecha(animales.FechaProbablePróximoParto()));
          break;
      }
    }
  }
  for (int c = 0; c < grdDetallesLote->Cols(); ++c) {
    grdDetallesLote->setColAlignment(c, controls::FlexGrid::flexAlignCenterCenter);
    grdDetallesLote->setFixedAlignment(c, controls::FlexGrid::flexAlignCenterCenter);
  }
  // The column must be set before the call, which takes it from the grid. The list so opens sorted
  // by its first column.
  grdDetallesLote->setCol(0);
  Ordenar_Columna();
}

void frmDetalle_Lote::Ordenar_Columna() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  const int c = grdDetallesLote->Col();
  bool custom = true;
  if (grdDetallesLote->TextMatrix(0, c).startsWith(QLatin1String("RP"))) {
    tipoComparacion_ = 1;
  } else if (loteo::Es_Fecha(grdDetallesLote->TextMatrix(grdDetallesLote->Rows() > 1 ? 1 : 0, c))) {
    tipoComparacion_ = 0;
  } else {
    custom = false;
  }
  // Sorting the same column again reverses the order and another column starts ascending: column
  // 2, 2, 3 gives ascending, descending, ascending. This has to precede setSort, since the Compare
  // handler reads the flag, and ultimaColumna_ may change only afterwards.
  ordenDescendente_ = ultimaColumna_ == c ? !ordenDescendente_ : false;
  grdDetallesLote->setSort(custom ? controls::FlexGrid::flexSortCustom
                                  : (ordenDescendente_ ? controls::FlexGrid::flexSortGenericDescending
                                                       : controls::FlexGrid::flexSortGenericAscending));
  ultimaColumna_ = c;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmDetalle_Lote::Activar() {
  // Type 6 is left out: its details are the birth date and the mother's RP, which do not depend on
  // the day they are read.
  if (MuestraLoteoActual && !SinTodosLosDetalles && TipoMuestra != 6) {
    const QVariant fecha = Rs_Tambos.Value(QStringLiteral("Fecha_Ultimo_Loteo"));
    const bool nula = vb::IsNull(fecha) || !fecha.isValid();
    // A lotting dated today gives 0 days and no notice, one from yesterday brings it up. Without a
    // stored date nothing is shown.
    if (!nula && loteo::Dias_Desde(fecha, vb::Today()) != 0) Label1->show();
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmDetalle_Lote::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  Activar();
}

void frmDetalle_Lote::changeEvent(QEvent* evento) {
  QDialog::changeEvent(evento);
  // The event also arrives when the window loses activation, hence the second test.
  if (evento->type() == QEvent::ActivationChange && isActiveWindow()) Activar();
}

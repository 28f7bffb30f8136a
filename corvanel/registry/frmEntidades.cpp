/*
 * Lists the entities in a grid, one row each with its counts of producers and farms, and starts
 * adding, changing or deleting them. The constructor builds the controls, opens the shared set
 * Rs_Entidades and fills the grid; each activation and each completed deletion fills it again. The
 * buttons act on N_Entidad_Corriente, the process-wide current entity, so a fill has to leave that
 * number as it found it. Llenando_Grilla and Seleccionando mark grid movements made by code. After
 * a fill, Ajustar_Modo_Trabajo adapts the buttons to working modes 2 and above.
 */
#include "corvanel/registry/frmEntidades.h"


#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/frmAM_Entidad.h"
#include "corvanel/registry/organizacion.h"
#include "corvanel/base/ventanas_ui.h"

using CL_Rutinas::Campo_Long;
using CL_Rutinas::Campo_Texto;
using controls::FlexGrid;

namespace {

// In twips, used both for the fixed window size and for laying out the button bar, so the two
// agree.
constexpr int kAncho = 9690;
constexpr int kAlto = 7290;

}  // namespace

frmEntidades::frmEntidades(QWidget* parent)
    : Lista_Registro(QStringLiteral("frmEntidades"),
                     {&Rs_Entidades, "N_Entidad", &N_Entidad_Corriente, &Hay_Entidades, &CL_Rutinas::Abrir_Entidades},
                     parent) {
  setWindowTitle(QStringLiteral("ENTIDADES"));
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  auto* grilla = new FlexGrid(this);
  grilla->setObjectName(QStringLiteral("Grilla_Entidades"));
  grilla->setToolTip(QStringLiteral("Para Eliminar o Modificar seleccione una Entidad"));
  Medidas_Twips::Ubicar(grilla, 0, 360, 7500, 1995);
  Usar_Grilla(grilla);

  const Botonera b = Crear_Botonera(kAncho, kAlto, QStringLiteral("cmdNueva"), QStringLiteral("&Nueva"),
                                    QStringLiteral("Salir de Entidades"));
  picButtons_ = b.picButtons;
  cmdNueva_ = b.primero;
  cmdEliminar_ = b.cmdEliminar;
  cmdModificar_ = b.cmdModificar;
  cmdCerrar_ = b.cmdCerrar;
  Al_Pulsar(cmdNueva_, &frmEntidades::cmdNueva_Click);
  Al_Pulsar(cmdEliminar_, &frmEntidades::cmdEliminar_Click);
  Al_Pulsar(cmdModificar_, &frmEntidades::cmdModificar_Click);

  // Load.
  Rutinas::Posicionar_Formulario_Progreso(this, false);
  // The set is opened before the fill because Mostrar_Entidades relies on Hay_Entidades and
  // Rs_Entidades.
  Registro::Proteger([this] {
    CL_Rutinas::Abrir_Entidades();
    Mostrar_Entidades();
    // In modes 2 to 4 an empty list leads straight to the editor, still inside the constructor; in
    // mode 1 the empty grid simply stays.
    if (!Hay_Entidades && Usar_Programa_Para >= 2 && Usar_Programa_Para <= 4) cmdNueva_Click();
  });
}

void frmEntidades::Mostrar_Entidades() {
  FlexGrid& g = Grilla();
  Llenar_Grilla([&] {
    // Kept because walking the set and selecting a row can change what is current; both numbers
    // are put back after the rows are written.
    const int entidad = N_Entidad_Corriente;
    const int productor = N_Productor_Corriente;
    filaSeleccionada_ = 0;
    // The column widths add up to 7500 twips (1000 + 3500 + 1500 + 1500), exactly the grid width
    // set in the constructor.
    Preparar_Grilla({{QStringLiteral("Número"), 1000, FlexGrid::flexAlignCenterTop},
                     {QStringLiteral("Nombre"), 3500, FlexGrid::flexAlignLeftTop},
                     {QStringLiteral("Cant. Productores"), 1500, FlexGrid::flexAlignCenterTop},
                     {QStringLiteral("Cant. ") + MLenguaje::Tambos_Mayuscula(), 1500, FlexGrid::flexAlignCenterTop}});
    if (!Hay_Entidades) {
      g.setEnabled(false);
    } else {
      g.setEnabled(true);
      const auto cantidades = Registro::Cantidades_Por_Entidad();
      int k = 0;
      for (Rs_Entidades.MoveFirst(); !Rs_Entidades.Eof(); Rs_Entidades.MoveNext()) {
        const int numero = Campo_Long(Rs_Entidades.Value(QStringLiteral("N_Entidad")));
        const auto it = cantidades.find(numero);
        // An entity without an entry in the map gets default counts, so the end iterator is never
        // read.
        const Registro::Cantidades_Entidad c = it == cantidades.end() ? Registro::Cantidades_Entidad{} : it->second;
        Escribir_Fila(++k, {vb::Format(numero, Formato_Entidad), Campo_Texto(Rs_Entidades.Value(QStringLiteral("Nombre_Ent"))),
                            QString::number(c.Productores), QString::number(c.Tambos)});
      }
      // Rows includes the heading: eight entities make 9 rows, and from there the grid widens by a
      // scroll bar so the columns keep their room.
      if (g.Rows() > 8) g.setWidth(g.Width() + kBarra_Vertical);
      // A heading plus one row means a single entity, which is selected without a click.
      // Llenando_Grilla is lowered just for that selection and raised again for the rest of the
      // fill.
      if (g.Rows() == 2) {
        Llenando_Grilla = false;
        Seleccionando = true;
        g.setRow(1);
        Seleccionando = false;
        Seleccionar_Fila();
        Llenando_Grilla = true;
      } else {
        Ordenar();
      }
    }
    // The loop above runs Rs_Entidades to its end, so after restoring the numbers both shared sets
    // are positioned on them again.
    N_Entidad_Corriente = entidad;
    N_Productor_Corriente = productor;
    if (Hay_Entidades) Rs_Entidades.FindFirst(QStringLiteral("[N_Entidad] = ?"), {N_Entidad_Corriente});
    if (Hay_Productores && !Rs_Productores.IsNothing())
      Rs_Productores.FindFirst(QStringLiteral("[N_Productor] = ?"), {N_Productor_Corriente});
    // The grid cursor is parked on the heading, in the sort column, so that no data row counts as
    // chosen.
    Seleccionando = true;
    g.setCol(columnaOrden_);
    g.setRow(0);
    Seleccionando = false;
    filaSeleccionada_ = 0;
    Centrar_Grilla();
    g.setVisible(true);
    Llenando_Grilla = false;
    // With exactly one record the buttons keep the state its selection gave them; otherwise they
    // wait for Seleccion_Hecha.
    if (!Hay_Entidades || Rs_Entidades.RecordCount() != 1) {
      cmdEliminar_->setEnabled(false);
      cmdModificar_->setEnabled(false);
    }
    return true;
  });
}

void frmEntidades::Seleccion_Hecha() {
  cmdEliminar_->setEnabled(true);
  cmdModificar_->setEnabled(true);
}

// Modes below 2 keep the constructor's layout. From 2 up, an existing entity hides cmdNueva_ and
// the other two buttons move left to 360 to take its place; without one it returns and they go
// back to 2040. Runs after a fill, as Seleccionar_Corriente needs the rows.
void frmEntidades::Ajustar_Modo_Trabajo() {
  if (Usar_Programa_Para < 2) return;
  if (Hay_Entidades) {
    cmdNueva_->setVisible(false);
    Medidas_Twips::setLeft(cmdEliminar_, 360);
    Medidas_Twips::setLeft(cmdModificar_, 360 + kPaso_Botones);
    Seleccionar_Corriente();
  } else {
    cmdNueva_->setVisible(true);
    Medidas_Twips::setLeft(cmdEliminar_, 2040);
    Medidas_Twips::setLeft(cmdModificar_, 2040 + kPaso_Botones);
  }
  Grilla().setToolTip(QString());
  setWindowTitle(QStringLiteral("ENTIDAD"));
  cmdCerrar_->setToolTipText(QStringLiteral("Salir de Entidad"));
}

void frmEntidades::Form_Activate() {
  Grilla().setVisible(false);
  Mostrar_Entidades();
  // The window may have been closed during the fill; its controls are then left alone.
  if (Cerrada()) return;
  Ajustar_Modo_Trabajo();
  Terminar_Activacion();
}

void frmEntidades::cmdNueva_Click() {
  FlexGrid& g = Grilla();
  Seleccionando = true;
  g.setRow(0);
  Seleccionando = false;
  frmAM_Entidad editor(*this);
  Mostrar_Modal(editor);
}

void frmEntidades::cmdModificar_Click() {
  // Set before the editor is constructed, because the editor tells changing from adding by this
  // flag.
  Modificando_Entidad = true;
  frmAM_Entidad editor(*this);
  Mostrar_Modal(editor);
}

// Works in two guarded steps, looking up and then deleting, with the questions between them so
// that no message box is open inside Ejecutar.
void frmEntidades::cmdEliminar_Click() {
  const QString tambos = MLenguaje::Tambos_Mayuscula();
  QString nombre;
  bool tieneTambos = false;
  Funciones::Reintentos reintentos;
  bool hecho = reintentos.Ejecutar([&] {
    // Refreshes the producers first, since the second question below depends on Hay_Productores.
    CL_Rutinas::Abrir_Productores();
    tieneTambos = Registro::Entidad_Tiene_Tambos(N_Entidad_Corriente);
    Rs_Entidades.FindFirst(QStringLiteral("[N_Entidad] = ?"), {N_Entidad_Corriente});
    // Without a match there is no valid record to take the name from, so the step fails as a
    // deleted record.
    if (Rs_Entidades.NoMatch()) vb::Raise(vb::err::RecordDeleted);
    nombre = Campo_Texto(Rs_Entidades.Value(QStringLiteral("Nombre_Ent")));
  });
  if (hecho) {
    // Farms rule the deletion out. Otherwise the first question must be answered yes, with No as
    // its default button, and the second appears only when there are producers.
    if (tieneTambos) {
      vb::MsgBox(QStringLiteral("Esa Entidad no se puede eliminar porque tiene ") + tambos + QStringLiteral(" cargados"),
                 vb::vbOKOnly | vb::vbExclamation);
    } else if (vb::MsgBox(QStringLiteral("¿Confirma que quiere eliminar la Entidad ") + nombre + QLatin1Char('?'),
                          vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) == vb::vbYes &&
               (!Hay_Productores ||
                vb::MsgBox(QStringLiteral("La Entidad ") + nombre +
                               QStringLiteral(" contiene Productores cargados, aunque no tiene ") + tambos +
                               QStringLiteral("; ¿Todavía quiere eliminar esta Entidad y todos sus Productores?"),
                           vb::vbYesNo | vb::vbQuestion) == vb::vbYes)) {
      // A local copy keeps the target the same however often Ejecutar runs the deletion.
      const int numero = N_Entidad_Corriente;
      hecho = reintentos.Ejecutar([&] { Registro::Eliminar_Entidad(numero); });
      if (hecho) Mostrar_Entidades();
    }
  }
  // Reached with false only when one of the two steps failed; a refusal or a No leaves `hecho`
  // true.
  if (!hecho) Seleccion_Abandonada();
  if (!Cerrada()) Ajustar_Modo_Trabajo();
}

// Half the window minus half the grid, in twips: 9690 and 7500 give 4845 - 3750 = 1095. Needed
// after each fill too, as the grid may have widened.
void frmEntidades::Centrar_Grilla() {
  Medidas_Twips::setLeft(&Grilla(), platform::PixelsToTwipsX(width()) / 2.0 - Grilla().Width() / 2.0);
}

void frmEntidades::resizeEvent(QResizeEvent* event) {
  Lista_Registro::resizeEvent(event);
  Medidas_Twips::setLeft(cmdCerrar_, platform::PixelsToTwipsX(width()) - 2000);
  Centrar_Grilla();
}

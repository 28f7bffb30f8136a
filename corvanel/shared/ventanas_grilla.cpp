/*
 * Recognises a window by its objectName and works out, from the texts and tabs of its child
 * controls, which grid a command uses and what titles an export or a print carries. Exportacion_De
 * and Preparar_Impresion both start from Grilla and give up when it finds nothing, so a window has
 * to be known there before its title branch can count. Lista_De stands apart: it serves two list
 * windows and looks for a QTreeWidget instead of a FlexGrid. Names are matched as strings at run
 * time, so renaming a control or window still compiles and then yields an empty text, tab -1 or no
 * grid.
 */
#include "corvanel/shared/ventanas_grilla.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "common/controls/flex_grid.h"
#include "common/dao/recordset.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/util/cl_funciones.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/shared/CImpresionGrilla.h"
#include "corvanel/shared/exportar_grilla.h"

using controls::FlexGrid;

namespace Ventanas_Grilla {

namespace {

QString Nombre(const QWidget& ventana) { return ventana.objectName(); }

// The match is exact and case-sensitive, so "frmanimales" would not be taken for "frmAnimales".
bool Es(const QWidget& ventana, const char* nombre) { return Nombre(ventana) == QLatin1String(nombre); }

// The farm word and the current farm's code, as the printed titles end.
QString Tambo_Y_Codigo() {
  return MLenguaje::Tambo_Mayuscula() + QStringLiteral(" ") + CL_Funciones::Codigo_Tambo_Actual(true);
}

// The part of a caption before its first "<" (all of it when it has none).
QString Antes_De_Codigo(const QString& texto) {
  // "La Loma <12>" gives "La Loma ": the blank before the "<" stays in the result. A text that
  // starts with "<" gives an empty one.
  const auto menor = texto.indexOf(QLatin1Char('<'));
  return menor < 0 ? texto : texto.left(menor);
}

QString Con_Fecha(const QString& texto) { return texto + QStringLiteral(" - Fecha ") + Funciones::Fecha_Guiones(); }

}  // namespace

QString Caption(const QWidget& ventana) { return ventana.windowTitle(); }

// The search goes down through nested containers, so a control inside a tab page or frame is found
// as well. A missing control gives an empty text, and a title built from it just lacks that part.
QString Texto(const QWidget& ventana, const char* control) {
  const QWidget* w = ventana.findChild<QWidget*>(QLatin1String(control));
  if (!w) return {};
  // A "Caption" property wins over the widget's class as soon as it exists, even when its value is
  // empty.
  const QVariant caption = w->property("Caption");
  if (caption.isValid()) return caption.toString();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  // For other widget classes a "Text" property is the last resort; without one the invalid
  // QVariant turns into an empty string.
  return w->property("Text").toString();
}

// Tabs count from 0. A tab widget without pages also answers -1, so callers that compare with one
// tab treat "none" like the other tabs.
int Pestania(const QWidget& ventana, const char* control) {
  const auto* tab = ventana.findChild<QTabWidget*>(QLatin1String(control));
  return tab ? tab->currentIndex() : -1;
}

// An index outside the existing tabs gives an empty text, as a missing tab widget does.
QString Titulo_Pestania(const QWidget& ventana, const char* control, int indice) {
  const auto* tab = ventana.findChild<QTabWidget*>(QLatin1String(control));
  return tab ? tab->tabText(indice) : QString();
}

// Both class and name must match: a widget of this name that is not a FlexGrid gives nullptr.
FlexGrid* Grilla_Llamada(const QWidget& ventana, const char* nombre) {
  return ventana.findChild<FlexGrid*>(QLatin1String(nombre));
}

bool Hay_Lista(const QWidget& ventana) { return ventana.findChild<QTreeWidget*>() != nullptr; }

// The command makes a difference only for frmFichaAnimal; the other windows answer by name, or by
// name and current tab.
FlexGrid* Grilla(const QWidget& ventana, Comando comando) {
  struct Fija {
    const char* ventana;
    const char* grilla;
  };
  // Windows whose grid depends on neither tab nor command. A row here is enough for Grilla, but
  // the window also needs a title branch in Exportacion_De, and one in Preparar_Impresion unless
  // its caption will do.
  static constexpr Fija kFijas[] = {
      {"frmAnimales", "Grilla_Animales"},     {"frmTablas", "Grilla_Tipificacion"},
      {"frmCarga_Eventos", "Grilla_Historia"}, {"frmControles", "Grilla_Controles"},
      {"frmEntidades", "Grilla_Entidades"},   {"frmProductores", "Grilla_Productores"},
      {"frmTabla_Cel_Som", "Grilla_Tabla_Cel_Som"}, {"frmTambos", "Grilla_Tambos"},
      {"frmListado_Fijo", "grdListado"},
  };
  for (const Fija& f : kFijas)
    if (Es(ventana, f.ventana)) return Grilla_Llamada(ventana, f.grilla);
  // Anything but tab 0 falls to the second grid, -1 included. The titles for export and print test
  // the same tab in the same way, so that title and grid stay paired.
  if (Es(ventana, "frmPersonal"))
    return Grilla_Llamada(ventana, Pestania(ventana, "SSTab1") == 0 ? "Grilla_Inspectores" : "Grilla_Laboratoristas");
  if (Es(ventana, "frmSemen"))
    return Grilla_Llamada(ventana, Pestania(ventana, "SSTab1") == 0 ? "Grilla_Compras_I" : "Grilla_Stock_I");
  if (Es(ventana, "frmTorosServicioNatural")) return Grilla_Llamada(ventana, "grdToros");
  if (Es(ventana, "frmFichaAnimal")) {
    // A search goes to the events grid whatever tab is showing; the other commands follow the tab,
    // where 2 means events and the rest production.
    if (comando == Comando::Buscar) return Grilla_Llamada(ventana, "grdEventos");
    return Grilla_Llamada(ventana, Pestania(ventana, "sst1") == 2 ? "grdEventos" : "grdProduccion");
  }
  return nullptr;
}

std::optional<Exportacion> Exportacion_De(const QWidget& ventana) {
  Exportacion e;
  e.grilla = Grilla(ventana, Comando::Exportar);
  // Leaves before any title is built, so a returned Exportacion has a non-null grid.
  if (!e.grilla) return std::nullopt;
  const QString caption = Caption(ventana);
  if (Es(ventana, "frmAnimales") || Es(ventana, "frmControles")) {
    // With caption "Animales" and lblTambo "La Loma <12>" the title reads "Animales La Loma "
    // followed by " - Fecha " and the date; the code in angle brackets is dropped.
    e.titulo = Con_Fecha(caption + QStringLiteral(" ") + Antes_De_Codigo(Texto(ventana, "lblTambo")));
    e.bandera = Es(ventana, "frmAnimales");
  } else if (Es(ventana, "frmTablas")) {
    e.titulo = Texto(ventana, "Label_Tabla");
    e.bandera = true;
  } else if (Es(ventana, "frmCarga_Eventos")) {
    e.titulo = Con_Fecha(QStringLiteral("Historia animal ") + Texto(ventana, "RP"));
  } else if (Es(ventana, "frmEntidades") || Es(ventana, "frmTabla_Cel_Som")) {
    e.titulo = caption;
  } else if (Es(ventana, "frmProductores")) {
    e.titulo = caption + QStringLiteral(" ") + Texto(ventana, "lblEntidad");
  } else if (Es(ventana, "frmPersonal")) {
    // Uses the tab's own caption, with the index narrowed to 0 or 1 just as Grilla narrows its
    // choice of grid.
    e.titulo = Titulo_Pestania(ventana, "SSTab1", Pestania(ventana, "SSTab1") == 0 ? 0 : 1);
  } else if (Es(ventana, "frmSemen")) {
    e.titulo = Con_Fecha(Pestania(ventana, "SSTab1") == 0 ? QStringLiteral("Compras semen")
                                                           : QStringLiteral("Stock semen"));
  } else if (Es(ventana, "frmTambos")) {
    e.titulo = caption + QStringLiteral(" ") + Texto(ventana, "lblProductor");
  } else if (Es(ventana, "frmListado_Fijo")) {
    e.titulo = Con_Fecha(caption);
  } else if (Es(ventana, "frmTorosServicioNatural")) {
    e.titulo = caption;
    e.bandera = true;
  } else if (Es(ventana, "frmFichaAnimal")) {
    // Only the events title carries the date. The test on tab 2 must stay equal to the one in
    // Grilla, or the production grid would be saved under an events title.
    e.titulo = Pestania(ventana, "sst1") == 2 ? Con_Fecha(QStringLiteral("Eventos animal ") + Texto(ventana, "RP"))
                                              : QStringLiteral("Producción animal ") + Texto(ventana, "RP");
  }
  // Each window that Grilla knows has a branch above; one added there alone would be exported with
  // an empty title.
  return e;
}

bool Preparar_Impresion(QWidget& ventana, CImpresionGrilla& trabajo) {
  FlexGrid* grilla = Grilla(ventana, Comando::Imprimir);
  // Returns before the job is touched, so on false the caller's job is unchanged.
  if (!grilla) return false;
  const QString caption = Caption(ventana);
  // Header lines are numbered from 0. Windows that set none leave the job's header lines as they
  // came.
  const auto linea = [&](int indice, const QString& texto) { trabajo.Encabezado(indice)->setTexto(texto); };
  if (Es(ventana, "frmAnimales")) {
    trabajo.Título = caption;
    linea(0, Texto(ventana, "lblTambo"));
  } else if (Es(ventana, "frmTablas")) {
    trabajo.Título = Texto(ventana, "Label_Tabla");
  } else if (Es(ventana, "frmCarga_Eventos")) {
    trabajo.Título = QStringLiteral("Historia animal ") + Texto(ventana, "RP") + QStringLiteral(" ") + Tambo_Y_Codigo();
  } else if (Es(ventana, "frmControles")) {
    trabajo.Título = Texto(ventana, "lblTambo");
  } else if (Es(ventana, "frmEntidades")) {
    trabajo.Título = caption;
  } else if (Es(ventana, "frmProductores")) {
    trabajo.Título = caption;
    linea(0, Texto(ventana, "lblEntidad"));
  } else if (Es(ventana, "frmPersonal")) {
    trabajo.Título = Pestania(ventana, "SSTab1") == 0 ? QStringLiteral("INSPECTORES") : QStringLiteral("LABORATORISTAS");
  } else if (Es(ventana, "frmSemen")) {
    trabajo.Título = Pestania(ventana, "SSTab1") == 0 ? QStringLiteral("Compras Semen") : QStringLiteral("Stock Semen");
    linea(0, Texto(ventana, "lblTermo"));
  } else if (Es(ventana, "frmTabla_Cel_Som")) {
    trabajo.Título = QStringLiteral("Tabla de conversión de valores en el ingreso de Recuento Celular");
  } else if (Es(ventana, "frmTambos")) {
    trabajo.Título = caption;
    linea(0, Texto(ventana, "lblEntidad"));
    linea(1, Texto(ventana, "lblProductor"));
  } else if (Es(ventana, "frmListado_Fijo")) {
    // The hook is set from outside this code and may be null, so it is tested before the call.
    // Once set, it has the title and header lines to itself, and the caption is not used.
    if (Gancho_Preparar_Impresion_Listado)
      Gancho_Preparar_Impresion_Listado(ventana, trabajo);
    else
      trabajo.Título = ventana.windowTitle();
  } else if (Es(ventana, "frmFichaAnimal")) {
    QString titulo = (Pestania(ventana, "sst1") == 2 ? QStringLiteral("Eventos animal ")
                                                      : QStringLiteral("Produccion animal ")) +
                     Texto(ventana, "RP");
    const QString nombre = Texto(ventana, "lblNombreAnimal");
    // The name is optional: with RP "123" and name "Lola" on tab 2 the title starts "Eventos
    // animal 123 - Lola - ", and without a name "Eventos animal 123 - ", before the farm word and
    // code.
    if (!nombre.isEmpty()) titulo += QStringLiteral(" - ") + nombre;
    trabajo.Título = titulo + QStringLiteral(" - ") + Tambo_Y_Codigo();
  } else {
    // A window with a grid that has no print title of its own
    // (frmTorosServicioNatural) prints under its caption.
    trabajo.Título = caption;
  }
  // Assigned after the branches, so the grid chosen by Grilla stands even if the report hook has
  // set another.
  trabajo.Grilla = grilla;
  return true;
}

std::optional<Impresion::Datos_Impresion_Lista> Lista_De(QWidget& ventana) {
  Impresion::Datos_Impresion_Lista datos;
  if (Es(ventana, "frmSeleccionar_Toro")) {
    datos.Lista = ventana.findChild<QTreeWidget*>(QStringLiteral("List_Toros"));
    const QString texto = Texto(ventana, "txtTexto_Busqueda");
    // A missing option button counts as not marked.
    const auto marcada = [&](const char* opcion) {
      const auto* o = ventana.findChild<QAbstractButton*>(QLatin1String(opcion));
      return o && o->isChecked();
    };
    // The three tests are independent: if more than one were marked the last would win, and with
    // none marked the title is left as it was.
    if (marcada("optQue_Contenga")) datos.Titulo = QStringLiteral("Lista de toros con el texto ") + texto;
    if (marcada("optQue_Comience")) datos.Titulo = QStringLiteral("Lista de toros que comienzan con el texto ") + texto;
    if (marcada("optQue_Sea_Igual")) datos.Titulo = QStringLiteral("Toros con el texto ") + texto;
  } else if (Es(ventana, "frmSeleccionar_Termo")) {
    datos.Lista = ventana.findChild<QTreeWidget*>(QStringLiteral("List_Termos"));
    // The producer's name is read from the shared Rs_Productores recordset, not from a control of
    // the window, so the recordset must stand on the right producer when this is called.
    datos.Titulo = QStringLiteral("Lista de termos del productor ") +
                   Rs_Productores.Fields(QStringLiteral("Nombre_Prod")).Value().toString();
  }
  // One test covers both an unknown window and a known one whose list is not found by name.
  if (!datos.Lista) return std::nullopt;
  return datos;
}

}  // namespace Ventanas_Grilla

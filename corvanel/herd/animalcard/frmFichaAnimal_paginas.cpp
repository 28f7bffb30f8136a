// The animal card's pages of general data, event history with the event
// details, and production per test day.

#include <QFontMetricsF>
#include <QLabel>
#include <QTabWidget>
#include <cmath>

#include "common/controls/clipped_texts.h"
#include "common/controls/flex_grid.h"
#include "common/controls/grid_helpers.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/fechas_texto.h"
#include "common/util/globales.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/historia_animal.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"
#include "corvanel/model/codigos_evento.h"

using CL_Rutinas::Campo_Long;
using CL_Rutinas::Campo_Texto;

namespace {

// Reads from the current record of Rs_Animales, so the pages are right only while that record is
// the card's animal.
QVariant Campo(const char* nombre) { return Rs_Animales.Value(QString::fromLatin1(nombre)); }
// A number above 0 as text; empty text otherwise.
QString Positivo(const char* nombre) {
  const qint32 v = Campo_Long(Campo(nombre));
  return v > 0 ? QString::number(v) : QString();
}
qint32 Dia(const vb::Date& d) { return static_cast<qint32>(std::floor(d.serial)); }

// The description of a code in the current table of a catalogue, or the one
// at the list's unchanged position when the code is missing.
QString Descripcion_Codigo(CTablas& tablas, int numero, int codigo) {
  // An error for a table missing from the catalogue goes on to the caller; only an error from
  // reading the description is turned into empty text below.
  tablas.BuscarTablaPorNumero(numero);
  const auto codigos = tablas.Tipificacion();
  if (!codigos) return {};
  codigos->Buscar(codigo, false);
  try {
    return codigos->Descripción();
  } catch (const vb::RuntimeError&) {
    return {};
  }
}

}  // namespace

// ---- Page 0.

void frmFichaAnimal::Mostrar_Datos_Generales() {
  // Skips the work when the page already shows this animal. The RP is stored as the last step, so
  // a fill broken off by an error is done again at the next call.
  if (RP_Datos_Mostrados == RP_Animal_Actual()) return;
  lblNombre2->setText(Campo_Texto(Campo("Nombre_Animal")));
  const QVariant nacimiento = Campo("Fecha_Nacimiento");
  if (vb::IsNull(nacimiento) || !nacimiento.isValid()) {
    lblFecha_Nacimiento2->clear();
  } else {
    const vb::Date fecha = CL_Rutinas::Campo_Fecha(nacimiento);
    lblFecha_Nacimiento2->setText(vb::Format(fecha, QStringLiteral("dd/mm/yyyy")) + QStringLiteral(" (") +
                                  Funciones::Texto_Edad(fecha) + QStringLiteral(")"));
  }
  // A breed never recorded, or one another program damaged (read as Null),
  // shows none, as the animal editor shows it.
  const QVariant codigoRaza = Campo("Raza");
  const bool sinRaza = vb::IsNull(codigoRaza) || !codigoRaza.isValid();
  // -1 stands for no recorded breed. It differs from 0, so the test below also leaves category and
  // section empty for such an animal.
  const qint32 raza = sinRaza ? -1 : Campo_Long(codigoRaza);
  lblRaza2->setText(sinRaza ? QString() : CL_Funciones::Nombre_Raza(raza));
  // Category and section are shown for breed 0 only; the labels are cleared otherwise so that the
  // previous animal's texts do not remain.
  if (raza != 0) {
    lblCategoria2->clear();
    lblSeccion2->clear();
  } else {
    lblCategoria2->setText(CL_Funciones::Nombre_Categoria(Campo_Long(Campo("Categoria"))));
    lblSeccion2->setText(CL_Funciones::Nombre_Seccion(Campo_Long(Campo("Seccion"))));
  }
  lblRC2->setText(Positivo("RC"));
  lblHBA2->setText(Positivo("HBA_Animal"));
  // The origins are opened by the first animal that needs them and then kept open.
  if (Rs_Origenes_Animales.IsNothing()) CL_Rutinas::Abrir_Origenes_Animales();
  // Cleared beforehand, so that an empty list of origins or an unknown code leaves the label
  // blank.
  lblProcedencia2->clear();
  if (Rs_Origenes_Animales.RecordCount() > 0) {
    Rs_Origenes_Animales.FindFirst(QStringLiteral("Cod_Origen = ?"), {Campo_Long(Campo("Cod_Origen"))});
    if (!Rs_Origenes_Animales.NoMatch())
      lblProcedencia2->setText(Campo_Texto(Rs_Origenes_Animales.Value(QStringLiteral("Descripcion"))));
  }
  lblRC_Madre2->setText(Positivo("RC_Madre"));
  lblHBA_Madre2->setText(Positivo("HBA_Madre"));
  lblRP_Madre2->setText(Campo_Texto(Campo("RP_Madre")));
  lblHBA_Padre2->setText(Positivo("HBA_Padre"));
  lblRP_Padre2->setText(Campo_Texto(Campo("RP_Padre")));
  RP_Datos_Mostrados = RP_Animal_Actual();
}

// ---- Page 2.

void frmFichaAnimal::Mostrar_Eventos() {
  // Fills the grid once per animal; until RP_Eventos_Mostrados differs from the current RP,
  // returning to the page keeps the selected row and its details.
  if (RP_Eventos_Mostrados == RP_Animal_Actual()) return;
  Limpiar_Detalle_Evento();
  // Filling the grid can move its current row. While this flag is set, grdEventos_RowColChange
  // ignores such moves and builds no details for half-filled rows.
  Llenando_Eventos = true;
  // The columns are set up on the first call only. Their starting widths add up to 900 + 1600 +
  // 1600 = 4100 twips, which is also the grid's first width.
  if (!Columnas_Eventos_Preparadas) {
    grdEventos->setCols(4);
    grdEventos->setFixedRows(1);
    const int anchos[] = {900, 1600, 1600};
    for (int c = 0; c < 3; ++c) {
      grdEventos->setColWidth(c, anchos[c]);
      grdEventos->setFixedAlignment(c, 3);
    }
    grdEventos->setWidth(anchos[0] + anchos[1] + anchos[2]);
    // The fourth column is invisible and carries the event number, which Mostrar_Detalle_Evento
    // and imgEvento_Click use to link a row with its event.
    grdEventos->setColWidth(3, 0);
    grdEventos->setRow(0);
    Columnas_Eventos_Preparadas = true;
  }
  QString rp;
  CL_Rutinas::Mostrar_Historia_Animal(*grdEventos, rp);
  // Each column as wide as its longest text (an unknown event's name).
  controls::WidenGridColumnsToTexts(*grdEventos);
  Rutinas::Ajustar_Ancho_Grilla(*grdEventos, 200);
  // Row 0 is the heading, so there is something to scroll to only from two rows on. The list opens
  // at its end.
  if (grdEventos->Rows() > 1) grdEventos->setTopRow(grdEventos->Rows() - 1);
  RP_Eventos_Mostrados = RP_Animal_Actual();
  Llenando_Eventos = false;
}

// Replaces the details whenever the selected row changes, except while the grid is being filled or
// exported, when the moves are not the user's.
void frmFichaAnimal::grdEventos_RowColChange() {
  if (Llenando_Eventos || Exportando_Grilla) return;
  Limpiar_Detalle_Evento();
  // The heading row has no event: the old details are already gone and no new ones follow.
  if (grdEventos->Row() == 0) return;
  Mostrar_Detalle_Evento();
  // RowPos counts from the grid's own top, so the grid's Top is added to get a position on the
  // page. The arrow stands 30 twips to the right of the grid.
  imgFlecha->move(platform::TwipsToPixelsX(grdEventos->Left() + grdEventos->Width() + 30),
                  platform::TwipsToPixelsY(grdEventos->Top() + grdEventos->RowPos(grdEventos->Row()) + 30));
  imgFlecha->show();
}

// Hides the rows without deleting them and sets the count to zero, so that Agregar_Detalle_Evento
// starts again at the first row and reuses the labels. One loop serves both lists because they
// grow together.
void frmFichaAnimal::Limpiar_Detalle_Evento() {
  for (size_t i = 0; i < lblEtiquetaDetalleEvento.size(); ++i) {
    lblEtiquetaDetalleEvento[i]->hide();
    lblValorDetalleEvento[i]->hide();
  }
  Cantidad_Filas_Detalle = 0;
  imgFlecha->hide();
}

// Adds one row of label and value below the last. Element 0 of each list is the template: it is
// not used as a row, but gives the font, size, alignment and starting position.
void frmFichaAnimal::Agregar_Detalle_Evento(const QString& etiqueta, const QString& valor) {
  // The count is raised first, so rows start at 1.
  const auto k = static_cast<size_t>(++Cantidad_Filas_Detalle);
  for (std::vector<QLabel*>* lista : {&lblEtiquetaDetalleEvento, &lblValorDetalleEvento}) {
    // Rows are added one at a time from 1, so at most one label is missing per list and a single
    // push_back puts it at position k.
    if (lista->size() <= k) {
      QLabel* plantilla = (*lista)[0];
      auto* nuevo = new QLabel(plantilla->parentWidget());
      nuevo->setObjectName(plantilla->objectName());
      nuevo->setProperty("Index", static_cast<int>(k));
      nuevo->setAlignment(plantilla->alignment());
      nuevo->setFont(plantilla->font());
      nuevo->resize(plantilla->size());
      lista->push_back(nuevo);
    }
    // Each row is placed from the one before it, 400 twips lower; the third row is thus about 1200
    // twips below the template.
    QLabel* anterior = (*lista)[k - 1];
    (*lista)[k]->move(anterior->x(), anterior->y() + platform::TwipsToPixelsY(400));
  }
  lblEtiquetaDetalleEvento[k]->setText(etiqueta);
  lblValorDetalleEvento[k]->setText(valor);
  lblEtiquetaDetalleEvento[k]->show();
  lblValorDetalleEvento[k]->show();
}

// Finds the cached event behind the selected row and adds one line per known fact; which lines
// appear depends on the event type and on the farm's options. The details must have been cleared
// before, since rows are only appended here.
void frmFichaAnimal::Mostrar_Detalle_Evento() {
  setCursor(Qt::WaitCursor);
  // The destructor restores the cursor however the method ends: at one of the early returns, at
  // the end or through an exception.
  struct Restaurar {
    QWidget* w;
    ~Restaurar() { w->unsetCursor(); }
  } restaurar{this};
  const qint32 numero = static_cast<qint32>(vb::Val(grdEventos->TextMatrix(grdEventos->Row(), 3)));
  const Animal_En_Memoria& animal = Animales_En_Memoria.at(static_cast<size_t>(Indice_Animal_En_Memoria));
  const Evento_En_Memoria* evento = nullptr;
  // Looks for the number and not the row's position, within both the stated count and the vector's
  // real size.
  for (qint32 i = 0; i < animal.Cantidad_Eventos && i < static_cast<qint32>(animal.Eventos.size()); ++i)
    if (animal.Eventos[static_cast<size_t>(i)].N_Evento == numero) {
      evento = &animal.Eventos[static_cast<size_t>(i)];
      break;
    }
  // An event that is no longer cached and one of type Alta are left without details.
  if (!evento || evento->Cod_Evento == Codigo_Evento::Alta) return;
  CEventos& tipos = Tipos_Evento();
  // A code no event type has (damage another program left) shows as such,
  // with nothing of a type.
  const bool conocido = Tipo_Evento_Conocido(evento->Cod_Evento);

  // Gives the RP alone, or RP and name joined, as in 1234 - Lola.
  QString animalTexto = animal.RP;
  const QString nombre = Campo_Texto(Campo("Nombre_Animal"));
  if (!nombre.isEmpty()) animalTexto += QStringLiteral(" - ") + nombre;
  Agregar_Detalle_Evento(QStringLiteral("Animal:"), animalTexto);
  Agregar_Detalle_Evento(QStringLiteral("Evento:"), conocido ? tipos.Nombre() : Evento_Desconocido());
  Agregar_Detalle_Evento(QStringLiteral("Fecha evento:"), vb::ShortDateText(evento->Fecha_Evento));
  if (!conocido) return;
  // Puts the five code fields in an array so that table k of the type is paired with codigos[k -
  // 1].
  const qint16 codigos[] = {evento->Codigo1, evento->Codigo2, evento->Codigo3, evento->Codigo4, evento->Codigo5};
  for (int k = 1; k <= 5; ++k) {
    const auto tabla = tipos.Tabla(k);
    // A type need not use all five tables; a place without a table, or with a negative number,
    // adds no row.
    if (!tabla || tabla->Numero < 0) continue;
    Agregar_Detalle_Evento(tipos.TextoTabla(k) + QStringLiteral(":"),
                           Descripcion_Codigo(Tablas_Codigos(), tabla->Numero, codigos[k - 1]));
  }
  if (evento->Cod_Evento == Codigo_Evento::Parto) {
    // The value of Codigo1 decides how many calves are listed: 2 gives two rows, 3 and 5 give one,
    // and other values give none.
    if (evento->Codigo1 == 2) {
      Agregar_Detalle_Evento(QStringLiteral("RP de la cría 1:"), Texto_RP_Cria(evento->RP_Cria));
      Agregar_Detalle_Evento(QStringLiteral("RP de la cría 2:"), Texto_RP_Cria(evento->RP_Cria_2));
    } else if (evento->Codigo1 == 3 || evento->Codigo1 == 5) {
      Agregar_Detalle_Evento(QStringLiteral("RP de la cría:"), Texto_RP_Cria(evento->RP_Cria));
    }
  }
  if (evento->Cod_Evento == Codigo_Evento::Servicio) {
    // One field holds three cases: from 1 up it is a bull's number, 0 and -1 mean that no bull is
    // shown, and below -1 it is the key of a natural-service bull, looked up with its sign, so -7
    // is searched as N_Toro = -7.
    const qint32 toro = evento->HBA_Toro;
    const QString rotulo = Usar_HBA ? QStringLiteral("HBA toro:") : QStringLiteral("Toro:");
    if (toro >= 1) {
      Agregar_Detalle_Evento(rotulo, QString::number(toro));
      if (Rs_Toros.IsNothing()) CL_Rutinas::Abrir_Toros();
      // The row with the bull's name is added only when the bull is found; the number above is
      // shown in either case.
      if (!Rs_Toros.IsNothing() && Hay_Toros) {
        Rs_Toros.Seek(QStringLiteral("="), {toro});
        if (!Rs_Toros.NoMatch())
          Agregar_Detalle_Evento(QStringLiteral("Nombre toro:"), Campo_Texto(Rs_Toros.Value(QStringLiteral("Nombre_Toro"))));
      }
      // The nickname comes from the semen stock, so it is looked up only on farms that keep one.
      if (Tambo_Stock_Semen) {
        if (Rs_Stock_Semen.IsNothing())
          CL_Rutinas::Abrir_Stock_Semen(CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo"))));
        Rs_Stock_Semen.FindFirst(QStringLiteral("HBA_Toro = ?"), {toro});
        if (!Rs_Stock_Semen.NoMatch()) {
          const QVariant apodo = Rs_Stock_Semen.Value(QStringLiteral("Apodo"));
          if (!vb::IsNull(apodo) && apodo.isValid()) Agregar_Detalle_Evento(QStringLiteral("Apodo toro:"), apodo.toString());
        }
      }
    } else if (toro >= -1) {
      // The row is kept with an empty value, which shows that the bull was not recorded.
      Agregar_Detalle_Evento(rotulo, QString());
    } else {
      if (Rs_Toros_Servicio_Natural.IsNothing()) CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
      Rs_Toros_Servicio_Natural.FindFirst(QStringLiteral("N_Toro = ?"), {toro});
      if (!Rs_Toros_Servicio_Natural.NoMatch())
        Agregar_Detalle_Evento(QStringLiteral("Nombre toro:"),
                               Campo_Texto(Rs_Toros_Servicio_Natural.Value(QStringLiteral("Nombre"))));
    }
    // A natural service, below -1, gets no inseminator row. For the others the row is present even
    // when the name is empty or not found.
    if (toro >= -1) {
      QString inseminador;
      if (evento->N_Inseminador > 0) {
        if (Rs_Inseminadores.IsNothing()) CL_Rutinas::Abrir_Inseminadores();
        Rs_Inseminadores.FindFirst(QStringLiteral("N_Inseminador = ?"), {evento->N_Inseminador});
        if (!Rs_Inseminadores.NoMatch())
          inseminador = Campo_Texto(Rs_Inseminadores.Value(QStringLiteral("Nombre_Inseminador")));
      }
      Agregar_Detalle_Evento(QStringLiteral("Inseminador:"), inseminador);
    }
  }
  // The farm's option decides whether the row exists; the event only decides whether it has a
  // name.
  if (CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Cargar_Responsable_SiNo")))) {
    QString responsable;
    if (evento->N_Responsable > 0) {
      if (Rs_Responsables.IsNothing()) CL_Rutinas::Abrir_Responsables();
      Rs_Responsables.FindFirst(QStringLiteral("N_Responsable = ?"), {evento->N_Responsable});
      if (!Rs_Responsables.NoMatch())
        responsable = Campo_Texto(Rs_Responsables.Value(QStringLiteral("Nombre_Responsable")));
    }
    Agregar_Detalle_Evento(QStringLiteral("Responsable:"), responsable);
  }
  if (CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Cargar_Comentario_SiNo")))) {
    // The comment texts have a table per event type, numbered 100 above the event code: code 3
    // uses table 103. A comment code below 1 means no comment and leaves the value empty.
    const QString comentario =
        evento->Codigo_Comentario < 1
            ? QString()
            : Descripcion_Codigo(Tablas_Comentarios(), evento->Cod_Evento + 100, evento->Codigo_Comentario);
    Agregar_Detalle_Evento(QStringLiteral("Comentario:"), comentario);
  }
}

// ---- Page 3.

void frmFichaAnimal::Leer_Produccion_Control() {
  const QVariant fecha = Rs_Produccion_Animal.Value(QStringLiteral("Fecha_Control"));
  const bool sinFecha = vb::IsNull(fecha) || !fecha.isValid();
  const qint32 dia = sinFecha ? Fecha_Produccion_Leida : Dia(CL_Rutinas::Campo_Fecha(fecha));
  if (dia == Fecha_Produccion_Leida && RP_Animal_Actual() == RP_Produccion_Leida) return;
  Produccion_Leida = Valores_Produccion::Leer(Rs_Produccion_Animal);
  RP_Produccion_Leida = RP_Animal_Actual();
  Fecha_Produccion_Leida = dia;
}

// Builds the columns from the farm's options and then adds one row per test day that has milk
// values. The grid is hidden while this goes on, and the RP is stored only once it is complete.
void frmFichaAnimal::Mostrar_Produccion() {
  if (RP_Produccion_Mostrada == RP_Animal_Actual()) return;
  grdProduccion->hide();
  using C = Valores_Produccion;
  // Pairs a heading with a function that gives its value, so headings and cells come from one list
  // and cannot get out of step.
  struct Columna {
    QString titulo;
    std::function<double()> valor;
  };
  // The column functions hold a reference to this member and read it when called.
  // Leer_Produccion_Control must therefore run for each record before its cells are written.
  const C& p = Produccion_Leida;
  std::vector<Columna> columnas = {{QStringLiteral("Leche 1º ctrl"), [&p] { return p.Leche[0]; }}};
  // Two milkings give the first, second and total columns; three also give the third. With one
  // milking only the first and the total appear.
  if (Tambo_Cantidad_Ordenes >= 2) columnas.push_back({QStringLiteral("Leche 2º ctrl"), [&p] { return p.Leche[1]; }});
  if (Tambo_Cantidad_Ordenes == 3) columnas.push_back({QStringLiteral("Leche 3º ctrl"), [&p] { return p.Leche[2]; }});
  columnas.push_back({QStringLiteral("Leche total"), [&p] { return p.Calcular_Leche_Total(); }});
  const struct {
    bool analiza;
    C::Componente componente;
    const char* porcentaje;
    const char* kilos;
  } componentes[] = {{Tambo_Analiza_Grasa, C::Grasa, "% grasa", "Kg. grasa"},
                     {Tambo_Analiza_Proteinas, C::Proteina, "% Prot.", "Kg. Prot."},
                     {Tambo_Analiza_Lactosa, C::Lactosa, "% Lact.", "Kg. Lact."}};
  // Each component the farm analyses adds two columns, percentage and kilos, the kilos rounded to
  // two decimals.
  for (const auto& c : componentes) {
    if (!c.analiza) continue;
    const C::Componente comp = c.componente;
    columnas.push_back({QString::fromUtf8(c.porcentaje), [&p, comp] { return p.Calcular_Porcentaje(comp); }});
    columnas.push_back({QString::fromUtf8(c.kilos),
                        [&p, comp] { return Produccion_Texto::Redondear_2(p.Calcular_Kilos_Total(comp)); }});
  }
  if (Tambo_Analiza_Celulas)
    columnas.push_back({QStringLiteral("Cel. Som."), [&p] { return p.Calcular_Celulas_Somaticas(); }});

  // One more than the list, because column 0 holds the date; grid column c therefore takes its
  // heading and value from columnas[c - 1].
  const int cantidad = static_cast<int>(columnas.size()) + 1;
  // Cutting the grid to its heading removes the rows of the previous animal.
  grdProduccion->setRows(1);
  grdProduccion->setFixedRows(1);
  grdProduccion->setCols(cantidad);
  grdProduccion->setTextMatrix(0, 0, QStringLiteral("Fecha control"));
  for (int c = 1; c < cantidad; ++c) grdProduccion->setTextMatrix(0, c, columnas[static_cast<size_t>(c - 1)].titulo);
  const QFontMetricsF medida(grdProduccion->font());
  for (int c = 0; c < cantidad; ++c) {
    // The text is measured in pixels, while column widths are in twips. At 15 twips per pixel, a
    // heading of 60 pixels gives 900, and the margin of 120 makes it 1020.
    const double ancho = platform::PixelsToTwipsX(1) * medida.horizontalAdvance(grdProduccion->TextMatrix(0, c));
    grdProduccion->setColWidth(c, static_cast<int>(std::lround(ancho + 120)));
    grdProduccion->setColAlignment(c, c == 0 ? 4 : 7);
  }

  CL_Rutinas::Abrir_Produccion_Animal(Campo_Texto(Campo("RP")));
  // Keeps the day of the last event in list order that starts a lactation. It stays 0 when there
  // is none, and later days then all count as belonging to the current lactation.
  qint32 ultimoInicio = 0;
  const Animal_En_Memoria& animal = Animales_En_Memoria.at(static_cast<size_t>(Indice_Animal_En_Memoria));
  for (qint32 i = 0; i < animal.Cantidad_Eventos && i < static_cast<qint32>(animal.Eventos.size()); ++i)
    if (animal.Eventos[static_cast<size_t>(i)].IniciaNuevaLactancia)
      ultimoInicio = Dia(animal.Eventos[static_cast<size_t>(i)].Fecha_Evento);
  if (Rs_Produccion_Animal.RecordCount() > 0) {
    for (Rs_Produccion_Animal.MoveFirst(); !Rs_Produccion_Animal.Eof(); Rs_Produccion_Animal.MoveNext()) {
      Leer_Produccion_Control();
      // A milk value above -1 counts as recorded, so 0 is a value and -1 is not. A day without any
      // is left out, unless its milk data is marked as damaged.
      if (!(p.Leche[0] > -1 || p.Leche[1] > -1 || p.Leche[2] > -1) && !p.Leche_Danada) continue;
      const vb::Date fecha = CL_Rutinas::Campo_Fecha(Rs_Produccion_Animal.Value(QStringLiteral("Fecha_Control")));
      const int fila = grdProduccion->Rows();
      grdProduccion->setRows(fila + 1);
      // Days after the last start are white and the rest pale yellow. With a start on day 45000, a
      // test on 45000 still counts as earlier and one on 45001 as current.
      const controls::OleColor fondo = Dia(fecha) > ultimoInicio ? controls::Rgb(255, 255, 255) : controls::Rgb(255, 255, 208);
      grdProduccion->setRow(fila);
      for (int c = 0; c < cantidad; ++c) {
        // The background applies to the grid's current cell, so row and column are selected before
        // each colouring.
        grdProduccion->setCol(c);
        grdProduccion->setCellBackColor(fondo);
      }
      grdProduccion->setTextMatrix(fila, 0, vb::ShortDateText(fecha));
      for (int c = 1; c < cantidad; ++c)
        grdProduccion->setTextMatrix(fila, c, Produccion_Texto::Texto_Valor(columnas[static_cast<size_t>(c - 1)].valor()));
    }
  }
  // A column is at least as wide as its widest value, so that no value is cut.
  for (int c = 1; c < cantidad; ++c)
    for (int f = 1; f < grdProduccion->Rows(); ++f) {
      // Uses the same measure and margin as the headings.
      const double ancho = platform::PixelsToTwipsX(1) * medida.horizontalAdvance(grdProduccion->TextMatrix(f, c)) + 120;
      // Widths only grow here, so a column does not become narrower than its heading.
      if (ancho > grdProduccion->ColWidth(c)) grdProduccion->setColWidth(c, static_cast<int>(std::lround(ancho)));
    }
  Rutinas::Ajustar_Ancho_Grilla(*grdProduccion, 200);
  if (grdProduccion->Rows() > 1) grdProduccion->setTopRow(grdProduccion->Rows() - 1);
  grdProduccion->show();
  RP_Produccion_Mostrada = RP_Animal_Actual();
}

// Takes off the lasting highlight that lblValorProduccion_Click puts on a row.
void frmFichaAnimal::grdProduccion_Click() { grdProduccion->setHighLight(0); }

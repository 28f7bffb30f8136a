/*
 * Checks an edited establishment, turns it into column and value pairs, and stores them as a new
 * or changed row of Tambos. Guardar does not call Verificar, so the caller has to run the check
 * first. Guardar takes the pairs from Columnas, builds the statement from them, and writes the
 * row, the lists of names in use and the operation record in one transaction. Only after that does
 * it move the current establishment number and reload what depends on it. The entity and producer
 * come from the program's current ones, not from the edited data.
 */
#include "corvanel/farm/datos_tambo.h"

#include <QStringList>
#include <QTime>

#include "common/dao/transaction.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/listas_uso.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/organizacion.h"

namespace datos_tambo {
namespace {

using parametros_tambo::Falla;

// Moves a refusal of the parameter pages to the editor's page.
Falla En_El_Editor(Falla falla) {
  falla.pagina += kDesplazamiento_Parametros;
  return falla;
}

QString Palabra() { return MLenguaje::Tambo_Minuscula(); }

}  // namespace

// Stops at the first refusal, so the order of the tests decides which message is shown; an empty
// result means the data may be stored. Each refusal carries the page and the field it concerns.
std::optional<Falla> Verificar(const Tambo_Editado& t) {
  const parametros_tambo::Tambo_Verificado tambo{t.llevar == 2};
  if (t.nombre.isEmpty())
    return Falla{QStringLiteral("El Nombre del Establecimiento no se puede dejar en blanco"), kPagina_General,
                 QStringLiteral("Nombre")};
  if (t.prefijo_obligatorio && t.prefijo.isEmpty())
    return Falla{QStringLiteral("El Prefijo del Establecimiento no se puede dejar en blanco"), kPagina_General,
                 QStringLiteral("Prefijo")};
  // The circuit is demanded only while its box is visible; otherwise a missing one passes and
  // Columnas stores 0.
  if (t.circuito_visible && !t.circuito)
    return Falla{QStringLiteral("Debe ingresar el circuito al que pertenece el ") + Palabra(), kPagina_General,
                 QStringLiteral("Circuito")};
  if (t.stock_semen && !t.termo)
    return Falla{QStringLiteral("Está activada la casilla que indica que se llevará stock de semen, debe indicar el "
                                "termo con el que trabajará el ") +
                     Palabra(),
                 kPagina_Opciones, QStringLiteral("Termo")};
  // Refusals from parametros_tambo count pages from the first parameter page, so each one has to
  // pass through En_El_Editor before it is returned.
  if (auto falla = parametros_tambo::Verificar_Requeridos(t.parametros, &tambo)) return En_El_Editor(*falla);
  if (auto falla = parametros_tambo::Verificar_Ordenes(t.parametros)) return En_El_Editor(*falla);
  // What the boxes check when they are left, again: a press on Cancel that
  // ended in no click silenced those checks, and a loaded value never met
  // them.
  if (!t.modificando)
    if (auto rechazo = Registro::Verificar_Numero_Nuevo(Registro::Nivel::Tambo, t.numero))
      return Falla{rechazo->Mensaje, kPagina_General, QStringLiteral("txtNumero"), false, true};
  if (auto falla = parametros_tambo::Verificar_Rangos_Tambo(t.parametros, t.oficial, tambo))
    return En_El_Editor(*falla);
  return std::nullopt;
}

// The order of the pairs becomes the order of names and parameters in the statement, and a column
// may be added only once. Leaving a column out has a meaning: a change keeps the stored value, and
// an insert leaves the column to the table's default.
std::vector<std::pair<QString, QVariant>> Columnas(const Tambo_Editado& t) {
  using parametros_tambo::Numero_Local;
  using parametros_tambo::Valor_Numerico;
  const parametros_tambo::Campos& p = t.parametros;
  std::vector<std::pair<QString, QVariant>> c;
  const auto poner = [&](const char* columna, const QVariant& valor) {
    // Column names are read as Latin-1, which suits the plain spellings without ñ used in this
    // list.
    c.emplace_back(QString::fromLatin1(columna), valor);
  };
  const auto entero = [](const QString& texto) { return QVariant(Valor_Numerico(texto)); };
  const auto marcada = [&](const char* casilla) { return p.marcada.value(QString::fromLatin1(casilla)); };
  const auto texto = [&](const char* campo) { return p.texto.value(QString::fromLatin1(campo)); };
  // The box's text, or its kept value while its switch is off.
  const auto vigente = [&](const char* campo, const char* casilla) {
    // With the switch off, the kept value is written, so turning an option off does not replace
    // its number with whatever the box shows.
    return marcada(casilla) ? texto(campo) : p.tag.value(QString::fromLatin1(campo));
  };
  const auto decimal = [&](const char* columna, const QString& valor) {
    // An empty text leaves the column out. Otherwise Numero_Local is tried first, and
    // Valor_Numerico supplies the value when that yields none.
    if (!valor.isEmpty()) poner(columna, Numero_Local(valor).value_or(Valor_Numerico(valor)));
  };

  if (!t.modificando) {
    // The keys, the entry date and these two starting options are written only for a new row. A
    // change finds its row by the keys in Guardar and leaves all six columns as they are.
    poner("N_Entidad", N_Entidad_Corriente);
    poner("N_Productor", N_Productor_Corriente);
    poner("N_Tambo", Registro::Numero_Escrito(t.numero));
    poner("Fecha_Alta", QVariant::fromValue(vb::Today()));
    poner("Cargar_Responsable_SiNo", false);
    poner("Cargar_Comentario_SiNo", true);
  }
  poner("Nombre_Est", t.nombre);
  if (!t.prefijo.isEmpty()) poner("Prefijo_Est", t.prefijo);
  poner("Direccion_Tambo", t.direccion);
  poner("Localidad_Tambo", t.localidad);
  poner("Provincia_Tambo", t.provincia);
  poner("Codigo_Postal_Tambo", t.codigo_postal);
  poner("Telefono_Tambo", t.telefono);
  poner("Cod_Circuito", t.circuito.value_or(0));
  poner("Hectareas_Total", entero(t.hectareas_total));
  poner("Hectareas_Vac_Lech", entero(t.hectareas_vac_lech));
  // Other values of llevar leave the column out, and the two draft options below are written only
  // for 2.
  if (t.llevar == 1 || t.llevar == 2) poner("Llevar_Prod_Reprod", t.llevar);
  if (t.llevar == 2) {
    poner("Borrador_Por_Nombre_SiNo", t.borrador_por_nombre);
    poner("Vacas_Secas_En_Borrador_SiNo", t.vacas_secas_borrador);
  }
  poner("Servicio_Natural", t.servicio_natural);
  poner("Realiza_Loteo_SiNo", t.realiza_loteo);
  // With natural service both stock columns are left out. Without it, turning the semen stock off
  // writes 0 as the tank number, even if a tank is still selected.
  if (!t.servicio_natural) {
    poner("Stock_Semen_SiNo", t.stock_semen);
    poner("N_Termo", t.stock_semen ? t.termo.value_or(0) : 0);
  }
  // Column and box are paired because their names differ in places: Analisis_Prot_SiNo takes its
  // value from the box Analisis_Proteinas_SiNo.
  const std::pair<const char*, const char*> analisis[] = {{"Analisis_Grasa_SiNo", "Analisis_Grasa_SiNo"},
                                                          {"Analisis_Prot_SiNo", "Analisis_Proteinas_SiNo"},
                                                          {"Analisis_Lact_SiNo", "Analisis_Lactosa_SiNo"},
                                                          {"Analisis_Cel_Som_SiNo", "Analisis_Cel_Som_SiNo"}};
  for (const auto& [columna, casilla] : analisis) poner(columna, marcada(casilla));
  const std::pair<const char*, const char*> muestras[] = {{"Tipo_Muestra_Grasa", "Analisis_Grasa_SiNo"},
                                                          {"Tipo_Muestra_Proteinas", "Analisis_Proteinas_SiNo"},
                                                          {"Tipo_Muestra_Lactosa", "Analisis_Lactosa_SiNo"},
                                                          {"Tipo_Muestra_Cel_Som", "Analisis_Cel_Som_SiNo"}};
  for (const auto& [lista, casilla] : muestras) {
    const QString nombre = QString::fromLatin1(lista);
    // With the analysis on, the list's index is written, -1 if the list has no entry in the map.
    // With it off, the kept text is converted instead, as vigente does for text boxes.
    poner(lista, marcada(casilla) ? QVariant(p.indice.value(nombre, -1)) : entero(p.tag.value(nombre)));
  }
  decimal("Recuento_Alto", vigente("Recuento_Alto", "Analisis_Cel_Som_SiNo"));
  for (const char* campo : {"No_Retorno_Servicio", "Librado_Servicio", "Celo_Posparto", "Minimo_Ciclo_Estral",
                            "Maximo_Ciclo_Estral"})
    poner(campo, entero(texto(campo)));
  poner("Exa_Puerp_SiNo", marcada("Exa_Puerp_SiNo"));
  poner("Exa_Puerp_Vacas", entero(vigente("Exa_Puerp_Vacas", "Exa_Puerp_SiNo")));
  poner("Exa_Preserv_Vaq_SiNo", marcada("Exa_Preserv_Vaq_SiNo"));
  decimal("Exa_Preserv_Vaq_Edad", vigente("Exa_Preserv_Vaq_Edad", "Exa_Preserv_Vaq_SiNo"));
  poner("Vaca_Repetidora", entero(texto("Vaca_Repetidora")));
  // The boxes for this column and the next carry a txt prefix that the column names lack, so they
  // cannot join the loop above.
  poner("Dias_Abiertos", entero(texto("txtDiasAbiertos")));
  poner("DiasNoCeloVN", entero(texto("txtDiasNoCeloVN")));
  poner("Aviso_Parto", entero(texto("Aviso_Parto")));
  poner("Secado_Prenez", entero(texto("Secado_Prenez")));
  decimal("Secado_Produccion_Prenada", texto("Secado_Produccion_Prenada"));
  poner("Secado_Vacias_Dias_SiNo", marcada("Secado_Vacias_Dias_SiNo"));
  poner("Secado_Vacias_Dias", entero(vigente("Secado_Vacias_Dias", "Secado_Vacias_Dias_SiNo")));
  decimal("Secado_Vacias_Prod", texto("Secado_Vacias_Prod"));
  poner("Minimo_Gestacion", entero(texto("Minimo_Gestacion")));
  poner("Maximo_Gestacion", entero(texto("Maximo_Gestacion")));
  poner("Listado_VAP_7MesesA", t.listado_vap_7);
  poner("Tipo_Ordene", p.indice.value(QStringLiteral("Tipo_Ordene"), -1));
  poner("Tipo_Control", p.indice.value(QStringLiteral("Tipo_Control"), -1));
  const char* horas[] = {"Hora1_Ordene", "Hora2_Ordene", "Hora3_Ordene"};
  for (size_t i = 0; i < 3; ++i) {
    const QTime hora = QTime::fromString(t.horas[i], QStringLiteral("HH:mm"));
    // A time is written only if its box is visible and its text reads as hours and minutes:
    // "05:30" is stored as "05:30:00". Otherwise the column is left out.
    if (t.hora_visible[i] && hora.isValid()) poner(horas[i], hora.toString(QStringLiteral("HH:mm:ss")));
  }
  poner("N_Inspector", t.inspector.value_or(0));
  poner("N_Ordenes", entero(p.ordenes));
  poner("Periodicidad_Visita", entero(texto("Periodicidad_Visita")));
  return c;
}

// Each row of Tablas marked in OcultarEnNuevo yields one row, with the three parameters repeated
// as the establishment's key. If none is marked, nothing is inserted.
void Copiar_Tipificaciones_Ocultas(qint32 N_Entidad, qint32 N_Productor, qint32 N_Tambo) {
  Base_Datos.Execute(QStringLiteral("INSERT INTO Tipificaciones_Ocultas (Tabla, Codigo, N_Entidad, N_Productor, N_Tambo) "
                                    "SELECT Tabla, Codigo, ?, ?, ? FROM Tablas WHERE OcultarEnNuevo <> 0 "
                                    "ORDER BY Tabla, Codigo"),
                     {N_Entidad, N_Productor, N_Tambo});
}

void Guardar(const Tambo_Editado& t, const std::function<void()>& comprobar) {
  // The same conversion as for N_Tambo in Columnas, so the key used here matches the one in the
  // inserted row.
  const qint32 numero = Registro::Numero_Escrito(t.numero);
  const QVariantList claves{N_Entidad_Corriente, N_Productor_Corriente, numero};
  const QString donde = QStringLiteral(" WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?");
  // Built before the transaction opens, so the conversions do not run inside it.
  const std::vector<std::pair<QString, QVariant>> columnas = Columnas(t);
  QStringList nombres;
  QVariantList valores;
  for (const auto& [columna, valor] : columnas) {
    nombres << columna;
    valores << valor;
  }
  dao::RunInTransaction(Base_Datos, [&] {
    QString establecimiento, provincia, localidad;
    if (t.modificando) {
      // The caller's check runs inside the transaction and ahead of the first write, so an
      // exception from it leaves the block with nothing changed. It is not called for a new
      // establishment.
      if (comprobar) comprobar();
      // The old names have to be read before the UPDATE overwrites them; the clean-up at the end
      // of the block needs them.
      dao::Recordset antes = Base_Datos.OpenRecordset(
          QStringLiteral("SELECT Nombre_Est, Provincia_Tambo, Localidad_Tambo FROM Tambos") + donde,
          dao::RecordsetType::Snapshot, claves);
      // If the row has gone in the meantime, this raises an error; the UPDATE alone would match no
      // row and pass unnoticed.
      if (antes.Eof()) vb::Raise(vb::err::RecordDeleted);
      establecimiento = antes.TextValue(0);
      provincia = antes.TextValue(1);
      localidad = antes.TextValue(2);
      antes.Close();
      // The separator carries the placeholder: names A and B give "A = ?, B = ?", the last " = ?"
      // being added after the join. The values must come before the keys, as the WHERE clause
      // stands last.
      Base_Datos.Execute(QStringLiteral("UPDATE Tambos SET ") + nombres.join(QStringLiteral(" = ?, ")) +
                             QStringLiteral(" = ?") + donde,
                         valores + claves);
    } else {
      // One placeholder is written out and the rest repeated, so three columns give (?, ?, ?). The
      // list is never empty, since Columnas adds Nombre_Est without a condition.
      Base_Datos.Execute(QStringLiteral("INSERT INTO Tambos (") + nombres.join(QStringLiteral(", ")) +
                             QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(nombres.size() - 1) +
                             QStringLiteral(")"),
                         valores);
    }
    CL_Rutinas::Agregar_Establecimiento(t.nombre, t.prefijo);
    CL_Rutinas::Agregar_Provincia(t.provincia);
    CL_Rutinas::Agregar_Localidad(t.provincia, t.localidad);
    // Only a new establishment takes over the hidden entries, so a later change leaves its own
    // selection alone.
    if (!t.modificando) Copiar_Tipificaciones_Ocultas(N_Entidad_Corriente, N_Productor_Corriente, numero);
    COperacion operacion;
    operacion.Cod_Oper = t.modificando ? Cod_Operacion::Modificacion_Tambo : Cod_Operacion::Alta_Tambo;
    operacion.N_Entidad = static_cast<qint16>(N_Entidad_Corriente);
    operacion.N_Productor = static_cast<qint16>(N_Productor_Corriente);
    operacion.N_Tambo = static_cast<qint16>(numero);
    CL_Rutinas::Registrar_Operacion(operacion);
    if (t.modificando) {
      // Runs after the UPDATE and after the new names are registered, so this row no longer counts
      // as a user of a name it has just given up. The locality goes before its province, because
      // it is identified by both.
      CL_Rutinas::Eliminar_Localidad_Sin_Uso(provincia, localidad);
      CL_Rutinas::Eliminar_Provincia_Sin_Uso(provincia);
      CL_Rutinas::Eliminar_Establecimiento_Sin_Uso(establecimiento);
    }
  });
  // Reached only when the transaction has returned normally; an exception leaves the current
  // establishment as it was. The number is set before the two reloads below so that they run with
  // the saved establishment as the current one.
  N_Tambo_Corriente = numero;
  CL_Rutinas::Abrir_Tambos();
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->RecargarDatosGenerales();
}

}  // namespace datos_tambo

/*
 * Checks an animal's form, fills in its hidden or blank choices and writes its row, its
 * registration event, its initial production and a log entry. Verificar puts the questions and
 * returns a Parada for the box that stops the save; Normalizar replaces the -1 marks Verificar
 * looks for, so it belongs after it. Escribir asks about hidden data first and then writes
 * everything in one transaction, restoring the form and reopening the shared record sets if that
 * fails. The farm comes from the global keys, and for a modified animal Rs_Animales must stand on
 * its row.
 */
#include "corvanel/herd/guardar_animal.h"

#include <cmath>
#include <limits>

#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "common/util/fechas_texto.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/listas_uso.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/reglas_lactancia.h"
#include "corvanel/herd/textos_codigos.h"

namespace guardar_animal {

namespace {

QString L(const char* texto) { return QString::fromUtf8(texto); }

// 0 for a box that holds no number in range.
qint64 Entero(const QString& texto) { return std::llround(vb::ReadDouble(texto, -9.0e18, 9.0e18).value); }

// A production box: digits and the locale's decimal separator.
float Cifra(const QString& texto) {
  // With a decimal comma "12,5" becomes "12.5" before it is read. The limits passed are those of
  // float, so the narrowing cast cannot overflow.
  QString t = texto;
  t.replace(QChar(static_cast<char16_t>(Separador_Decimal)), QLatin1Char('.'));
  return static_cast<float>(
      vb::ReadDouble(t, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()).value);
}

// No is the default button, so a hasty Enter takes the answer that stops the save or keeps the
// stored data.
int Preguntar(const QString& texto, int icono) {
  Funciones::Senal_Error();
  return vb::MsgBox(texto, vb::vbYesNo | icono | vb::vbDefaultButton2);
}

void Avisar(const QString& texto) {
  Funciones::Senal_Error();
  vb::MsgBox(texto, vb::vbOKOnly | vb::vbExclamation);
}

// The order matches the placeholders of kDonde and the first four columns of the inserts; values
// for further conditions go after these.
QVariantList Claves(const QString& rp) { return {N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente, rp}; }

const QString kDonde = QStringLiteral(" WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? AND RP = ?");

// The fields of Animales the save of a modified animal writes, in the order
// of its UPDATE.
const QStringList kCampos_Guardados = {
    L("RC"),        L("RC_Modi"),  L("HBA_Animal"), L("Fecha_Nacimiento"), L("Fecha_Estimada_SiNo"),
    L("Nombre_Animal"), L("Raza"), L("Categoria"),  L("Seccion"),          L("RC_Madre"),
    L("RP_Madre"),  L("HBA_Madre"), L("HBA_Padre"), L("RP_Padre"),         L("Cod_Origen")};

// The animal's RP as stored: of a modified animal, as the window read it
// (blanks and capitals as another program may have left them), so that its
// rows are found by the key they are stored under; else as typed.
QString RP_Guardado(const Ficha_Animal& f) {
  if (!f.Modificando || f.Leido.Vacia()) return f.RP;
  return CL_Rutinas::Campo_Texto(f.Leido.Mostrado(QStringLiteral("RP")));
}

bool Existe(const QString& sql, const QVariantList& valores) {
  dao::Recordset rs = Base_Datos.OpenRecordset(sql, dao::RecordsetType::Snapshot, valores);
  const bool hay = !rs.Eof();
  rs.Close();
  return hay;
}

bool Tiene_Evento_Alta(const QString& rp) {
  QVariantList v = Claves(rp);
  v << Codigo_Evento::Alta;
  return Existe(QStringLiteral("SELECT N_Evento FROM Eventos") + kDonde + QStringLiteral(" AND Cod_Evento = ?"), v);
}

bool Tiene_Produccion_Inicio(const QString& rp) {
  return Existe(QStringLiteral("SELECT N_Lactancia FROM Produccion_Inicio") + kDonde, Claves(rp));
}

// The caution questions' table: shown, empty, flag (none for the last),
// question, field and whether it carries the exclamation icon.
struct Pregunta {
  bool visible;
  bool vacio;
  // Points into the caller's Avisos, so that a question waved through once is not put again on the
  // next attempt to save.
  bool* ignorado;
  const char* texto;
  const char* campo;
};

// Whether the mother's calving that registered this animal is in her events
// under the stored birth date.
bool Parto_De_La_Madre(const QString& madre, const QString& rp, const vb::Date& nacimiento) {
  CL_Rutinas::Abrir_Eventos_Animal(madre);
  bool hallado = false;
  if (Hay_Eventos_Animal) {
    // The animal may be the first or the second calf of the calving. floor drops the time of day,
    // the fraction of the serial: 45000.75 is looked up as 45000.
    Rs_Eventos_Animal.FindFirst(QStringLiteral("[Cod_Evento] = 0 AND ([RP_Cria] = ? OR [RP_Cria_2] = ?) AND "
                                               "[Fecha_Evento] = ?"),
                                {rp, rp, QVariant::fromValue(vb::Date(std::floor(nacimiento.serial)))});
    hallado = !Rs_Eventos_Animal.NoMatch();
  }
  // The shared set held the mother's events; it is emptied so that they are not read as those of
  // the animal in hand.
  Rs_Eventos_Animal = dao::Recordset();
  return hallado;
}

std::optional<Parada> Verificar_Madre(const Ficha_Animal& f) {
  const auto texto = [](const char* c) { return CL_Rutinas::Campo_Texto(Rs_Animales.Value(L(c))); };
  // Only an animal registered through a calving has events of its mother that the form could
  // contradict. These values come from the stored row, not from the boxes.
  if (!CL_Rutinas::Campo_Booleano(Rs_Animales.Value(QStringLiteral("AltaPorNacimiento")))) return std::nullopt;
  const QString rp = texto("RP");
  const QString madre = texto("RP_Madre");
  const vb::Date nacimiento = CL_Rutinas::Campo_Fecha(Rs_Animales.Value(QStringLiteral("Fecha_Nacimiento")));
  const qint64 padre_guardado = CL_Rutinas::Campo_Long(Rs_Animales.Value(QStringLiteral("HBA_Padre")));

  // Days are compared without their time. The birth date can be dereferenced because Verificar
  // stops earlier when it is missing.
  if (f.Fecha_Nacimiento->DatePart() != nacimiento.DatePart() && CL_Funciones::RP_Valido(madre)) {
    bool hallado = false;
    Funciones::Reintentos reintentos;
    // When the mother's events cannot be read the save stops at the birth date, rather than going
    // on without the check.
    if (!reintentos.Ejecutar([&] { hallado = Parto_De_La_Madre(madre, rp, nacimiento); }))
      return Parada{QStringLiteral("Fecha_Nacimiento")};
    if (hallado &&
        Preguntar(L("El modificar aquí la fecha de nacimiento de un animal que ha sido dado de alta en un evento "
                    "parto generará inconsistencia con el evento de parto de la madre. Para que esto no suceda "
                    "debería ir a modificar el evento de parto de la madre, y la fecha de nacimiento de la hija "
                    "se actualizará automáticamente. ¿Seguir con la modificación?"),
                  vb::vbQuestion) == vb::vbNo)
      return Parada{QStringLiteral("Fecha_Nacimiento")};
  }

  const qint64 padre = Entero(f.HBA_Padre);
  // A father left as stored raises no question, even if he differs from the one in the mother's
  // events.
  if (padre == padre_guardado) return std::nullopt;
  qint32 toro = 0;
  vb::Date servicio;
  qint32 n_servicio = 0;
  Funciones::Reintentos reintentos;
  if (!reintentos.Ejecutar([&] {
        // Looks up the bull of the service behind the calving, by the stored mother and the stored
        // birth date, and fills in the date of that service for the question.
        toro = CL_Funciones::Buscar_Servicio_Del_Parto(madre, nacimiento, servicio, 0, 0, n_servicio);
      }))
    return Parada{QStringLiteral("HBA_Padre")};
  // A changed father who agrees with the service needs no question: the change brings the animal
  // into line with the events.
  if (padre == toro) return std::nullopt;
  const QString p1 = L("Este animal fue dado de alta en un evento parto, según el registro de eventos de la madre el "
                       "toro que correspondería como padre es el ") +
                     QString::number(toro) + L(" con servicio de la fecha ") + Funciones::Fecha_Corta(servicio);
  QString pregunta;
  // Say the service names bull 500 and the box now holds 600. If 500 was stored, the change
  // creates the inconsistency and the text says so; if 700 was stored, the text only recommends
  // changing the service. With the box emptied, only the bull of the service is named.
  if (padre_guardado == toro)
    pregunta = p1 + L("; usted ha colocado manualmente como padre al toro ") + f.HBA_Padre +
               L(". Si prosigue con esta modificación generará inconsistencia entre los datos de este animal y los "
                 "eventos de la madre. Lo más correcto sería modificar dicho servicio. ¿Proseguir de todas maneras?");
  else if (padre > 0)
    pregunta = p1 + L("; usted ha colocado manualmente como padre al toro ") + f.HBA_Padre +
               L(".Lo más correcto sería modificar dicho servicio. ¿Proseguir de todas maneras?");
  else
    pregunta = p1 + L(". ¿Proseguir de todas maneras?");
  if (Preguntar(pregunta, vb::vbQuestion) == vb::vbNo) return Parada{QStringLiteral("HBA_Padre")};
  return std::nullopt;
}

}  // namespace

qint32 Partos_Al_Registro(const Ficha_Animal& f) {
  // The calvings before registration: 5 typed with 2 recorded later as events give 3. An empty box
  // counts as 0 and can make the result negative, so callers first test that the typed number is
  // above zero.
  return static_cast<qint32>(Entero(f.N_Partos)) - f.Partos_Posteriores;
}

QString Error_Partos(const Ficha_Animal& f) {
  // An empty result means the number is accepted. Zero or an empty box passes even when calvings
  // are recorded as events. The upper limit is also the size of the production arrays, so each
  // lactation has its row there.
  const qint64 partos = Entero(f.N_Partos);
  if (partos > kLactaciones) return L("La cantidad de partos no puede ser mayor a 15");
  if (partos > 0 && partos < f.Partos_Posteriores)
    return L("El animal tiene %1 partos registrados como eventos; la cantidad de partos no puede ser menor")
        .arg(f.Partos_Posteriores);
  return {};
}

std::optional<Parada> Verificar(const Ficha_Animal& f, Avisos& a, const std::function<void(Avisos&)>& ofrecer) {
  // Checked before all else, because Verificar_Madre and the save dereference this date. Errors
  // that cannot be waved through come before the questions that can.
  if (!f.Fecha_Nacimiento) {
    Avisar(QStringLiteral("Debe ingresar la fecha de nacimiento"));
    return Parada{QStringLiteral("Fecha_Nacimiento")};
  }
  // A section is demanded only for race 0 with a category above 0; -1 means that none was chosen.
  if (f.Ver_Seccion && f.Raza == 0 && f.Categoria > 0 && f.Seccion == -1) {
    Avisar(L("Debe especificar la sección [1,2,3 ó Definitivo]"));
    return Parada{QStringLiteral("Seccion")};
  }
  if (f.Ver_N_Partos) {
    const QString error = Error_Partos(f);
    if (!error.isEmpty()) {
      Avisar(error);
      return Parada{QStringLiteral("N_Partos")};
    }
  }

  // The question on calvings has no flag in Avisos. The address of this local marks it in the
  // loop, so it is put again on each attempt and goes without the exclamation icon.
  bool sin_bandera = false;
  const Pregunta preguntas[] = {
      {f.Ver_Raza, f.Raza == -1, &a.Raza_Ignorada, "No ingresó la raza ¿Ignorarla?", "Raza"},
      {f.Ver_Categoria, f.Categoria == -1, &a.Categoria_Ignorada, "No ingresó la categoría ¿Ignorarla?", "Categoria"},
      {f.Ver_RC, f.RC.isEmpty(), &a.RC_Ignorado, "No ingresó el número de RC ¿Ignorarlo?", "RC"},
      {f.Ver_Nombre, f.Nombre.isEmpty(), &a.Nombre_Ignorado, "No ingresó el nombre ¿Ignorarlo?", "Nombre"},
      {f.Ver_RC_Madre, f.RC_Madre.isEmpty(), &a.RC_Madre_Ignorado, "No ingresó el RC de la madre ¿Ignorarlo?",
       "RC_Madre"},
      {f.Ver_HBA_Padre, f.HBA_Padre.isEmpty(), &a.HBA_Padre_Ignorado, "No ingresó el HBA del padre ¿Ignorarlo?",
       "HBA_Padre"},
      {f.Ver_N_Partos, f.N_Partos.isEmpty(), &sin_bandera, "No ingresó el número de partos ¿Ignorarlo?", "N_Partos"},
  };
  for (const Pregunta& p : preguntas) {
    const bool ultima = p.ignorado == &sin_bandera;
    // Avisar_Faltantes is read again for each question, because ofrecer receives the same Avisos:
    // if it is switched off there, the remaining questions are skipped.
    if (!a.Avisar_Faltantes || !p.visible || !p.vacio || (!ultima && *p.ignorado)) continue;
    if (Preguntar(L(p.texto), ultima ? 0 : vb::vbExclamation) == vb::vbNo) {
      ++a.Atendidos;
      return Parada{L(p.campo)};
    }
    // Counted before ofrecer runs, so that the callback sees a total that includes this answer.
    ++a.Ignorados;
    if (ofrecer) ofrecer(a);
    if (!ultima) *p.ignorado = true;
  }

  if (Entero(f.N_Partos) > 0 && f.Ver_Produccion && a.Avisar_Faltantes) {
    const struct {
      const std::array<QString, kLactaciones>* cajas;
      const char* campo;
      const char* lactancia;
      const char* vitalicia;
    } columnas[] = {
        {&f.Leche, "Leche", "No ingresó la produción de leche correspondiente a la lactancia ",
         "No ingresó la produción vitalicia de leche ¿Ignorar este valor?"},
        {&f.Grasa, "Grasa", "No ingresó la produción de grasa correspondiente a la lactancia ",
         "No ingresó la produción vitalicia de grasa ¿Ignorar este valor?"},
        {&f.Proteinas, "txtProteinas", "No ingresó la produción de proteínas correspondiente a la lactancia ",
         "No ingresó la produción vitalicia de proteínas ¿Ignorar este valor?"},
    };
    // By lactation there is one row for each calving before registration: 5 calvings with 2 as
    // events ask about rows 0 to 2. Otherwise only row 0 counts, which holds the lifetime figures.
    const int filas = f.Prod_Lactancia ? std::min(Partos_Al_Registro(f), kLactaciones) : 1;
    for (int i = 0; i < filas; ++i)
      for (const auto& c : columnas) {
        if (!(*c.cajas)[i].isEmpty()) continue;
        const QString texto =
            f.Prod_Lactancia
                ? L(c.lactancia) + QString::number(i + 1) +
                      L(", ¿Ignorar los valores de producción que no fueron ingresados para este animal?")
                : L(c.vitalicia);
        // The row index goes along with the field, so that the caller can tell which lactation's
        // box is empty.
        if (Preguntar(texto, vb::vbExclamation) == vb::vbNo) return Parada{L(c.campo), i};
        // A break would leave only the inner loop and ask again for the next lactation.
        goto fin_produccion;  // one "Sí" ignores every other missing value
      }
  fin_produccion:;
  }

  if (f.Modificando) {
    // The stored animal is read here: one another user deleted meanwhile
    // is reported (3167) and stops the save.
    std::optional<Parada> parada;
    Funciones::Reintentos reintentos;
    // If the stored row cannot be read the save stops too, with a Parada that names no box.
    if (!reintentos.Ejecutar([&] { parada = Verificar_Madre(f); })) return Parada{};
    return parada;
  }
  return std::nullopt;
}

void Normalizar(Ficha_Animal& f) {
  // A hidden category follows from the race: with the race hidden too, or equal to 0, it becomes
  // 0, and with another race it becomes -1. In each case the section is cleared to -1.
  if (!f.Ver_Categoria) {
    if (!f.Ver_Raza) {
      f.Raza = 0;
      f.Categoria = 0;
      f.Seccion = -1;
    } else if (f.Raza == 0) {
      f.Categoria = 0;
      f.Seccion = -1;
    } else {
      f.Categoria = -1;
      f.Seccion = -1;
    }
  }
  // These two lines must follow the block above. With the category hidden and the race unfilled,
  // the block leaves category -1; the race then turns 0, and only now does the category become 0.
  if (f.Raza == -1) f.Raza = 0;
  if (f.Raza == 0 && f.Categoria == -1) f.Categoria = 0;
}

QString Proximo_RP(const QString& rp) {
  constexpr int kLargo_RP = 5;
  // Counts up from the RP given until a number is free on the current farm: after 120, with 121
  // taken, it gives 122.
  qint64 numero = static_cast<qint64>(CL_Funciones::Numero_RP(rp)) + 1;
  for (;; ++numero) {
    const QString texto = QString::number(numero);
    // Past 99999 the number no longer fits in an RP, and the empty result means that there is none
    // to propose.
    if (texto.size() > kLargo_RP) return {};
    if (!Existe(QStringLiteral("SELECT RP FROM Animales") + kDonde, Claves(texto))) return texto;
  }
}

namespace {

// The answers asked before anything is written.
struct Respuestas {
  bool Borrar_Produccion = false;  // production hidden: delete its rows
  bool Borrar_Evento = false;      // calvings hidden: delete the registration event (and the rows)
};

void Escribir_Filas(Ficha_Animal& f, const Respuestas& r, qint32 origen_anterior) {
  // Runs inside the transaction opened by Escribir, which undoes all of this if a step throws. It
  // also changes f, so Escribir keeps a copy.
  const QString rp = RP_Guardado(f);
  const vb::Date hoy = vb::Today().DatePart();
  const QVariant fecha_hoy = QVariant::fromValue(hoy);
  // Passed as a variable and copied back, so that the form holds the origin's text as the call
  // left it.
  QString origen_texto = f.Origen;
  const qint32 origen = CL_Funciones::Codigo_Origen(origen_texto);
  f.Origen = origen_texto;

  // The order must match the assignments of the UPDATE below and the last fifteen columns of the
  // INSERT; a value out of place would end up in another column.
  const QVariantList datos{Entero(f.RC),
                           f.RC_Modi ? 1 : 0,
                           Entero(f.HBA),
                           QVariant::fromValue(f.Fecha_Nacimiento->DatePart()),
                           f.Fecha_Estimada ? 1 : 0,
                           f.Nombre,
                           f.Raza,
                           f.Categoria,
                           f.Seccion,
                           Entero(f.RC_Madre),
                           f.RP_Madre,
                           Entero(f.HBA_Madre),
                           Entero(f.HBA_Padre),
                           f.RP_Padre,
                           origen};
  // A new animal is registered today. For a modified one the stored date replaces this, so that a
  // registration event added later carries the animal's own date.
  QVariant fecha_alta = fecha_hoy;
  if (f.Modificando) {
    // The stored animal, before it is written: 3167 when it is gone, 3197
    // when its written fields are no longer as the window read them.
    // The row is found by its identity as the window read it.
    const QString asignaciones = QStringLiteral(
        "RC = ?, RC_Modi = ?, HBA_Animal = ?, Fecha_Nacimiento = ?, Fecha_Estimada_SiNo = ?, Nombre_Animal = ?, "
        "Raza = ?, Categoria = ?, Seccion = ?, RC_Madre = ?, RP_Madre = ?, HBA_Madre = ?, HBA_Padre = ?, "
        "RP_Padre = ?, Cod_Origen = ?");
    if (!f.Leido.Vacia()) {
      f.Leido.Comprobar();
      f.Leido.Escribir(asignaciones, datos);
      fecha_alta = QVariant::fromValue(CL_Rutinas::Campo_Fecha(f.Leido.Leer_Guardado(QStringLiteral("Fecha_Alta"))));
    } else {
      // Without the row as the window read it there is nothing to compare, so the update goes by
      // key alone. If the read that follows finds no row, the date stays today.
      Base_Datos.Execute(QStringLiteral("UPDATE Animales SET ") + asignaciones + kDonde, datos + Claves(rp));
      dao::Recordset fila = Base_Datos.OpenRecordset(QStringLiteral("SELECT Fecha_Alta FROM Animales") + kDonde,
                                                     dao::RecordsetType::Snapshot, Claves(rp));
      if (!fila.Eof()) fecha_alta = QVariant::fromValue(CL_Rutinas::Campo_Fecha(fila.Value(0)));
      fila.Close();
    }
  } else {
    Base_Datos.Execute(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, N_Evento_Alta, "
                                      "Fecha_Alta, Fecha_Ingreso, RC, RC_Modi, HBA_Animal, Fecha_Nacimiento, "
                                      "Fecha_Estimada_SiNo, Nombre_Animal, Raza, Categoria, Seccion, RC_Madre, "
                                      "RP_Madre, HBA_Madre, HBA_Padre, RP_Padre, Cod_Origen) "
                                      "VALUES (?, ?, ?, ?, -1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       QVariantList{N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente, rp, fecha_hoy,
                                    fecha_hoy} +
                           datos);
  }

  // The values in extra must follow the order of the placeholders in condicion, since they are
  // bound after the key.
  const auto borrar_produccion = [&](const QString& condicion, const QVariantList& extra) {
    Base_Datos.Execute(QStringLiteral("DELETE FROM Produccion_Inicio") + kDonde + condicion, Claves(rp) + extra);
  };
  const auto borrar_evento = [&] {
    Base_Datos.Execute(QStringLiteral("DELETE FROM Eventos") + kDonde + QStringLiteral(" AND Cod_Evento = ?"),
                       Claves(rp) << Codigo_Evento::Alta);
  };
  // Writes lactation `n` from row `i` of the boxes; an empty box shows "0".
  const auto escribir_lactancia = [&](int n, int i) {
    // Changes the form's own boxes, so after a save the window can show the zeros that were
    // stored.
    for (QString* caja : {&f.Leche[i], &f.Grasa[i], &f.Proteinas[i]})
      if (caja->isEmpty()) *caja = QStringLiteral("0");
    const QVariantList valores{Cifra(f.Leche[i]), Cifra(f.Grasa[i]), Cifra(f.Proteinas[i])};
    // A lactation already stored is overwritten instead of making the insert fail, so existing
    // rows need not be deleted first.
    Base_Datos.Execute(QStringLiteral("INSERT INTO Produccion_Inicio (N_Entidad, N_Productor, N_Tambo, RP, "
                                      "N_Lactancia, Leche, Grasa, Proteinas) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                      "ON CONFLICT (N_Entidad, N_Productor, N_Tambo, RP, N_Lactancia) DO UPDATE "
                                      "SET Leche = excluded.Leche, Grasa = excluded.Grasa, "
                                      "Proteinas = excluded.Proteinas"),
                       Claves(rp) + QVariantList{n} + valores);
  };

  const qint64 partos = Entero(f.N_Partos);
  if (f.Ver_N_Partos && partos > 0) {
    const qint32 al_registro = Partos_Al_Registro(f);
    // A modified animal may have no registration event, as when it was saved without calvings, so
    // the event is updated if present and added if not.
    if (f.Modificando && Tiene_Evento_Alta(rp)) {
      Base_Datos.Execute(QStringLiteral("UPDATE Eventos SET N_Partos = ?") + kDonde + QStringLiteral(" AND Cod_Evento = ?"),
                         QVariantList{al_registro} + Claves(rp) << Codigo_Evento::Alta);
    } else {
      Base_Datos.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Cod_Evento, "
                                        "Fecha_Evento, Fecha_Alta, Codigo1, Codigo2, Codigo3, Codigo4, Codigo5, "
                                        "N_Partos) VALUES (?, ?, ?, ?, ?, ?, ?, -1, -1, -1, -1, -1, ?)"),
                         Claves(rp) + QVariantList{Codigo_Evento::Alta, fecha_alta,
                                                   f.Modificando ? fecha_alta : fecha_hoy, al_registro});
    }
    if (f.Produccion && f.Prod_Lactancia) {
      // Lactation n stands in row n - 1 of the boxes. Lactation 0 is the lifetime total and does
      // not coexist with the others: with 3 calvings, 1 to 3 are written, then 0 and those from 4
      // on are deleted.
      for (int n = 1; n <= al_registro; ++n) escribir_lactancia(n, n - 1);
      borrar_produccion(QStringLiteral(" AND (N_Lactancia > ? OR N_Lactancia = 0)"), {al_registro});
    } else if (f.Produccion) {
      // The opposite case: row 0 of the boxes is stored as lactation 0 and the rows by lactation
      // are removed.
      escribir_lactancia(0, 0);
      borrar_produccion(QStringLiteral(" AND N_Lactancia <> 0"), {});
    } else if (r.Borrar_Produccion) {
      // Production is hidden while calvings are kept: its rows go only if the user agreed in
      // Escribir, and otherwise stay as stored.
      borrar_produccion({}, {});
    }
  } else if (f.Ver_N_Partos) {
    // The box is visible but zero or empty, which says that there were no calvings: the event and
    // the production it supported go without a question.
    borrar_evento();
    borrar_produccion({}, {});
  } else if (r.Borrar_Evento) {
    // With the calvings hidden the stored data cannot be seen in the form, so they are deleted
    // only on the user's Yes.
    borrar_evento();
    borrar_produccion({}, {});
  }

  // Comes after the animal's row has its new origin; before that, the row itself would still be
  // using the old one.
  if (f.Modificando) CL_Rutinas::Eliminar_Origen_Sin_Uso(origen_anterior);
}

// Whether the newest row of the log already records registrations on the
// current farm.
bool Registro_En_Curso() {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Cod_Operacion, N_Entidad, N_Productor, N_Tambo FROM Operaciones "
                     "ORDER BY Nro_Operacion DESC LIMIT 1"),
      dao::RecordsetType::Snapshot);
  bool en_curso = false;
  // An empty log counts as no run in progress, so the first registration gets its entry.
  if (!rs.Eof())
    en_curso = CL_Rutinas::Campo_Long(rs.Value(0)) == Cod_Operacion::Alta_Animal &&
               CL_Rutinas::Campo_Long(rs.Value(1)) == N_Entidad_Corriente &&
               CL_Rutinas::Campo_Long(rs.Value(2)) == N_Productor_Corriente &&
               CL_Rutinas::Campo_Long(rs.Value(3)) == N_Tambo_Corriente;
  rs.Close();
  return en_curso;
}

// After a rollback: what the shared result sets held of the undone rows is
// read again.
void Reabrir(const Ficha_Animal& f) {
  try {
    CL_Rutinas::Abrir_Origenes_Animales();
    // Reopened only if it was open already, so that a failed save does not load the log for
    // nothing.
    if (!Rs_Operaciones.IsNothing()) CL_Rutinas::Abrir_Operaciones();
    CL_Rutinas::Abrir_Animales(false, false);
    // Reopening loses the position, and Verificar and Escribir read the stored values from the
    // current row, so the animal is looked for again.
    if (f.Modificando && Hay_Animales) Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {RP_Guardado(f)});
    CL_Rutinas::Abrir_Eventos_Animal(RP_Guardado(f));
  } catch (const vb::RuntimeError&) {
    // The next save or the window's closing opens them again.
  }
}

}  // namespace

fila_mostrada::Fila Leer_Guardado(const dao::Recordset& rs) {
  // RP is read along with the written fields although no save changes it: RP_Guardado takes the
  // stored key from here.
  return fila_mostrada::Fila(rs, kCampos_Guardados + QStringList{QStringLiteral("RP")});
}

Resultado Escribir(Ficha_Animal& f, bool autoincremento) {
  Resultado resultado;
  Funciones::Reintentos reintentos;
  // An animal another user deleted meanwhile is reported (3167) like any
  // failing step.
  qint32 origen_anterior = 0;
  // The origin is read before any write, since afterwards the old code is gone and could not be
  // checked for remaining use. The early returns leave resultado as built, with nothing written.
  if (f.Modificando && !reintentos.Ejecutar([&] {
        origen_anterior = CL_Rutinas::Campo_Long(Rs_Animales.Value(QStringLiteral("Cod_Origen")));
      }))
    return resultado;

  // The questions on data the settings now hide come before any write.
  Respuestas r;
  bool evento = false;
  bool produccion = false;
  // The look-up is needed only when something is hidden on a modified animal. In other cases both
  // flags stay false and no question follows.
  if (f.Modificando && (!f.Ver_N_Partos || !f.Produccion) &&
      !reintentos.Ejecutar([&] {
        evento = Tiene_Evento_Alta(RP_Guardado(f));
        produccion = Tiene_Produccion_Inicio(RP_Guardado(f));
      }))
    return resultado;
  // Yes to either question deletes the event together with the production rows. Production without
  // a registration event raises no question here.
  if (!f.Ver_N_Partos) {
    if (evento && produccion)
      r.Borrar_Evento = Preguntar(L("Ha ocultado los valores que indican la cantidad de partos y la producción al "
                                    "inicio del programa ¿Desea eliminar estos datos?"),
                                  vb::vbExclamation) == vb::vbYes;
    else if (evento)
      r.Borrar_Evento = Preguntar(L("Ha ocultado el valor que indica la cantidad de partos al inicio del programa "
                                    "¿Desea eliminar este dato?"),
                                  vb::vbExclamation) == vb::vbYes;
  } else if (!f.Produccion && produccion && Entero(f.N_Partos) > 0) {
    // Asked only with calvings above zero: with none, Escribir_Filas removes the production rows
    // in any case.
    r.Borrar_Produccion = Preguntar(L("Ha ocultado los valores que indican la producción que tenía el animal al "
                                      "inicio del programa ¿Desea eliminar estos datos?"),
                                    vb::vbExclamation) == vb::vbYes;
  }

  // Escribir_Filas alters the form (origin text, zeros in empty boxes), so each run of the body
  // starts from this copy.
  const Ficha_Animal antes = f;
  const bool escrito = reintentos.Ejecutar([&] {
    f = antes;
    try {
      dao::RunInTransaction(Base_Datos, [&] {
        // Read before the rows are written and inside the same transaction, so the answer and the
        // log entry belong together.
        const bool en_curso = !f.Modificando && Registro_En_Curso();
        Escribir_Filas(f, r, origen_anterior);
        // Registrations that follow one another on the same farm share one log entry, which names
        // no RP. A modification gets an entry of its own with the animal's stored RP.
        if (f.Modificando || !en_curso) {
          COperacion operacion;
          operacion.N_Entidad = static_cast<qint16>(N_Entidad_Corriente);
          operacion.N_Productor = static_cast<qint16>(N_Productor_Corriente);
          operacion.N_Tambo = static_cast<qint16>(N_Tambo_Corriente);
          if (f.Modificando) {
            operacion.RP = RP_Guardado(f);
            operacion.Cod_Oper = Cod_Operacion::Modificacion_Animal;
          } else {
            operacion.Cod_Oper = Cod_Operacion::Alta_Animal;
          }
          CL_Rutinas::Registrar_Operacion(operacion);
        }
      });
    } catch (...) {
      // By now the transaction has been rolled back, so the sets are read without its rows. The
      // error is then thrown on, so that Reintentos deals with the original failure.
      Reabrir(antes);
      throw;
    }
  });
  if (!escrito) {
    // The user gets the form back as typed, without the zeros and the origin text of the failed
    // attempt.
    f = antes;
    // Tells the caller to read the animal again when the failure ended in the answer for a record
    // changed meanwhile.
    resultado.Leer_De_Nuevo = reintentos.Respuesta() == Funciones::kRespuesta_Registro_Cambiado;
    return resultado;
  }
  resultado.Guardado = true;
  // The hook is optional and runs only after the commit, so a save that was undone is not counted.
  if (Gancho_Contar_Operacion_Backup) Gancho_Contar_Operacion_Backup(1);
  // The animals again without the cache, so that the RP checks see the new
  // one; the next RP read from the table.
  Funciones::Reintentos despues;
  // Has its own Reintentos, because the animal is already stored: a failure here leaves Guardado
  // true and may only leave the next RP empty.
  despues.Ejecutar([&] {
    if (!f.Modificando) CL_Rutinas::Abrir_Animales(false, false);
    if (autoincremento) resultado.RP_Siguiente = Proximo_RP(f.RP);
  });
  return resultado;
}

}  // namespace guardar_animal

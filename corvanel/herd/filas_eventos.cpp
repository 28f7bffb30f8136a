/*
 * Builds the texts of an animal's event history and does the scroll arithmetic for the rows that
 * show them. Leer_Encabezado and Leer_Fila read the current rows of shared recordsets: the header
 * search moves Rs_Eventos_Animal, so a walk over the events has to position it again afterwards.
 * Leer_Fila fills five title and value pairs from the event type's tables, then lets calvings and
 * services overwrite some of them. The measuring functions use only their arguments and the row
 * constants, in twips.
 */
#include "corvanel/herd/filas_eventos.h"

#include "common/platform/dialogs.h"
#include "common/platform/vb_variant.h"
#include "common/platform/vb_values.h"
#include "common/util/fechas_texto.h"
#include "common/util/globales.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/codigos_evento.h"

using CL_Rutinas::Campo_Fecha;
using CL_Rutinas::Campo_Long;
using CL_Rutinas::Campo_Texto;

namespace filas_eventos {

namespace {

// Events with this code or a higher one are not asked for a comment text.
constexpr qint32 kPrimer_Evento_Sin_Comentario = 15;
constexpr int kLargo_Tipificacion = 15;
constexpr int kLargo_Toro = 16;

QVariant Campo(const dao::Recordset& rs, const char* nombre) { return rs.Value(QLatin1String(nombre)); }

// A numeric field compared with zero; an empty (Null) field is not above it.
bool Mayor_Que_Cero(const QVariant& valor) { return !vb::IsNull(valor) && valor.isValid() && valor.toDouble() > 0; }

QString Numero(const QVariant& valor) { return QString::number(Campo_Long(valor)); }

// A typification's text in description mode, code 0 shown as a code; a text
// longer than 15 characters gives way to the abbreviation.
QString Texto_Tipo(qint32 tabla, qint32 codigo) {
  // The fourth-from-last step of the lookup, 0 or 1, chooses between the full text and the
  // abbreviation. A text of exactly 15 characters stays whole; one of 16 is looked up again as its
  // abbreviation.
  QString texto = CL_Funciones::Texto_Tipificacion(tabla, codigo, 0, true).toString();
  if (texto.size() > kLargo_Tipificacion) texto = CL_Funciones::Texto_Tipificacion(tabla, codigo, 1, true).toString();
  return texto;
}

// The bull column of a service: title 1, value 1 and the bull's details.
void Columna_Toro(Fila& f) {
  // Runs after the generic values are set and replaces the first pair. The title follows the
  // farm's settings, while the bull's number decides the rest: 0 and -1 read "Pendiente" and leave
  // the details empty.
  if (Tambo_Servicio_Natural || Tambo_Stock_Semen)
    f.Titulos[0] = QStringLiteral("Toro");
  else
    f.Titulos[0] = Usar_HBA ? QStringLiteral("HBA Toro") : QStringLiteral("ID. Toro");
  f.Datos_Toro.clear();
  const qint32 hba = Campo_Long(Campo(Rs_Eventos_Animal, "HBA_Toro"));
  if (hba == -1 || hba == 0) {
    f.Valores[0] = QStringLiteral("Pendiente");
    return;
  }
  if (Tambo_Servicio_Natural) {
    if (Rs_Toros_Servicio_Natural.IsNothing()) CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
    // The cell still holds the text of the generic table lookup, so it is emptied first; a
    // natural-service bull that is not found then shows nothing.
    f.Valores[0].clear();
    Rs_Toros_Servicio_Natural.FindFirst(QStringLiteral("[N_Toro] = ?"), {hba});
    if (!Rs_Toros_Servicio_Natural.NoMatch()) {
      f.Valores[0] = Campo_Texto(Campo(Rs_Toros_Servicio_Natural, "Nombre"));
      const QString rp = Campo_Texto(Campo(Rs_Toros_Servicio_Natural, "RP"));
      if (!rp.isEmpty()) f.Datos_Toro = QStringLiteral("RP:") + rp;
    }
  } else {
    bool apodo = false;
    // With semen stock the bull's nickname is preferred, and the plain number is the fallback when
    // the stock has no such bull. The register search below runs in either case, since it supplies
    // the details and not the value.
    if (Tambo_Stock_Semen && !Rs_Stock_Semen.IsNothing()) {
      Rs_Stock_Semen.FindFirst(QStringLiteral("[HBA_Toro] = ?"), {hba});
      if (!Rs_Stock_Semen.NoMatch()) {
        f.Valores[0] = Campo_Texto(Campo(Rs_Stock_Semen, "Apodo"));
        apodo = true;
      }
    }
    if (!apodo) f.Valores[0] = QString::number(hba);
    bool hallado = false;
    if (!Rs_Toros.IsNothing() && Hay_Toros) {
      Rs_Toros.Seek(QStringLiteral("="), {hba});
      hallado = !Rs_Toros.NoMatch();
    }
    if (!hallado) {
      f.Datos_Toro = QStringLiteral("No se encuentra en padrón");
    } else {
      const QString nombre = Campo_Texto(Campo(Rs_Toros, "Nombre_Toro"));
      const QString rp = Campo_Texto(Campo(Rs_Toros, "RP_Toro"));
      f.Datos_Toro = Tambo_Stock_Semen
                         ? nombre + QStringLiteral("  - HBA:") + QString::number(hba) + QStringLiteral(" RP: ") + rp
                         : nombre + QStringLiteral("  -  RP: ") + rp;
    }
  }
  // A value of up to 16 characters stays whole. One of 17 is cut to its first 15 plus three dots,
  // and the whole text goes to the details so that the tooltip still gives it.
  if (f.Valores[0].size() > kLargo_Toro) {
    f.Datos_Toro += QStringLiteral(" ") + f.Valores[0];
    f.Valores[0] = f.Valores[0].left(kLargo_Toro - 1) + QStringLiteral("...");
  }
}

}  // namespace

int Top_Fila(int r) { return kTop_Primera_Fila + r * (kAlto_Fila + kSeparacion); }

// A frame of 4000 twips with rows of 495 gives 4000 / 525, about 7.62 rows; the gap counts as part
// of each row.
double Filas_Que_Entran(int altoFrame, int altoFila) {
  return static_cast<double>(altoFrame) / static_cast<double>(altoFila + kSeparacion);
}

int Minimo_Desplazamiento(int altoFrame, int altoFila) {
  // For a frame of 4000 twips, 7.62 less 2 is 5.62, which gives 6. An exact half goes to the even
  // number, so 2.5 would give 2.
  return static_cast<int>(vb::RoundHalfEven(Filas_Que_Entran(altoFrame, altoFila) - 2));
}

bool Necesita_Desplazamiento(int altoFrame, int altoContenedor) { return altoFrame - 60 < altoContenedor; }

// Negative once the rows outgrow the frame: a frame of 4000 and a last row ending at 5250 give
// -1310, which leaves 60 twips under that row.
int Top_Para_Ultima(int altoFrame, int abajoUltima) { return altoFrame - (abajoUltima + 60); }

// With a frame of 4000, rows of 495 and top 130, moving from 7 to 8 needs 4000 - top above 4230 +
// 495 + 60 = 4785, and steps of 30 stop at -800. Going back to 6 with minimum 6 needs -top below
// 30 - 150 = -120, and the steps end at 130 again. Each step brings its condition nearer, so the
// loops end. An unchanged value takes the downward branch.
int Top_Al_Desplazar(int top, int altoFrame, int anterior, int valor, int minimo, int altoFila) {
  const auto top_fila = [altoFila](int r) { return kTop_Primera_Fila + r * (altoFila + kSeparacion); };
  if (valor > anterior) {
    while (!(altoFrame - top > top_fila(valor) + altoFila + 60)) top -= kPaso_Desplazamiento;
  } else {
    while (!(-top < top_fila(valor - minimo) - 150)) top += kPaso_Desplazamiento;
  }
  return top;
}

// Leaves Rs_Eventos_Animal wherever the search for the registration event ended, so it belongs
// before the reading of the rows or needs a new positioning after it.
Encabezado Leer_Encabezado() {
  Encabezado e;
  if (Hay_Eventos_Animal) {
    Rs_Eventos_Animal.FindFirst(QStringLiteral("[Cod_Evento] = ?"), {Codigo_Evento::Alta});
    if (!Rs_Eventos_Animal.NoMatch()) {
      e.Hay_Partos_Inicio = true;
      e.Partos_Inicio = QStringLiteral("Partos ini.") + QStringLiteral(" = ") + Numero(Campo(Rs_Eventos_Animal, "N_Partos"));
    }
  }
  const QString nombre = Campo_Texto(Campo(Rs_Animales, "Nombre_Animal"));
  if (!nombre.isEmpty()) e.Nombre = QStringLiteral("Nombre: ") + nombre;
  e.Fecha_Nacimiento = QStringLiteral("Nac.: ") + Funciones::Fecha_Corta(Campo_Fecha(Campo(Rs_Animales, "Fecha_Nacimiento")));
  if (CL_Rutinas::Campo_Booleano(Campo(Rs_Animales, "Fecha_Estimada_SiNo"))) e.Fecha_Nacimiento += QStringLiteral(" (E)");
  const QVariant rc = Campo(Rs_Animales, "RC");
  const QVariant hba = Campo(Rs_Animales, "HBA_Animal");
  // One text serves both numbers, and RC wins when the farm uses it and the animal has one. The
  // dam follows the same pattern, with her RP as the fallback.
  if (Usar_RC && Mayor_Que_Cero(rc))
    e.RC_HBA = QStringLiteral("RC: ") + Numero(rc);
  else if (Usar_HBA && Mayor_Que_Cero(hba))
    e.RC_HBA = QStringLiteral("HBA: ") + Numero(hba);
  const QVariant rcMadre = Campo(Rs_Animales, "RC_Madre");
  const QString rpMadre = Campo_Texto(Campo(Rs_Animales, "RP_Madre"));
  if (Usar_RC && Mayor_Que_Cero(rcMadre))
    e.Madre = QStringLiteral("RC Madre: ") + Numero(rcMadre);
  else if (!rpMadre.isEmpty())
    e.Madre = QStringLiteral("RP Madre: ") + rpMadre;
  const QVariant hbaPadre = Campo(Rs_Animales, "HBA_Padre");
  if (Usar_HBA && Mayor_Que_Cero(hbaPadre)) e.HBA_Padre = QStringLiteral("HBA Padre: ") + Numero(hbaPadre);
  return e;
}

// The order of the steps matters: the event type first, then its five generic pairs, then the
// changes for calvings and services, and last the tooltip, which puts the row number before any
// comment.
Fila Leer_Fila(int numero) {
  Fila f;
  const dao::Recordset& rs = Rs_Eventos_Animal;
  f.N_Evento = Campo_Long(Campo(rs, "N_Evento"));
  f.Cod_Evento = Codigo_Evento::Leido(Campo(rs, "Cod_Evento"));

  const QVariant responsable = Campo(rs, "N_Responsable");
  // An empty field becomes -1 and skips the search; 0 is a number like the others and is looked
  // for.
  const qint32 n_responsable = vb::IsNull(responsable) || !responsable.isValid() ? -1 : Campo_Long(responsable);
  if (n_responsable >= 0 && Hay_Responsables) {
    Rs_Responsables.FindFirst(QStringLiteral("[N_Responsable] = ?"), {n_responsable});
    if (!Rs_Responsables.NoMatch())
      f.Responsable = Campo_Texto(Campo(Rs_Responsables, "Nombre_Responsable"));
    else
      vb::MsgBox(QStringLiteral("No se encontró el Responsable"), vb::vbCritical);
  }

  // A date another program damaged reads as Null: shown empty.
  const QVariant fecha = Campo(rs, "Fecha_Evento");
  f.Fecha = vb::IsNull(fecha) ? QString() : Funciones::Fecha_Corta(Campo_Fecha(fecha));
  CEventos& tipos = Tipos_Evento();
  // A code no event type has (damage another program left): the row says
  // so, with its date and nothing of a type.
  if (!Tipo_Evento_Conocido(f.Cod_Evento)) {
    f.Evento = Evento_Desconocido();
    f.Ayuda = QStringLiteral("Evento ") + QString::number(numero);
    return f;
  }
  // The name and the tables are asked for without a code: they answer for the type the shared
  // object from Tipos_Evento stands on, so it must not move to another type before the five values
  // are read.
  f.Evento = tipos.NombreCorto();

  for (int k = 1; k <= 5; ++k) {
    const QString reducido = tipos.TextoTablaReducido(k);
    f.Titulos[static_cast<size_t>(k - 1)] = reducido.isEmpty() ? QString() : reducido + QStringLiteral(":");
  }
  QString comentario;
  if (f.Cod_Evento < kPrimer_Evento_Sin_Comentario)
    comentario = CL_Funciones::Texto_Comentario(static_cast<qint16>(f.Cod_Evento),
                                                static_cast<qint16>(Campo_Long(Campo(rs, "Codigo_Comentario"))), 0)
                     .toString();
  // The comment takes the fifth column only when the event type has no fifth table. Otherwise that
  // column keeps its own value and the comment goes to the tooltip.
  const bool comentarioEnColumna = f.Titulos[4].isEmpty() && !comentario.isEmpty();
  if (comentarioEnColumna) f.Titulos[4] = QStringLiteral("Comentario");

  static const char* const codigos[] = {"Codigo1", "Codigo2", "Codigo3", "Codigo4", "Codigo5"};
  const auto valor = [&](int k) {
    const std::shared_ptr<CTabla> tabla = tipos.Tabla(k);
    // A position without a table is looked up as table -1.
    return Texto_Tipo(tabla ? tabla->Numero : -1, Campo_Long(Campo(rs, codigos[k - 1])));
  };
  for (int k = 1; k <= 4; ++k) f.Valores[static_cast<size_t>(k - 1)] = valor(k);
  if (comentarioEnColumna) {
    f.Valores[4] = comentario;
  } else {
    f.Valores[4] = valor(5);
    if (!comentario.isEmpty()) f.Ayuda = QStringLiteral("Comentario: ") + comentario;
  }

  if (f.Cod_Evento == Codigo_Evento::Parto) {
    f.Parto = true;
    const qint32 sexo = Campo_Long(Campo(rs, "Codigo1"));
    if (sexo == 2 || sexo == 3 || sexo == 5) {
      f.Titulos[3] = QStringLiteral("RP de la Cría");
      const QString cria = Campo_Texto(Campo(rs, "RP_Cria"));
      f.Valores[3] = cria == QLatin1String("??") || cria == QLatin1String("0") ? QStringLiteral("Pendiente") : cria;
    }
  }
  if (f.Cod_Evento == Codigo_Evento::Servicio) Columna_Toro(f);

  // The number goes in front of what is already there: "Evento 3, Comentario: ..." or just "Evento
  // 3".
  const QString previa = f.Ayuda;
  f.Ayuda = QStringLiteral("Evento ") + QString::number(numero);
  if (!previa.isEmpty()) f.Ayuda += QStringLiteral(", ") + previa;
  return f;
}

}  // namespace filas_eventos

#include "corvanel/herd/eventos_en_memoria.h"

#include <algorithm>

#include "common/controls/carga_con_progreso.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/listado_animales.h"
#include "corvanel/model/codigos_evento.h"

namespace {

// The field's position, or error 3265 when the result set has no such field.
int Columna(const dao::Recordset& rs, const char* nombre) {
  const QString campo = QString::fromLatin1(nombre);
  const int i = rs.FieldIndex(campo);
  if (i < 0) rs.Fields(campo);  // raises 3265
  return i;
}

RP_Cria_En_Memoria RP_Cria_Fijo(const QString& texto) {
  RP_Cria_En_Memoria rp;
  for (int i = 0; i < 5; ++i) rp[i] = i < texto.size() ? texto.at(i) : QLatin1Char(' ');
  return rp;
}

// Whether a cached animal bears the RP; when one does, it becomes current.
bool Buscar_Animal(const QString& RP) {
  if (!RP_Animal_En_Memoria.isEmpty() && RP == RP_Animal_En_Memoria) return true;
  const qint32 cantidad = Cantidad_Animales_En_Memoria;
  qint32 i = Indice_Animal_En_Memoria >= 0 && Indice_Animal_En_Memoria < cantidad ? Indice_Animal_En_Memoria : 0;
  for (qint32 vistos = 0; vistos < cantidad; ++vistos) {
    if (Animales_En_Memoria[static_cast<size_t>(i)].RP == RP) {
      Indice_Animal_En_Memoria = i;
      RP_Animal_En_Memoria = RP;
      return true;
    }
    if (++i >= cantidad) i = 0;
  }
  return false;
}

}  // namespace

QString Texto_RP_Cria(const RP_Cria_En_Memoria& rp) { return QString(rp.data(), static_cast<qsizetype>(rp.size())); }

namespace CL_Rutinas {

void Vaciar_Animales_En_Memoria() {
  ++Version_Memoria;
  Animales_En_Memoria.assign(1, Animal_En_Memoria{});
  Cantidad_Animales_En_Memoria = 0;
  Indice_Animal_En_Memoria = 0;
  RP_Animal_En_Memoria.clear();
}

namespace {

// The columns of the animals' rows an animal record takes.
struct Columnas_Animal {
  explicit Columnas_Animal(const dao::Recordset& animales)
      : rp(Columna(animales, "RP")),
        nacimiento(Columna(animales, "Fecha_Nacimiento")),
        origen(Columna(animales, "Cod_Origen")),
        eventoAlta(Columna(animales, "N_Evento_Alta")) {}
  int rp, nacimiento, origen, eventoAlta;
};

// The record's own fields (not its events) from the current row of `animales`.
void Leer_Animal(dao::Recordset& animales, const Columnas_Animal& c, Animal_En_Memoria& animal) {
  animal.RP = Campo_Texto(animales.Value(c.rp));
  animal.Fecha_Nacimiento = Campo_Fecha(animales.Value(c.nacimiento));
  const qint32 codigo = Campo_Long(animales.Value(c.origen));
  animal.Origen = codigo > 0 ? CL_Funciones::Descripcion_Origen(codigo) : QString();
  const QVariant alta = animales.Value(c.eventoAlta);
  animal.Alta_Por_Parto = !vb::IsNull(alta) && alta.isValid() && Campo_Long(alta) > -1;
}

}  // namespace

void Recrear_Animales_En_Memoria(dao::Recordset& animales) {
  const Columnas_Animal columnas(animales);
  const qint64 cantidad = animales.RecordCount();
  if (cantidad > 0x7FFFFFFE) vb::Raise(vb::err::Overflow);

  Vaciar_Animales_En_Memoria();
  Animales_En_Memoria.resize(static_cast<size_t>(cantidad) + 1);
  Cantidad_Animales_En_Memoria = static_cast<qint32>(cantidad);
  if (cantidad == 0) return;
  size_t p = 0;
  for (animales.MoveFirst(); !animales.Eof() && p < static_cast<size_t>(cantidad); animales.MoveNext(), ++p)
    Leer_Animal(animales, columnas, Animales_En_Memoria[p]);
}

bool Animales_En_Memoria_Como(dao::Recordset& animales) {
  if (animales.RecordCount() != Cantidad_Animales_En_Memoria) return false;
  const Columnas_Animal columnas(animales);
  Animal_En_Memoria leido;
  size_t p = 0;
  for (animales.MoveFirst(); !animales.Eof(); animales.MoveNext(), ++p) {
    if (p >= static_cast<size_t>(Cantidad_Animales_En_Memoria)) return false;
    Leer_Animal(animales, columnas, leido);
    const Animal_En_Memoria& animal = Animales_En_Memoria[p];
    if (leido.RP != animal.RP || leido.Fecha_Nacimiento != animal.Fecha_Nacimiento || leido.Origen != animal.Origen ||
        leido.Alta_Por_Parto != animal.Alta_Por_Parto)
      return false;
  }
  return p == static_cast<size_t>(Cantidad_Animales_En_Memoria);
}

void Posicionar_Animal_En_Memoria(const QString& RP) { Buscar_Animal(RP); }

Animal_En_Memoria* Animal_Posicionado(const QString& RP) {
  return Buscar_Animal(RP) ? &Animales_En_Memoria[static_cast<size_t>(Indice_Animal_En_Memoria)] : nullptr;
}

void Cargar_Eventos_En_Memoria() { Cargar_Eventos_En_Memoria(Rs_Eventos); }

void Cargar_Eventos_En_Memoria(dao::Recordset& rs) {
  ++Version_Memoria;
  const int cRP = Columna(rs, "RP");
  const int cFecha = Columna(rs, "Fecha_Evento");
  const int cCod = Columna(rs, "Cod_Evento");
  const int cCodigo[5] = {Columna(rs, "Codigo1"), Columna(rs, "Codigo2"), Columna(rs, "Codigo3"),
                          Columna(rs, "Codigo4"), Columna(rs, "Codigo5")};
  const int cResponsable = Columna(rs, "N_Responsable");
  const int cInseminador = Columna(rs, "N_Inseminador");
  const int cComentario = Columna(rs, "Codigo_Comentario");
  const int cToro = Columna(rs, "HBA_Toro");
  const int cCria = Columna(rs, "RP_Cria");
  const int cCria2 = Columna(rs, "RP_Cria_2");
  const int cPartos = Columna(rs, "N_Partos");
  const int cLactancia = Columna(rs, "IniciaNuevaLactancia");
  const int cEvento = Columna(rs, "N_Evento");

  Animal_En_Memoria* animal = nullptr;  // the animal of the rows being read; none for an unknown RP
  QString anterior;
  bool primera = true;
  // The animals that got rows in this load: a run of rows of an RP that
  // comes back (after rows of another spelling of it) is added to the rows
  // the animal already got instead of replacing them.
  std::vector<char> cargado(static_cast<size_t>(std::max<qint32>(Cantidad_Animales_En_Memoria, 0)), 0);
  if (!(rs.Bof() && rs.Eof())) rs.MoveFirst();
  while (!rs.Eof()) {
    QString RP;
    Evento_En_Memoria e;
    bool leida = true;
    try {
      RP = Campo_Texto(rs.Value(cRP));
      e.Fecha_Evento = Campo_Fecha(rs.Value(cFecha));
      e.Cod_Evento = Codigo_Evento::Leido(rs.Value(cCod));
      qint16* codigos[5] = {&e.Codigo1, &e.Codigo2, &e.Codigo3, &e.Codigo4, &e.Codigo5};
      for (int k = 0; k < 5; ++k) *codigos[k] = Campo_Integer(rs.Value(cCodigo[k]));
      e.N_Responsable = Campo_Integer(rs.Value(cResponsable));
      e.N_Inseminador = Campo_Long(rs.Value(cInseminador));
      e.Codigo_Comentario = Campo_Integer(rs.Value(cComentario));
      e.HBA_Toro = Campo_Long(rs.Value(cToro));
      for (auto [columna, destino] : {std::pair{cCria, &e.RP_Cria}, std::pair{cCria2, &e.RP_Cria_2}}) {
        const QVariant cria = rs.Value(columna);
        if (cria.isValid() && !vb::IsNull(cria)) *destino = RP_Cria_Fijo(cria.toString());
      }
      e.N_Partos = Campo_Integer(rs.Value(cPartos));
      e.IniciaNuevaLactancia = Codigo_Evento::Inicia_Lactancia(e.Cod_Evento, Campo_Booleano(rs.Value(cLactancia)));
      e.N_Evento = Campo_Long(rs.Value(cEvento));
    } catch (const vb::RuntimeError& error) {
      // A row another user deleted while the load read the farm is left
      // out: the deletion came after the load began, so the cache's change
      // count tells its readers to read that animal's events again.
      if (error.Number() != vb::err::RecordDeleted) throw;
      leida = false;
    }
    if (leida && (primera || RP != anterior)) {
      primera = false;
      animal = nullptr;
      if (Buscar_Animal(RP)) {
        const size_t i = static_cast<size_t>(Indice_Animal_En_Memoria);
        animal = &Animales_En_Memoria[i];
        if (!cargado[i]) {
          cargado[i] = 1;
          animal->Eventos.clear();
          animal->Cantidad_Eventos = 0;
        }
      }
      anterior = RP;
    }
    if (leida && animal) {
      animal->Eventos.push_back(e);
      animal->Cantidad_Eventos = static_cast<qint32>(animal->Eventos.size());
    }
    rs.MoveNext();
    if (Carga_Con_Aviso) controls::Carga_Con_Progreso::Ceder();
  }
  // A date another program damaged reads as Null, and goes where the
  // query puts a Null date: before the animal's dated events, so that what
  // follows an event in time (the states since the last calving, the chart)
  // never takes it for one of the day it was stored as.
  for (size_t i = 0; i < cargado.size(); ++i) {
    if (!cargado[i]) continue;
    std::vector<Evento_En_Memoria>& eventos = Animales_En_Memoria[i].Eventos;
    std::stable_partition(eventos.begin(), eventos.end(),
                          [](const Evento_En_Memoria& e) { return e.Fecha_Evento.IsZero(); });
  }
  Armar_Listado_Animales();
  RP_Animal_En_Memoria.clear();
}

}  // namespace CL_Rutinas

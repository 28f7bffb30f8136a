// The loading steps of the data tree: opening the root's own connections to
// the working database and the bull register, filling the organisation, the
// code tables, the staff and the circuits, opening the bull table, and
// letting the connections go. The tree is filled through the lists' AddNew
// and row setters; the load never writes to a database.
//
// The organisation is read with three queries in one order (entity name,
// producer name, establishment name, each with the row's number to settle
// ties) and the three walks are merged: the producers and farms of an entity
// follow one another in the same order as the entities, so each row is read
// once and goes straight into the tree. Producers without their entity and
// farms without their producer are not in the joins, and so not loaded.

#include <variant>
#include <vector>

#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CTablas.h"
#include "corvanel/model/LecturaFilas.h"

namespace {

using arbol::LecturaFilas;

// --- Organisation -------------------------------------------------------------

const QString kConsultaEntidades =
    QStringLiteral("SELECT * FROM Entidades ORDER BY Nombre_Ent COLLATE ES NULLS FIRST, N_Entidad");
const QString kConsultaProductores = QStringLiteral(
    "SELECT p.* FROM Productores AS p JOIN Entidades AS e ON e.N_Entidad = p.N_Entidad "
    "ORDER BY e.Nombre_Ent COLLATE ES NULLS FIRST, e.N_Entidad, p.Nombre_Prod COLLATE ES NULLS FIRST, "
    "p.N_Productor");
const QString kConsultaTambos = QStringLiteral(
    "SELECT t.* FROM Tambos AS t "
    "JOIN Productores AS p ON p.N_Entidad = t.N_Entidad AND p.N_Productor = t.N_Productor "
    "JOIN Entidades AS e ON e.N_Entidad = t.N_Entidad "
    "ORDER BY e.Nombre_Ent COLLATE ES NULLS FIRST, e.N_Entidad, p.Nombre_Prod COLLATE ES NULLS FIRST, "
    "p.N_Productor, "
    "t.Nombre_Est COLLATE ES NULLS FIRST, t.N_Tambo");

// The contact fields that entities, producers and the staff share, by their
// suffix.
struct CamposDomicilio {
  CamposDomicilio(const LecturaFilas& filas, const QString& sufijo)
      : nombre(filas.Campo(QStringLiteral("Nombre_") + sufijo)),
        direccion(filas.Campo(QStringLiteral("Direccion_") + sufijo)),
        telefono(filas.Campo(QStringLiteral("Telefono_") + sufijo)),
        localidad(filas.Campo(QStringLiteral("Localidad_") + sufijo)),
        provincia(filas.Campo(QStringLiteral("Provincia_") + sufijo)),
        codigoPostal(filas.Campo(QStringLiteral("Codigo_Postal_") + sufijo)) {}

  // Writes the row's contact fields into the list row under the cursor. With
  // `telefonoNulo`, a Null telephone leaves the one the row has.
  template <class Lista>
  void Escribir(const LecturaFilas& filas, Lista& lista, bool telefonoNulo) const {
    lista.setNombre(filas.Texto(nombre));
    lista.setDirección(filas.Texto(direccion));
    if (!telefonoNulo || !filas.Nulo(telefono)) lista.setTeléfono(filas.Texto(telefono));
    lista.setLocalidad(filas.Texto(localidad));
    lista.setProvincia(filas.Texto(provincia));
    lista.setCódigoPostal(filas.Texto(codigoPostal));
  }

  int nombre, direccion, telefono, localidad, provincia, codigoPostal;
};

// How a farm field becomes a setting: converted by the setting's kind, and
// what a Null does.
enum class SiNulo { Vacio, NoEscribir };
using Ajuste = std::variant<QString AjustesTambo::*, int AjustesTambo::*, float AjustesTambo::*,
                            bool AjustesTambo::*, vb::Date AjustesTambo::*>;
struct CampoTambo {
  const char* campo;
  Ajuste ajuste;
  SiNulo siNulo = SiNulo::Vacio;
};

// The farm fields in the order they are written. Three need more than this
// (the semen stock, the responsible person, the animal lot) and are written
// after them.
const std::vector<CampoTambo>& CamposTambo() {
  using A = AjustesTambo;
  constexpr SiNulo kNo = SiNulo::NoEscribir;
  static const std::vector<CampoTambo> campos = {
      {"Nombre_Est", &A::NombreEst},
      {"Prefijo_Est", &A::PrefijoEst, kNo},
      {"N_Termo", &A::NTermo},
      {"Direccion_Tambo", &A::Dirección},
      {"Telefono_Tambo", &A::Teléfono, kNo},
      {"Localidad_Tambo", &A::Localidad},
      {"Provincia_Tambo", &A::Provincia},
      {"Codigo_Postal_Tambo", &A::CódigoPostal},
      {"Cod_Circuito", &A::CodCircuito},
      {"Hectareas_Total", &A::HectareasTotal},
      {"Hectareas_Vac_Lech", &A::HectareasVacasLecheras},
      {"Servicio_Natural", &A::HaceServicioNatural},
      {"Fecha_Suspension", &A::FechaSuspensión, kNo},
      {"Fin_Suspension", &A::FinSuspensión, kNo},
      {"Analisis_Grasa_SiNo", &A::LlevaAnálisisGrasa},
      {"Analisis_Prot_SiNo", &A::LlevaAnálisisProteínas},
      {"Analisis_Lact_SiNo", &A::LlevaAnálisisLactosa},
      {"Analisis_Cel_Som_SiNo", &A::LlevaAnálisisCelulasSomaticas},
      {"Tipo_Muestra_Grasa", &A::TipoMuestraGrasa},
      {"Tipo_Muestra_Proteinas", &A::TipoMuestraProteínas},
      {"Tipo_Muestra_Lactosa", &A::TipoMuestraLactosa},
      {"Tipo_Muestra_Cel_Som", &A::TipoMuestraCelulasSomaticas},
      {"N_Ordenes", &A::CantidadOrdenes},
      {"Hora1_Ordene", &A::Hora1Ordeñe, kNo},
      {"Hora2_Ordene", &A::Hora2Ordeñe, kNo},
      {"Hora3_Ordene", &A::Hora3Ordeñe, kNo},
      {"No_Retorno_Servicio", &A::DíasNoRetornoServicio},
      {"Librado_Servicio", &A::DíasLibradoServicio},
      {"Secado_Prenez", &A::DíasSecadoPreñez},
      {"Secado_Produccion_Prenada", &A::SecadoProducciónPreñada},
      {"Periodicidad_Visita", &A::DíasPeriodicidadVisita},
      {"Celo_Posparto", &A::DíasCeloPosParto},
      {"Minimo_Ciclo_Estral", &A::DíasMínimoCicloEstral},
      {"Maximo_Ciclo_Estral", &A::DíasMáximoCicloEstral},
      {"Aviso_Parto", &A::DíasAvisoParto},
      {"Recuento_Alto", &A::RecuentoCelularAlto},
      {"Exa_Puerp_SiNo", &A::ExamenPuerp},
      {"Exa_Puerp_Vacas", &A::DíasExamenPuerpVacas, kNo},
      {"Exa_Preserv_Vaq_SiNo", &A::ExamenPreservVaquillonas},
      {"Exa_Preserv_Vaq_Edad", &A::ExamenPreservVaquillonasEdad},
      {"Dias_Abiertos", &A::DíasAbiertos, kNo},
      {"DiasNoCeloVN", &A::DiasNoCeloVN, kNo},
      {"Vaca_Repetidora", &A::VacaRepetidora},
      {"Secado_Vacias_Dias", &A::DíasSecadoVacias},
      {"Secado_Vacias_Prod", &A::SecadoVaciasProducción},
      {"Minimo_Gestacion", &A::DíasMínimoGestación},
      {"Maximo_Gestacion", &A::DíasMáximoGestación},
      {"Tipo_Ordene", &A::TipoOrdeñe},
      {"Tipo_Control", &A::TipoControl},
      {"Llevar_Prod_Reprod", &A::LlevaProdReprod},
      {"Cargar_Comentario_SiNo", &A::CargarComentario},
      {"N_Inspector", &A::NúmeroInspector},
      {"Realiza_Loteo_SiNo", &A::RealizaLoteo},
      {"Borrador_Por_Nombre_SiNo", &A::BorradorPorNombre},
      {"Vacas_Secas_En_Borrador_SiNo", &A::VacasSecasEnBorrador},
      {"Fecha_Ultimo_Loteo", &A::FechaÚltimoLoteo, kNo},
      {"Fecha_Ante_Ultimo_Loteo", &A::FechaAnteÚltimoLoteo, kNo},
      {"Cod_loteo_Actual", &A::CodLoteoActual, kNo},
  };
  return campos;
}

// Writes field `campo` of the current row into the setting, read by the
// setting's kind.
void Asignar(AjustesTambo& ajustes, QString AjustesTambo::*m, const LecturaFilas& filas, int campo) {
  ajustes.*m = filas.Texto(campo);
}
void Asignar(AjustesTambo& ajustes, int AjustesTambo::*m, const LecturaFilas& filas, int campo) {
  ajustes.*m = filas.Entero(campo);
}
void Asignar(AjustesTambo& ajustes, float AjustesTambo::*m, const LecturaFilas& filas, int campo) {
  ajustes.*m = filas.Simple(campo);
}
void Asignar(AjustesTambo& ajustes, bool AjustesTambo::*m, const LecturaFilas& filas, int campo) {
  ajustes.*m = filas.Logico(campo);
}
void Asignar(AjustesTambo& ajustes, vb::Date AjustesTambo::*m, const LecturaFilas& filas, int campo) {
  ajustes.*m = filas.Fecha(campo);
}

// The positions of the farm query's fields.
struct CamposDeTambos {
  explicit CamposDeTambos(const LecturaFilas& filas)
      : entidad(filas.Campo(QStringLiteral("N_Entidad"))),
        productor(filas.Campo(QStringLiteral("N_Productor"))),
        tambo(filas.Campo(QStringLiteral("N_Tambo"))),
        nombreEst(filas.Campo(QStringLiteral("Nombre_Est"))),
        prefijoEst(filas.Campo(QStringLiteral("Prefijo_Est"))),
        fechaAlta(filas.Campo(QStringLiteral("Fecha_Alta"))),
        stockSemen(filas.Campo(QStringLiteral("Stock_Semen_SiNo"))),
        responsable(filas.Campo(QStringLiteral("Cargar_Responsable_SiNo"))),
        lote(filas.Campo(QStringLiteral("Lote_animales_Actual"))) {
    ajustes.reserve(CamposTambo().size());
    for (const CampoTambo& c : CamposTambo()) ajustes.push_back(filas.Campo(QString::fromUtf8(c.campo)));
  }

  int entidad, productor, tambo, nombreEst, prefijoEst, fechaAlta, stockSemen, responsable, lote;
  std::vector<int> ajustes;  // in the order of CamposTambo
};

// Writes the farm row's settings into the farm list row under the cursor.
void EscribirTambo(const LecturaFilas& filas, const CamposDeTambos& campos, CDTambos& tambos, int nEntidad,
                   int nProductor) {
  AjustesTambo& a = tambos.Ajustes();
  const std::vector<CampoTambo>& lista = CamposTambo();
  for (std::size_t i = 0; i < lista.size(); ++i) {
    const int campo = campos.ajustes[i];
    if (lista[i].siNulo == SiNulo::NoEscribir && filas.Nulo(campo)) continue;
    std::visit([&](auto miembro) { Asignar(a, miembro, filas, campo); }, lista[i].ajuste);
  }
  // A farm with natural service never keeps semen stock.
  a.LLevaStockSemen = filas.Logico(campos.stockSemen) && !tambos.HaceServicioNatural();
  a.CargarResponsableDeAcción = filas.Nulo(campos.responsable) || filas.Logico(campos.responsable);
  a.LoteAnimalesActual = filas.Nulo(campos.lote) ? 1 : filas.Entero(campos.lote);
  a.NEntidad = nEntidad;
  a.NProductor = nProductor;
  tambos.setFechaAlta(filas.Fecha(campos.fechaAlta));
}

// Puts the cursor of a list of the organisation on the row with that number
// (a search without message) or on a new row.
template <class Lista>
void BuscarOAgregar(Lista& lista, int numero) {
  if (lista.Cantidad() == 0 || !lista.Buscar(numero, false)) lista.AddNew();
}

void BuscarOAgregar(CDTambos& lista, int numero) {
  if (lista.Cantidad() == 0 || !lista.Buscar(numero)) lista.AddNew();
}

}  // namespace

// --- Origins of a producer ------------------------------------------------------

CDProductores::LectorOrigenes arbol::Lector_Origenes(const QString& rutaBaseDatos) {
  return [rutaBaseDatos](int nEntidad, int nProductor) {
    return LeerOrigenes(rutaBaseDatos, nEntidad, nProductor);
  };
}

std::vector<FilaOrigenAnimal> arbol::LeerOrigenes(const QString& rutaBaseDatos, int nEntidad, int nProductor) {
  dao::Database base = dao::DefaultWorkspace().OpenDatabase(rutaBaseDatos, false, true);
  LecturaFilas filas(base,
                     QStringLiteral("SELECT * FROM Origenes_Animales WHERE N_Entidad = ? AND N_Productor = ? "
                                    "ORDER BY Cod_Origen"),
                     {nEntidad, nProductor});
  const int codigo = filas.Campo(QStringLiteral("Cod_Origen"));
  const int descripcion = filas.Campo(QStringLiteral("Descripcion"));
  std::vector<FilaOrigenAnimal> origenes;
  for (; !filas.Fin(); filas.Siguiente()) origenes.push_back({filas.Valor(codigo), filas.Valor(descripcion)});
  return origenes;
}

namespace {

// --- Staff ----------------------------------------------------------------------

// Appends every row of the query, in its order: `numero` is the number
// field, `sufijo` ends the names of the contact fields.
void CargarPersonas(dao::Database& base, CDPersonal& lista, const QString& consulta, const QString& numero,
                    const QString& sufijo) {
  LecturaFilas filas(base, consulta);
  const int n = filas.Campo(numero);
  const CamposDomicilio domicilio(filas, sufijo);
  const int tipoDoc = filas.Campo(QStringLiteral("Tipo_Doc"));
  const int nDoc = filas.Campo(QStringLiteral("N_Doc"));
  for (; !filas.Fin(); filas.Siguiente()) {
    lista.AddNew();
    lista.setNúmero(filas.Texto(n));
    domicilio.Escribir(filas, lista, false);
    lista.setTipoDoc(filas.Entero(tipoDoc));
    lista.setNDoc(filas.Entero(nDoc));
  }
}

// --- Code tables ----------------------------------------------------------------

// Appends to `lista` one row per table of `catalogo`, in catalogue order, with
// its number, its name and its codes; the catalogue's cursor ends past its
// last table.
void CargarTablasDe(const arbol::CodigosDeTablas& codigos, CTablas& catalogo, CDTablas& lista) {
  for (catalogo.MoveFirst(); !catalogo.Eof(); catalogo.MoveNext()) {
    const std::shared_ptr<CTabla> tabla = catalogo.Tabla();
    lista.AddNew();
    lista.setnTabla(tabla->Numero);
    lista.setNombre(tabla->Nombre);
    codigos.Llenar(tabla->Numero, lista.Tipificacion());
  }
}

}  // namespace

void CDObjeto::AbrirBaseDatos() {
  baseDatos_ = dao::DefaultWorkspace().OpenDatabase(fuentes_.Base_Datos, false, true);
  CDProductores::setLectorOrigenes(fuentes_.Lector_Origenes);
}

void CDObjeto::AbrirBaseToros() {
  baseToros_ = dao::DefaultWorkspace().OpenDatabase(fuentes_.Base_Toros, false, true);
}

void CDObjeto::AbrirTablaToros() {
  dao::Recordset toros = baseToros_.OpenRecordset(QStringLiteral("Toros"), dao::RecordsetType::Table);
  toros.SetIndex(QStringLiteral("ÍndHBA"));
  T_Aux_Toros = toros;
}

void CDObjeto::CargarDatosGenerales() {
  LecturaFilas entidades(baseDatos_, kConsultaEntidades);
  const int nEnt = entidades.Campo(QStringLiteral("N_Entidad"));
  const CamposDomicilio domEnt(entidades, QStringLiteral("Ent"));
  const int controlOficial = entidades.Campo(QStringLiteral("Control_Oficial_SiNo"));
  const int altaEnt = entidades.Campo(QStringLiteral("Fecha_Alta"));
  if (entidades.Fin()) return;

  LecturaFilas productores(baseDatos_, kConsultaProductores);
  const int entDeProductor = productores.Campo(QStringLiteral("N_Entidad"));
  const int nProd = productores.Campo(QStringLiteral("N_Productor"));
  const CamposDomicilio domProd(productores, QStringLiteral("Prod"));
  const int altaProd = productores.Campo(QStringLiteral("Fecha_Alta"));
  LecturaFilas tambos(baseDatos_, kConsultaTambos);
  const CamposDeTambos campos(tambos);

  CDEntidades& listaEntidades = Entidad();
  for (; !entidades.Fin(); entidades.Siguiente()) {
    const int nEntidad = entidades.Entero(nEnt);
    BuscarOAgregar(listaEntidades, nEntidad);
    listaEntidades.setNúmero(entidades.Texto(nEnt));
    domEnt.Escribir(entidades, listaEntidades, true);
    listaEntidades.setControlOficial(entidades.Logico(controlOficial));
    listaEntidades.setFechaAlta(entidades.Fecha(altaEnt));

    CDProductores& listaProductores = listaEntidades.Productor();
    for (; !productores.Fin() && productores.Entero(entDeProductor) == nEntidad; productores.Siguiente()) {
      const int nProductor = productores.Entero(nProd);
      BuscarOAgregar(listaProductores, nProductor);
      listaProductores.setNúmero(productores.Texto(nProd));
      domProd.Escribir(productores, listaProductores, true);
      listaProductores.setFechaAlta(productores.Fecha(altaProd));

      CDEstablecimientos& establecimientos = listaProductores.Establecimiento();
      for (; !tambos.Fin() && tambos.Entero(campos.entidad) == nEntidad &&
             tambos.Entero(campos.productor) == nProductor;
           tambos.Siguiente()) {
        // The establishment takes its name as written, its prefix and its
        // entry date from the first of its farms.
        if (establecimientos.UbicarOAgregar(tambos.Texto(campos.nombreEst))) {
          if (!tambos.Nulo(campos.prefijoEst)) establecimientos.setPrefijo(tambos.Texto(campos.prefijoEst));
          establecimientos.setFechaAlta(tambos.Fecha(campos.fechaAlta));
        }
        CDTambos& listaTambos = establecimientos.Tambo();
        const int nTambo = tambos.Entero(campos.tambo);
        BuscarOAgregar(listaTambos, nTambo);
        listaTambos.setNúmero(nTambo);
        EscribirTambo(tambos, campos, listaTambos, nEntidad, nProductor);
      }
    }
  }
}

void CDObjeto::CargarTablas() {
  const arbol::CodigosDeTablas codigos(baseDatos_);
  CargarTablasDe(codigos, Tablas_Codigos(), Tabla());
  CargarTablasDe(codigos, Tablas_Comentarios(), TablaComentarios());
}

void CDObjeto::CargarPersonal() {
  CargarPersonas(baseDatos_, Inspector(), QStringLiteral("SELECT * FROM Inspectores ORDER BY N_Inspector"),
                 QStringLiteral("N_Inspector"), QStringLiteral("Insp"));
  CargarPersonas(baseDatos_, Laboratorista(),
                 QStringLiteral("SELECT * FROM Laboratoristas ORDER BY N_Laboratorista"),
                 QStringLiteral("N_Laboratorista"), QStringLiteral("Lab"));
}

void CDObjeto::CargarCircuitos() {
  LecturaFilas filas(baseDatos_, QStringLiteral("SELECT * FROM Circuitos ORDER BY Cod_Circuito"));
  const int codigo = filas.Campo(QStringLiteral("Cod_Circuito"));
  const int nombre = filas.Campo(QStringLiteral("Nombre_Circuito"));
  CDCircuitos& circuitos = Circuito();
  for (; !filas.Fin(); filas.Siguiente()) {
    circuitos.AddNew();
    circuitos.setCodCircuito(filas.Entero(codigo));
    circuitos.setNombreCircuito(filas.Texto(nombre));
  }
}

void CDObjeto::SoltarBaseDatos() { baseDatos_ = dao::Database(); }

void CDObjeto::SoltarBaseToros() { baseToros_ = dao::Database(); }

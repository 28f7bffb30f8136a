/*
 * Keeps the tanks of an establishment and fills a tank's stock list on demand. Semen starts the
 * load: Abrir_Datos_Termo opens the stock and purchase rows, then hands control to the progress
 * window, which calls back into Cargar_Datos_Termo. That method merges the two row sets by bull,
 * then walks the farms' animals to attach services and palpation results. The stages share carga_,
 * which exists only while a load runs and also feeds PorcentajeCarga. The row sets must be open
 * before the window runs.
 */
#include "corvanel/model/CDTermos.h"

#include <QHash>
#include <cmath>
#include <optional>
#include <vector>

#include "common/controls/carga_con_progreso.h"
#include "common/platform/vb_error.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/LecturaFilas.h"
#include "corvanel/model/frmCarga_Termo.h"

using arbol::LecturaFilas;

namespace {

// Event codes the services pass acts on; an event with another code leaves the animal's pending
// service as it is.
constexpr int kServicio = 2;
constexpr int kTacto = 5;

}  // namespace

// What a load holds while it runs: its connection, the tank's stock and
// purchase rows (both by bull), the establishment's farms and the counters
// of the services pass.
struct CDTermos::EstadoCarga {
  dao::Database base;
  int fila = 0;
  int termo = 0;
  CDTambos* tambos = nullptr;
  // Optional because the queries can open only once `base` is connected; declared after it, they
  // are also destroyed before it.
  std::optional<LecturaFilas> stock, compras;
  qint64 totalAnimales = 0, animales = 0;
};

CDTermos::CDTermos() : CDTablaCompleta(true) {}

CDTermos::~CDTermos() = default;

void CDTermos::AddNew() {
  const int fila = AgregarFila();
  Vaciar(fila);
}

// Storing the new list destroys the one the row held, so callers replacing a live list first clear
// its parent and release its references.
void CDTermos::Vaciar(int fila) {
  semen_[fila] = std::make_unique<CDSemen>();
  semen_[fila]->setParent(this);
  cargado_[fila] = false;
}

bool CDTermos::Buscar(int nNTermo) {
  if (Cantidad() <= 0) return false;
  return BuscarPorIndice([&](int fila) { return nTermo_[fila] == nNTermo; });
}

void CDTermos::setParent(CDEstablecimientos* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}

// A positive number moves the cursor to that tank and leaves it there; 0 or less works on the
// current row, hence the separate check that there is one.
void CDTermos::Invalidar(int nNTermo) {
  if (nNTermo > 0 && !Buscar(nNTermo)) return;
  if (!EnFila()) return;
  semen_[cursor_]->setParent(nullptr);
  semen_[cursor_]->LiberarReferencias();
  Vaciar(cursor_);
}

void CDTermos::InvalidarHijos(int fila) { semen_[fila]->InvalidarCantidad(); }

void CDTermos::LiberarHijos(int fila) {
  semen_[fila]->setParent(nullptr);
  semen_[fila]->LiberarReferencias();
}

CDSemen& CDTermos::Semen() {
  if (!EnFila()) vb::Raise(vb::err::SubscriptOutOfRange);
  if (!cargado_[cursor_]) {
    cargado_[cursor_] = true;
    Abrir_Datos_Termo();
  }
  // A load that succeeds puts cursor_ back on the row it began with, so this is the list just
  // filled.
  return *semen_[cursor_];
}

// --- The load ------------------------------------------------------------------------

void CDTermos::Aux_Abrir_Base() {
  if (!raiz_) vb::Raise(vb::err::ObjectVariableNotSet);
  carga_ = std::make_unique<EstadoCarga>();
  // Not exclusive, and read-only.
  carga_->base = dao::DefaultWorkspace().OpenDatabase(raiz_->Origen_Datos().Base_Datos, false, true);
}

void CDTermos::Abrir_Datos_Termo() {
  // Fixed here so that the catch block clears this row even if cursor_ has moved meanwhile.
  const int fila = cursor_;
  // Whatever happens, the load's connection and rows go when it ends.
  struct Soltar {
    std::unique_ptr<EstadoCarga>& carga;
    ~Soltar() { carga.reset(); }
  } soltar{carga_};
  try {
    if (!parent_ || !parent_->Parent() || !parent_->Parent()->Parent()) vb::Raise(vb::err::ObjectVariableNotSet);
    Aux_Abrir_Base();
    EstadoCarga& c = *carga_;
    c.fila = fila;
    c.termo = nTermo_[fila];
    c.tambos = &parent_->Tambo();
    // The values follow the order of the placeholders in `filtro`. The first two are held as text
    // by the lists above the establishment, and text that is no number raises an error here.
    const QVariantList claves{arbol::TextoALong(parent_->Parent()->Parent()->Número()),
                              arbol::TextoALong(parent_->Parent()->Número()), c.termo};
    const QString filtro = QStringLiteral(" WHERE N_Entidad = ? AND N_Productor = ? AND N_Termo = ?");
    // The merge in Cargar_Datos_Termo depends on both queries being sorted by bull.
    c.stock.emplace(c.base, QStringLiteral("SELECT * FROM Stock_Semen") + filtro + QStringLiteral(" ORDER BY HBA_Toro"),
                    claves);
    c.compras.emplace(c.base,
                      QStringLiteral("SELECT * FROM Compras_Semen") + filtro +
                          QStringLiteral(" ORDER BY COALESCE(HBA_Toro, 0), rowid"),
                      claves);
    frmCarga_Termo& ventana = raiz_->frmCargaTermo();
    ventana.Setear(*this);
    ventana.Ejecutar();
  } catch (...) {
    // Nothing half filled stays: the row is empty and loads again at its
    // next use.
    semen_[fila]->setParent(nullptr);
    semen_[fila]->LiberarReferencias();
    // Also clears the loaded mark that Semen set before the load began.
    Vaciar(fila);
    cursor_ = fila;
    throw;
  }
}

// Rounds down: with 3 of 8 animals walked, 100 / 8 * 3 = 37.5 gives 37. Without a load in progress
// it is 0.
int CDTermos::PorcentajeCarga() const {
  if (!carga_) return 0;
  if (carga_->totalAnimales <= 0) return 100;
  return static_cast<int>(std::floor(100.0 / static_cast<double>(carga_->totalAnimales) *
                                     static_cast<double>(carga_->animales)));
}

void CDTermos::Cargar_Datos_Termo() {
  EstadoCarga& c = *carga_;
  cursor_ = c.fila;
  CDSemen& semen = *semen_[c.fila];

  // Stock rows by bull, each with its bull's purchases: both sets are read
  // in the order of the bull and merged.
  QHash<int, int> filaDelToro;
  {
    LecturaFilas& s = *c.stock;
    LecturaFilas& p = *c.compras;
    const int hba = s.Campo(QStringLiteral("HBA_Toro")), cantidad = s.Campo(QStringLiteral("Cantidad_Stock")),
              apodo = s.Campo(QStringLiteral("Apodo")), abreviatura = s.Campo(QStringLiteral("Abreviatura")),
              alta = s.Campo(QStringLiteral("Fecha_Alta"));
    const int hbaC = p.Campo(QStringLiteral("HBA_Toro")), centro = p.Campo(QStringLiteral("Centro_Inseminacion")),
              comprada = p.Campo(QStringLiteral("Cantidad_Comprada")), factura = p.Campo(QStringLiteral("N_Factura")),
              fechaFactura = p.Campo(QStringLiteral("Fecha_Factura")), altaC = p.Campo(QStringLiteral("Fecha_Alta"));
    // Stock bulls 5 and 9 with purchases for 3, 5, 5 and 9: the 3 is skipped, as no stock row has
    // it, both 5s go to the first row and the 9 to the second. The purchase rows are never
    // rewound, so a second stock row for the same bull gets none.
    for (; !s.Fin(); s.Siguiente()) {
      semen.AddNew();
      const int toro = s.Entero(hba);
      semen.setHBAToro(toro);
      semen.setCantidadStock(s.Entero(cantidad));
      semen.setApodo(s.Texto(apodo));
      semen.setAbreviatura(s.Texto(abreviatura));
      semen.setFechaAlta(s.Fecha(alta));
      // When a bull has several stock rows, the first one receives its services.
      if (!filaDelToro.contains(toro)) filaDelToro.insert(toro, semen.Posición());
      while (!p.Fin() && p.Entero(hbaC) < toro) p.Siguiente();
      CDCompras& compras = semen.Compra();
      for (; !p.Fin() && p.Entero(hbaC) == toro; p.Siguiente()) {
        compras.AddNew();
        compras.setHBAToro(p.Entero(hbaC));
        compras.setCentroInseminación(p.Texto(centro));
        compras.setCantidadComprada(p.Entero(comprada));
        compras.setNFactura(p.Texto(factura));
        compras.setFechaFactura(p.Fecha(fechaFactura));
        compras.setFechaAlta(p.Fecha(altaC));
      }
    }
  }
  const int ultimaFila = semen.Posición();

  // The animals of the farms that draw from the tank (each farm loaded at
  // its first use, behind its own window).
  CDTambos& tambos = *c.tambos;
  const int posicion = tambos.Posición();
  const bool eof = tambos.Eof();
  // Collected while counting, so the services pass returns to the same farms whose animals make up
  // the total.
  std::vector<int> filasTambos;
  c.totalAnimales = 0;
  if (tambos.Cantidad() > 0) {
    for (tambos.MoveFirst(); !tambos.Eof(); tambos.MoveNext()) {
      if (tambos.NTermo() != c.termo) continue;
      filasTambos.push_back(tambos.Posición());
      c.totalAnimales += tambos.Animal().Cantidad();
    }
  }
  // Raised only once the total is known: while the total is still 0, PorcentajeCarga would answer
  // 100.
  if (raiz_) raiz_->frmCargaTermo().Mostrar_Porcentaje_Carga = true;

  // Services: each to its bull's stock row; one whose bull has no row here
  // is left out, and a palpation after it gives its result to no service.
  c.animales = 0;
  for (const int filaTambo : filasTambos) {
    tambos.setPosición(filaTambo);
    // The counting walk ended with the end flag set.
    tambos.setEof(false);
    const int numeroTambo = tambos.Número();
    CDAnimales& animales = tambos.Animal();
    if (animales.Cantidad() <= 0) continue;
    for (animales.MoveFirst(); !animales.Eof(); animales.MoveNext()) {
      // The pending service is a list and a row in it, reset for each animal so that a palpation
      // cannot reach another animal's service.
      CDServicios* ultimo = nullptr;
      int filaUltimo = 0;
      CDEventos& eventos = animales.Evento();
      if (eventos.Cantidad() > 0) {
        for (eventos.MoveFirst(); !eventos.Eof(); eventos.MoveNext()) {
          const int codigo = eventos.CódigoEvento();
          if (codigo == kServicio) {
            ultimo = nullptr;
            const auto filaToro = filaDelToro.constFind(eventos.HBAToro());
            if (filaToro == filaDelToro.constEnd()) continue;
            semen.setPosición(*filaToro);
            CDServicios& servicios = semen.Servicio();
            servicios.AddNew();
            servicios.setNTambo(numeroTambo);
            servicios.setRP(animales.RP());
            servicios.setHBAToro(eventos.HBAToro());
            servicios.setFechaAlta(eventos.FechaAlta());
            servicios.setFechaServicio(eventos.FechaEvento());
            // Stays -1 unless a later palpation of the same animal overwrites it.
            servicios.setCodResultado(-1);
            ultimo = &servicios;
            filaUltimo = servicios.Posición();
          } else if (codigo == kTacto && ultimo) {
            ultimo->setPosición(filaUltimo);
            // The service stays pending afterwards, so with events 2, 5, 5 the second palpation's
            // result replaces the first.
            ultimo->setCodResultado(eventos.CódigoTipificacion1());
          }
        }
      }
      // Animals without events count too, since the total includes them.
      ++c.animales;
      controls::Carga_Con_Progreso::Ceder();
    }
  }

  // The services pass moved this cursor from bull to bull; it goes back to where the stock pass
  // left it, and the farm list to where the load found it.
  semen.setPosición(ultimaFila);
  tambos.setPosición(posicion);
  tambos.setEof(eof);
  cursor_ = c.fila;
  cargado_[c.fila] = true;
}

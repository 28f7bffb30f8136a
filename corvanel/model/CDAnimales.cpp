/*
 * Walks a table of animals hanging from one row of a CDTambos list and computes values for the
 * animal under the cursor. MoveFirst and MoveNext pass over the rows that Visible rejects at the
 * as-of date, set eof_ and invalidate the farm's production view, which follows the same cursor.
 * The getters read that row's stored data or its Estado(), plus the settings of row filaTambo_ in
 * the parent. So setParent has to come before anything that depends on the farm; without a parent
 * most getters fall back to a plain default, while ProducciónControles raises an error.
 */
#include "corvanel/model/CDAnimales.h"

#include <QDate>
#include <algorithm>
#include <vector>

#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDOrigenesAnimales.h"
#include "corvanel/model/CDProduccion.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/Expresion.h"
#include "corvanel/model/guarda_arbol.h"

// Scales in double, adds 0.5 and cuts to a whole number: 3.456 gives 346.1, then 346, then 3.46.
// Halves go upwards, so 0.125 gives 0.13 and -0.125 gives -0.12.
float arbol::DosDecimales(float valor) {
  return static_cast<float>(vb::Int(static_cast<double>(valor) * 100.0 + 0.5) / 100.0);
}

CDAnimales::CDAnimales() = default;
CDAnimales::~CDAnimales() = default;

// Made on first use for the row under the cursor, which must therefore be on a row. The row's
// entry keeps ownership of the object returned.
CDAnimales::Derivados& CDAnimales::derivados() {
  std::unique_ptr<Derivados>& d = derivados_[cursor_];
  if (!d) d = std::make_unique<Derivados>();
  return *d;
}

int CDAnimales::NFechaRaiz() const {
  return raiz_ ? raiz_->NFecha() : 0;
}

// Besides finding the farm's production list, this switches off its walk by control, so a caller
// must not count on that mode surviving the call.
CDProduccion& CDAnimales::ProducciónControles() {
  if (!parent_) vb::Raise(vb::err::ObjectVariableNotSet);
  CDProduccion& produccion = *parent_->ColeccionesDeFila(filaTambo_).Producción;
  produccion.setRecorridoPorControl(false);
  return produccion;
}

void CDAnimales::InvalidarVistaProduccion() {
  // The test keeps cursor moves usable on a list without a parent, where ProducciónControles would
  // raise.
  if (parent_) ProducciónControles().InvalidarCantidad();
}

// --- Cursor ----------------------------------------------------------------------

// Whether the row under the cursor is in the walk at the as-of date.
bool CDAnimales::Visible() {
  const vb::Date fecha = FechaRaiz();
  const bool mostrarDescartados = parent_ && parent_->MostrarAnimalesDescartadosDeFila(filaTambo_);
  const bool ignorarAltas = parent_ && parent_->IgnorarFechasDeAltaDeAnimalesDeFila(filaTambo_);
  const Datos& d = datos();
  // An animal that entered by birth is judged by its birth date even when the farm ignores entry
  // dates; that setting lifts the test for the other animals alone.
  if (d.AltaPorNacimiento) {
    if (d.FechaNacimiento > fecha) return false;
  } else if (!ignorarAltas && d.FechaAltaOIngreso > fecha) {
    return false;
  }
  return mostrarDescartados || !Descartada();
}

void CDAnimales::AvanzarHastaVisible() {
  eof_ = cursor_ > Filas();
  // eof_ is tested before Visible, so no row past the last is read. An empty list ends at once,
  // with the cursor on 1 and eof_ set.
  while (!eof_ && !Visible()) {
    ++cursor_;
    eof_ = cursor_ > Filas();
  }
}

void CDAnimales::MoveFirst() {
  cursor_ = 1;
  AvanzarHastaVisible();
  InvalidarVistaProduccion();
}

void CDAnimales::MoveNext() {
  ++cursor_;
  AvanzarHastaVisible();
  InvalidarVistaProduccion();
}

int CDAnimales::Cantidad() {
  return arbol::CantidadGuardada(*this, cantidad_, cursor_);
}

void CDAnimales::AddNew() {
  const int fila = AgregarFila();
  evento_[fila] = std::make_unique<CDEventos>();
  evento_[fila]->setParent(this);
  // -1 marks the stored count as stale; a new row can change how many animals are visible.
  cantidad_ = -1;
}

void CDAnimales::setPosición(int nValor) {
  CDTabla::setPosición(nValor);
  InvalidarVistaProduccion();
}

// Compares RP without regard to letter case. With EnTodos the hidden rows are searched too, a miss
// leaves the cursor where it was, and an empty table raises 371 even when Mensaje is false.
bool CDAnimales::Buscar(const QString& RP, bool Mensaje, bool EnTodos) {
  auto igual = [&](int fila) { return QString::compare(datos_[fila].RP, RP, Qt::CaseInsensitive) == 0; };
  bool hallado = false;
  if (EnTodos) {
    if (Filas() == 0) vb::Raise(371, QStringLiteral("Ese animal no existe"));
    // The search starts at the cursor and wraps round: with 5 rows and the cursor on 4 it tries 4,
    // 5, 1, 2, 3. A cursor past the end becomes Filas() + 1, which leaves the whole table to the
    // second loop.
    const int inicio = std::clamp(cursor_, 1, Filas() + 1);
    for (int fila = inicio; fila <= Filas() && !hallado; ++fila) {
      if (igual(fila)) {
        cursor_ = fila;
        hallado = true;
      }
    }
    for (int fila = 1; fila < inicio && !hallado; ++fila) {
      if (igual(fila)) {
        cursor_ = fila;
        hallado = true;
      }
    }
    // The production view is that of the animal under the cursor.
    InvalidarVistaProduccion();
  } else if (Cantidad() > 0) {
    // The first round goes from the cursor to the end, the second over the whole walk from its
    // start. A miss leaves the list at its end, with eof_ set.
    for (int vuelta = 0; vuelta < 2 && !hallado; ++vuelta) {
      if (vuelta == 1) MoveFirst();
      while (!eof_) {
        if (EnFila() && igual(cursor_)) {
          hallado = true;
          break;
        }
        MoveNext();
      }
    }
  }
  if (!hallado && Mensaje) MensajeNoExistia(QStringLiteral("El animal ") + RP);
  return hallado;
}

bool CDAnimales::CumpleExpresión(const Expresion& nExpresión) {
  static const QString animales = QStringLiteral("Animales");
  // A condition on this table is judged on the animal's own row; one on another table is met when
  // one of the animal's events meets it.
  if (arbol::NombraTabla(nExpresión, animales)) return FilaCumpleExpresión(nExpresión);
  return arbol::AlgunoCumple(Evento(), nExpresión);
}

void CDAnimales::setParent(CDTambos* nValor, int fila) {
  parent_ = nValor;
  filaTambo_ = nValor ? fila : 0;
  TomarRaizDe(nValor);
}

void CDAnimales::InvalidarCantidad() {
  cantidad_ = -1;
  // The counts of the event lists are dropped along with this one, so a single call refreshes the
  // whole branch.
  for (int fila = 1; fila <= Filas(); ++fila) evento_[fila]->InvalidarCantidad();
}

void CDAnimales::LiberarReferencias() {
  // Cuts the back pointers of the event lists; the lists themselves stay with their rows.
  for (int fila = 1; fila <= Filas(); ++fila) evento_[fila]->setParent(nullptr);
}

// --- Origin -----------------------------------------------------------------------

void CDAnimales::CargarOrigen() {
  QString descripcion;
  CDEstablecimientos* establecimientos = parent_ ? parent_->Parent() : nullptr;
  CDProductores* productores = establecimientos ? establecimientos->Parent() : nullptr;
  if (productores) {
    arbol::Vigilada<CDOrigenesAnimales> origenes = productores->OrigenAnimales();
    if (origenes->Buscar(datos().Cod_Origen, false)) descripcion = origenes->Descripción();
  }
  origen_[cursor_] = descripcion;
  // Set even when no description was found, so a missing origin reads as empty text and is not
  // looked up again.
  origenCargado_[cursor_] = true;
}

QString CDAnimales::Origen() {
  if (!origenCargado_[cursor_]) CargarOrigen();
  return origen_[cursor_];
}

// --- Values computed by their getters ------------------------------------------------

namespace {

int Mes(const vb::Date& fecha) {
  // Rounded to a whole day first: 45000.75 counts as day 45001. Day 0 stands for no date and gives
  // month 0.
  const double dia = vb::RoundHalfEven(fecha.serial);
  return dia == 0 ? 0 : vb::Date(dia).toQDate().month();
}

int Anio(const vb::Date& fecha) {
  const double dia = vb::RoundHalfEven(fecha.serial);
  return dia == 0 ? 0 : vb::Date(dia).toQDate().year();
}

}  // namespace

QString CDAnimales::EdadAlPrimerParto() {
  const vb::Date primerParto = FechaPrimerParto();
  if (primerParto.IsZero()) return {};
  return arbol::TextoEdadEnDias(vb::RoundHalfEven(primerParto.serial - FechaNacimiento().serial));
}

QString CDAnimales::EstadoEnLactanciaOSeca() {
  return EstaEnLactancia() ? QStringLiteral("En Lactancia") : QStringLiteral("Seca");
}

int CDAnimales::MesFechaÚltimoParto() {
  return Mes(FechaÚltimoParto());
}
int CDAnimales::AñoFechaÚltimoParto() {
  return Anio(FechaÚltimoParto());
}
int CDAnimales::MesFechaProbablePróximoParto() {
  return Mes(FechaProbablePróximoParto());
}
int CDAnimales::AñoFechaProbablePróximoParto() {
  return Anio(FechaProbablePróximoParto());
}
int CDAnimales::MesProximaFechaSecadoPorPreñez() {
  return Mes(ProximaFechaSecadoPorPreñez());
}
int CDAnimales::AñoProximaFechaSecadoPorPreñez() {
  return Anio(ProximaFechaSecadoPorPreñez());
}

vb::Date CDAnimales::ProximaFechaSecadoPorPreñez() {
  const vb::Date probable = FechaProbablePróximoParto();
  // Without an expected calving, or for an animal not in lactation, there is no drying-off date.
  // Otherwise it is the calving date less the farm's days: 45200 with 60 days gives 45140.
  if (probable.IsZero() || !EstaEnLactancia()) return vb::Date::Zero();
  const int dias = parent_ ? parent_->AjustesDeFila(filaTambo_).DíasSecadoPreñez : 0;
  return vb::Date(probable.serial - dias);
}

vb::Date CDAnimales::FechaÚltimoDiagnósticoDePreñezAFuturo() {
  const vb::Date posterior = Estado().FechaDiagnósticoPosterior;
  return posterior.IsZero() ? FechaÚltimoDiagnósticoDePreñez() : posterior;
}

QString CDAnimales::ResultadoÚltimoDiagnósticoDePreñezAFuturo() {
  const QString posterior = Estado().ResultadoDiagnósticoPosterior;
  return posterior.isEmpty() ? ResultadoÚltimoDiagnósticoDePreñez() : posterior;
}

bool CDAnimales::EnCondiciónTactoVacaGral() {
  const auto& condiciones = Estado().EnCondiciónTacto;
  return std::any_of(condiciones.begin(), condiciones.end(), [](bool c) { return c; });
}

QString CDAnimales::DescripciónCondiciónTactoVacaGral() {
  const arbol::EstadoAnimal& e = Estado();
  // (day number, condition); a heat or service after the diagnosis (6)
  // supersedes the pending check (2).
  std::vector<std::pair<int, int>> pares;
  for (int k = 0; k < 6; ++k) {
    if (!e.EnCondiciónTacto[k]) continue;
    // k counts from 0, so k 1 is condition 2 and index 5 is condition 6.
    if (k == 1 && e.EnCondiciónTacto[5]) continue;
    pares.emplace_back(e.FechaCondiciónTacto[k], k);
  }
  // Earliest day first; being stable, the sort keeps conditions of the same day in their numbered
  // order.
  std::stable_sort(pares.begin(), pares.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QString texto;
  for (const auto& [dia, k] : pares) {
    const QString& parte = e.DescripciónCondiciónTacto[k];
    texto = texto.isEmpty() ? parte : texto + QStringLiteral(" y ") + parte;
  }
  return texto;
}

bool CDAnimales::EnCondiciónTactoVaquillonaGral() {
  const arbol::EstadoAnimal& e = Estado();
  const bool examen = parent_ && parent_->AjustesDeFila(filaTambo_).ExamenPreservVaquillonas;
  // The second condition counts only where the farm has the heifer examination switched on;
  // without a parent the first decides alone.
  return examen ? (e.EnCondiciónTactoVaquillonas[0] || e.EnCondiciónTactoVaquillonas[1])
                : e.EnCondiciónTactoVaquillonas[0];
}

QString CDAnimales::DescripciónCondiciónTactoVaquillonaGral() {
  const arbol::EstadoAnimal& e = Estado();
  return e.DescripciónCondiciónTactoVaquillonas[0] + e.DescripciónCondiciónTactoVaquillonas[1];
}

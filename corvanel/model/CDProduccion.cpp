/*
 * Keeps one store of production rows and walks it through two views, by control and by animal.
 * Indexar and PorFecha group row numbers under each key; FilasDeVista picks the group of the
 * farm's current animal or control, and the cursor methods step along it, passing over rows that
 * Visible rejects. Adding a row or writing a key clears indexado_, so the next FilasDeVista
 * rebuilds the groups. The values of the day are worked out from the row under the cursor, with -1
 * for not recorded.
 */
#include "corvanel/model/CDProduccion.h"

#include <algorithm>

#include "common/platform/vb_error.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"

CDProduccion::CDProduccion() = default;
CDProduccion::~CDProduccion() = default;

std::size_t CDProduccion::Ranura(int n) {
  // Milkings 1 to 3 become indexes 0 to 2; 0 or 4 raises the error before the array is touched.
  if (n < 1 || n > 3) vb::Raise(vb::err::SubscriptOutOfRange);
  return static_cast<std::size_t>(n - 1);
}

void CDProduccion::setRP(const QString& nValor) {
  fila().RP = nValor;
  // The row may now belong to another group; the old index is not used again, as FilasDeVista
  // tests this flag first.
  indexado_ = false;
}

void CDProduccion::setFechaControl(const vb::Date& nValor) {
  fila().FechaControl = nValor;
  indexado_ = false;
}

void CDProduccion::AddNew() {
  const int nueva = AgregarFila();
  // The inactive view's cursor lives in otraVista_, so it has to be moved to the new row
  // separately.
  otraVista_.cursor = nueva;
  indexado_ = false;
}

void CDProduccion::setParent(CDTambos* nValor, int fila) {
  parent_ = nValor;
  filaTambo_ = nValor ? fila : 0;
  TomarRaizDe(nValor);
}

void CDProduccion::setRecorridoPorControl(bool nValor) {
  // Without this return, selecting the view already active would swap in the other view's state.
  if (nValor == porControl_) return;
  const EstadoVista activa{cursor_, eof_, bof_, cantidad_};
  cursor_ = otraVista_.cursor;
  eof_ = otraVista_.eof;
  bof_ = otraVista_.bof;
  cantidad_ = otraVista_.cantidad;
  otraVista_ = activa;
  porControl_ = nValor;
}

// --- Views ---------------------------------------------------------------------

void CDProduccion::Indexar() {
  porRP_.clear();
  porFecha_.clear();
  // Points into porRP_, so it must be dropped whenever that map is cleared.
  filasVista_ = nullptr;
  fechasIndexadas_ = false;
  // The rows of an animal share her RP's text as a rule: each text (its
  // characters and length) is folded once.
  std::unordered_map<const QChar*, std::pair<qsizetype, std::vector<int>*>> porTexto;
  // Ascending row numbers leave each group sorted, which the binary searches of the cursor methods
  // depend on.
  for (int f = 1; f <= Filas(); ++f) {
    const QString& rp = filas_[f].RP;
    // Keyed by the address of the characters: strings that share their data hit the same entry
    // without folding again.
    auto& [largo, filas] = porTexto.try_emplace(rp.constData(), rp.size(), nullptr).first->second;
    if (largo != rp.size()) {
      porRP_[rp.toCaseFolded()].push_back(f);
      continue;
    }
    // The pointer stays good while porRP_ grows, because unordered_map does not move its elements
    // on a rehash.
    if (!filas) filas = &porRP_[rp.toCaseFolded()];
    filas->push_back(f);
  }
  indexado_ = true;
}

const std::map<double, std::vector<int>>& CDProduccion::PorFecha() {
  if (!fechasIndexadas_) {
    for (int f = 1; f <= Filas(); ++f) porFecha_[filas_[f].FechaControl.serial].push_back(f);
    fechasIndexadas_ = true;
  }
  return porFecha_;
}

const std::vector<int>& CDProduccion::FilasDeVista() {
  static const std::vector<int> kNinguna;
  if (!parent_) return kNinguna;
  // Must come before either branch: it resets both the date index and the remembered group of the
  // animal.
  if (!indexado_) Indexar();
  const ColeccionesTambo& hermanos = parent_->ColeccionesDeFila(filaTambo_);
  if (porControl_) {
    const CDControles& controles = *hermanos.Control;
    if (!controles.HayFilaActual()) return kNinguna;
    const std::map<double, std::vector<int>>& porFecha = PorFecha();
    const auto filas = porFecha.find(controles.FechaControl().serial);
    return filas == porFecha.end() ? kNinguna : filas->second;
  }
  const CDAnimales& animales = *hermanos.Animal;
  if (!animales.HayFilaActual()) return kNinguna;
  // An animal's walk asks again and again for the same animal's rows.
  const QString rp = animales.RP();
  if (filasVista_ && rp == rpVista_) return *filasVista_;
  const auto filas = porRP_.find(rp.toCaseFolded());
  rpVista_ = rp;
  // An animal without rows is remembered too, as the empty list, so asking again costs no lookup.
  filasVista_ = filas == porRP_.end() ? &kNinguna : &filas->second;
  return *filasVista_;
}

bool CDProduccion::Visible(int f) const { return filas_[f].FechaControl <= FechaRaiz(); }

void CDProduccion::MoveFirst() {
  cursor_ = 1;
  ActualizarEOFyBOF(bof_);
  const std::vector<int>& filas = FilasDeVista();
  // Row 1 is tested here because MoveNext looks strictly after the cursor. With a view of rows 4
  // and 9, the walk goes from 1 to 4.
  if (!eof_ && !(std::binary_search(filas.begin(), filas.end(), 1) && Visible(1))) MoveNext();
}

void CDProduccion::MoveNext() {
  const std::vector<int>& filas = FilasDeVista();
  // The cursor need not be in the view: with rows 2, 5 and 9, cursor 3 leads to 5 and cursor 5 to
  // 9.
  for (auto f = std::upper_bound(filas.begin(), filas.end(), cursor_); f != filas.end(); ++f) {
    if (Visible(*f)) {
      cursor_ = *f;
      ActualizarEOFyBOF(bof_);
      return;
    }
  }
  cursor_ = Filas() + 1;
  ActualizarEOFyBOF(bof_);
}

void CDProduccion::MovePrevious() {
  const std::vector<int>& filas = FilasDeVista();
  // Stepping back from the lower bound gives the nearest earlier row: with rows 2, 5 and 9, cursor
  // 5 leads to 2, and a cursor past the end to 9.
  auto f = std::lower_bound(filas.begin(), filas.end(), cursor_);
  while (f != filas.begin()) {
    --f;
    if (Visible(*f)) {
      cursor_ = *f;
      ActualizarEOFyBOF(bof_);
      return;
    }
  }
  cursor_ = 0;
  ActualizarEOFyBOF(bof_);
}

void CDProduccion::MoveLast() {
  if (Cantidad() == 0) vb::Raise(367, QStringLiteral("No hay producción, debe preguntar por cantidad"));
  const std::vector<int>& filas = FilasDeVista();
  cursor_ = Filas();
  ActualizarEOFyBOF(bof_);
  for (auto f = filas.rbegin(); f != filas.rend(); ++f) {
    if (Visible(*f)) {
      cursor_ = *f;
      return;
    }
  }
  cursor_ = 1;
  bof_ = true;
}

int CDProduccion::Cantidad() {
  // -1 means not counted yet; a count once taken is reused until it is reset.
  if (cantidad_ == -1) {
    if (cursor_ == 0) {
      cantidad_ = 0;
    } else {
      const std::vector<int>& filas = FilasDeVista();
      cantidad_ = static_cast<int>(std::count_if(filas.begin(), filas.end(), [&](int f) { return Visible(f); }));
    }
  }
  return cantidad_;
}

bool CDProduccion::BuscarActual() {
  if (!parent_) return false;
  const ColeccionesTambo& hermanos = parent_->ColeccionesDeFila(filaTambo_);
  const CDAnimales& animales = *hermanos.Animal;
  const CDControles& controles = *hermanos.Control;
  if (!animales.HayFilaActual() || !controles.HayFilaActual()) return false;
  const QString rp = animales.RP();
  const vb::Date fecha = controles.FechaControl();
  // Needed in both views: the call also brings porRP_ up to date, which is searched directly
  // below.
  const std::vector<int>& vista = FilasDeVista();
  auto cumple = [&](int f) {
    return filas_[f].FechaControl == fecha && QString::compare(filas_[f].RP, rp, Qt::CaseInsensitive) == 0;
  };
  // The rows that match are the animal's rows of that date, whichever view
  // is active: the first of them from the cursor on, else the first of all.
  const int inicio = cursor_;
  if (!eof_ && EnFila() && cumple(inicio)) return true;
  // Rows start at 1, so 0 stands for none. With matches in rows 3 and 8, cursor 5 goes to 8 and
  // cursor 9 wraps to 3.
  int primera = 0, siguiente = 0;
  if (const auto delAnimal = porRP_.find(rp.toCaseFolded()); delAnimal != porRP_.end()) {
    for (int f : delAnimal->second) {
      if (!cumple(f) || !Visible(f)) continue;
      if (!primera) primera = f;
      if (!eof_ && f > inicio) {
        siguiente = f;
        break;
      }
    }
  }
  if (const int f = siguiente ? siguiente : primera) {
    cursor_ = f;
    ActualizarEOFyBOF(bof_);
    return true;
  }
  // Not found: the cursor ends where a walk round the view would leave it,
  // on the first row of the view from where it was, or past the end.
  cursor_ = Filas() + 1;
  if (!eof_) {
    for (auto f = std::lower_bound(vista.begin(), vista.end(), inicio); f != vista.end(); ++f) {
      if (Visible(*f)) {
        cursor_ = *f;
        break;
      }
    }
  }
  ActualizarEOFyBOF(bof_);
  return false;
}

// --- Values of the day -------------------------------------------------------------

namespace {

// Exact comparison works because -1 survives the storage as Single unchanged.
bool Registrado(double v) { return v != -1; }

}  // namespace

double CDProduccion::LecheGral() const {
  const double l1 = Leche(1), l2 = Leche(2), l3 = Leche(3);
  // A first milking of 0 counts as recorded, but zeros in the other two do not: 0, -1, -1 gives 0,
  // while -1, 0, 0 gives -1.
  if (!Registrado(l1) && l2 <= 0 && l3 <= 0) return -1;
  double total = Registrado(l1) ? l1 : 0;
  if (l2 > 0) total += l2;
  if (l3 > 0) total += l3;
  return total;
}

double CDProduccion::Kilogramos(Medida m, int n) const {
  const double leche = Leche(n);
  if (!Registrado(leche)) return -1;
  double porcentaje = Valor(m, n);
  // Later milkings without their own percentage borrow the first one's: 20 of milk at a borrowed
  // 3.5 gives 0.7.
  if (n > 1 && !Registrado(porcentaje)) porcentaje = Valor(m, 1);
  if (!Registrado(porcentaje)) return -1;
  return porcentaje * leche / 100;
}

double CDProduccion::KilogramosGral(Medida m) const {
  double total = -1;
  for (int n = 1; n <= 3; ++n) {
    const double kilos = Kilogramos(m, n);
    // The first recorded amount replaces the -1 instead of being added to it: 0.7, -1 and 0.3 give
    // 1.
    if (kilos > -1) total = total > -1 ? total + kilos : kilos;
  }
  return total;
}

double CDProduccion::PorcentajeGrasaGral() const {
  const double leche = LecheGral(), kilos = KilogramosGral(kGrasa);
  // Weighted by milk: 1.2 kilos in 30 of milk is 4 percent. Zero kilos gives -1 here, unlike
  // PorcentajeGral, which returns 0.
  return leche > 0 && kilos > 0 ? 100 / leche * kilos : -1;
}

double CDProduccion::PorcentajeGral(Medida m) const {
  const double leche = LecheGral(), kilos = KilogramosGral(m);
  return leche > -1 && leche != 0 && kilos > -1 ? 100 / leche * kilos : -1;
}

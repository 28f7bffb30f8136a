/*
 * Keeps the sheet's texts together with an index from folded RP to row numbers and, per row, the
 * texts last shown for its stored values. RPs are written through Fijar_Celda, which keeps the
 * index in step. A loader sets a cell and then calls Fijar_Valor_Leido with its text;
 * Celda_Cambiada compares the two from then on, and Fijar_Guardada makes the current texts the new
 * reference after a store.
 */
#include "corvanel/milkrecording/hoja_produccion.h"

#include <algorithm>

#include "common/platform/vb_error.h"
#include "corvanel/milkrecording/configuracion_carga_produccion.h"

namespace {

// Only a to z move, down by 32 to their capitals; ñ and accented letters stay as they are, so ñ
// and Ñ make different RPs.
QChar Plegar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') ? QChar(static_cast<char16_t>(u - 32)) : c;
}

}  // namespace

void Hoja_Produccion::Recrear(int filas) {
  filas_.assign(static_cast<size_t>(std::max(filas, 0)), Fila{});
  filas_por_rp_.clear();
}

void Hoja_Produccion::Agregar_Fila() {
  Fila f;
  f.abierto = true;
  filas_.push_back(std::move(f));
}

// The reference points into filas_, so it must not be kept across Agregar_Fila or Recrear, which
// can move the rows.
Hoja_Produccion::Fila& Hoja_Produccion::At(int fila) {
  if (fila < 0 || fila >= Cantidad_Filas()) vb::Raise(9);
  return filas_[static_cast<size_t>(fila)];
}

const Hoja_Produccion::Fila& Hoja_Produccion::At(int fila) const {
  if (fila < 0 || fila >= Cantidad_Filas()) vb::Raise(9);
  return filas_[static_cast<size_t>(fila)];
}

const QString& Hoja_Produccion::Celda(int columna, int fila) const {
  if (columna < 0 || columna >= kCeldas) vb::Raise(9);
  return At(fila).celdas[static_cast<size_t>(columna)];
}

void Hoja_Produccion::Fijar_Celda(int columna, int fila, const QString& texto) {
  if (columna < 0 || columna >= kCeldas) vb::Raise(9);
  QString& celda = At(fila).celdas[static_cast<size_t>(columna)];
  // A change of case alone, such as a12 to A12, keeps the same key, so only the text is replaced.
  if (columna == 0 && !Mismo_RP(celda, texto)) {
    if (!celda.isEmpty()) {
      // The lookup is not tested because a non-empty RP entered the cell through this method,
      // which indexed it.
      const auto antes = filas_por_rp_.find(Clave_RP(celda));
      std::erase(*antes, fila);
      if (antes->empty()) filas_por_rp_.erase(antes);
    }
    if (!texto.isEmpty()) {
      std::vector<int>& filas = filas_por_rp_[Clave_RP(texto)];
      // Ascending order lets Buscar_RP stop at the first row it meets.
      filas.insert(std::lower_bound(filas.begin(), filas.end(), fila), fila);
    }
  }
  celda = texto;
}

bool Hoja_Produccion::RP_Abierto(int fila) const { return At(fila).abierto; }
void Hoja_Produccion::Fijar_RP_Abierto(int fila, bool abierto) { At(fila).abierto = abierto; }

const QString& Hoja_Produccion::RP_Grabado(int fila) const { return At(fila).grabado; }
void Hoja_Produccion::Fijar_RP_Grabado(int fila, const QString& rp) { At(fila).grabado = rp; }

void Hoja_Produccion::Fijar_Valor_Leido(int fila, int valor, const QString& leido) {
  Fijar_Valor_Leido(fila, valor, leido, leido);
}

void Hoja_Produccion::Fijar_Valor_Leido(int fila, int valor, const QString& leido, const QString& mostrado) {
  if (valor < 0 || valor >= kValores) vb::Raise(9);
  Fila& f = At(fila);
  if (valor >= kPrimer_Cel_Som) f.leidos[static_cast<size_t>(valor - kPrimer_Cel_Som)] = leido;
  f.mostrados[static_cast<size_t>(valor)] = mostrado;
  f.leida = true;
}

void Hoja_Produccion::Fijar_Guardada(int fila, const std::array<QString, kValores - kPrimer_Cel_Som>& cuentas) {
  Fila& f = At(fila);
  for (size_t j = 0; j < kValores; ++j) {
    // A cell still showing its stored text keeps its count in leidos, since cuentas may hold an
    // empty text for it; a row not yet known as stored takes all its cells.
    if (f.leida && f.celdas[j + 1] == f.mostrados[j]) continue;
    f.mostrados[j] = f.celdas[j + 1];
    if (j >= kPrimer_Cel_Som) f.leidos[j - kPrimer_Cel_Som] = cuentas[j - kPrimer_Cel_Som];
  }
  f.leida = true;
}

void Hoja_Produccion::Olvidar_Leidos(int fila) {
  Fila& f = At(fila);
  f.leidos.fill(QString());
  f.mostrados.fill(QString());
  f.leida = false;
}

bool Hoja_Produccion::Celda_Cambiada(int fila, int valor) const {
  if (valor < 0 || valor >= kValores) vb::Raise(9);
  const Fila& f = At(fila);
  const auto j = static_cast<size_t>(valor);
  // Texts are compared, not numbers: 3.5 retyped as 3.50 counts as changed.
  return !f.leida || f.celdas[j + 1] != f.mostrados[j];
}

bool Hoja_Produccion::Fila_Cambiada(int fila) const {
  for (int j = 0; j < kValores; ++j)
    if (Celda_Cambiada(fila, j)) return true;
  return false;
}

void Hoja_Produccion::Convertir_Cel_Som(qint16 anterior, qint16 actual) {
  if (anterior == actual) return;
  for (int r = 0; r < Cantidad_Filas(); ++r) {
    for (int j = kPrimer_Cel_Som; j < kValores; ++j) {
      Fila& f = filas_[static_cast<size_t>(r)];
      QString& celda = f.celdas[static_cast<size_t>(j + 1)];
      const QString& leido = f.leidos[static_cast<size_t>(j - kPrimer_Cel_Som)];
      // Taken before the cell is overwritten, or the comparison would see the new text.
      const bool cambiada = Celda_Cambiada(r, j);
      if (cambiada || leido.isEmpty()) {
        celda = Config_Carga_Produccion::Convertir_Celda_Cel_Som(celda, anterior);
      } else {
        // The source is the stored count, not the shown grade, which would lose the exact figure;
        // 0 is passed because leido is a count.
        celda = Config_Carga_Produccion::Es_Por_Grado(actual) ? Config_Carga_Produccion::Convertir_Celda_Cel_Som(leido, 0)
                                                               : leido;
      }
      // The reference text moves along with the cell, or the change of mode alone would make it
      // count as changed.
      if (!cambiada) f.mostrados[static_cast<size_t>(j)] = celda;
    }
  }
}

bool Hoja_Produccion::Valores_Vacios(int fila) const {
  const Fila& f = At(fila);
  for (int j = 1; j < kCeldas; ++j)
    if (!f.celdas[static_cast<size_t>(j)].isEmpty()) return false;
  return true;
}

bool Hoja_Produccion::Todo_Vacio() const {
  for (int r = 0; r < Cantidad_Filas(); ++r)
    if (!Valores_Vacios(r)) return false;
  return true;
}

int Hoja_Produccion::Buscar_RP(const QString& rp, int excepto) const {
  if (rp.isEmpty()) return -1;
  const auto filas = filas_por_rp_.constFind(Clave_RP(rp));
  if (filas == filas_por_rp_.constEnd()) return -1;
  for (const int r : *filas)
    if (r != excepto) return r;
  return -1;
}

bool Hoja_Produccion::Mismo_RP(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (Plegar(a[i]) != Plegar(b[i])) return false;
  return true;
}

// Folds as Mismo_RP does; Fijar_Celda relies on the two agreeing when it decides whether to
// reindex.
QString Hoja_Produccion::Clave_RP(const QString& rp) {
  QString clave = rp;
  for (QChar& c : clave) c = Plegar(c);
  return clave;
}

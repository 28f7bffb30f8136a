/*
 * Turns successive clock readings into the bar's value, the count text and an averaged time left.
 * Each call is measured against the one before, so an object serves a single export.
 */
#include "trasvasa/progress_estimate.h"

#include <cmath>

#include "common/platform/vb_values.h"

namespace Trasvasa {

ProgressEstimate::Tick ProgressEstimate::OnTick(qint64 cur, qint64 n, bool cancelled, double seconds) {
  Tick t;
  if (previousTime_) {
    rowSamples_[static_cast<size_t>(sample_)] = cur - previousRow_;
    secondSamples_[static_cast<size_t>(sample_)] = seconds - *previousTime_;
    ++sample_;
  }
  t.percent = n > 0 ? static_cast<int>(std::floor(static_cast<double>(cur) / static_cast<double>(n) * 100)) : 0;
  t.count = QStringLiteral("%1 de %2 registros").arg(cur).arg(n);
  // Positions start at 0, so the last of 200 rows is 199, where the bar shows 99. With no rows the
  // first tick closes.
  if (cur >= n - 1 || cancelled) {
    t.close = true;
    return t;
  }
  previousRow_ = cur;
  previousTime_ = seconds;
  if (sample_ == 3) {
    sample_ = 0;
    // Samples of 100, 100 and 101 rows average 100; with 0.5 seconds each and 5000 rows left, the
    // estimate is 25 seconds. The substitute for zero rows prevents a division by zero.
    double rows = vb::RoundHalfEven(static_cast<double>(rowSamples_[0] + rowSamples_[1] + rowSamples_[2]) / 3);
    if (rows == 0) rows = 1;
    double time = (secondSamples_[0] + secondSamples_[1] + secondSamples_[2]) / 3;
    if (time == 0) time = 0.1;
    t.time = TimeLeftText(static_cast<qint64>(std::floor(static_cast<double>(n - cur) / rows * time)));
  }
  return t;
}

QString ProgressEstimate::TimeLeftText(qint64 seconds) {
  if (seconds <= 60) return QStringLiteral("Faltan %1 segundos").arg(seconds);
  const qint64 minutes = seconds / 60;
  if (minutes == 1) return QStringLiteral("Falta 1 minuto");
  return QStringLiteral("Faltan %1 minutos").arg(minutes);
}

}  // namespace Trasvasa

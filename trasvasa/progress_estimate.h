#pragma once
// What the export's progress window shows at each tick of its timer: the
// bar, the count of rows, and every third sample an estimate of the time
// left, from the rows converted and the seconds gone during the last three
// samples.

#include <QString>
#include <array>
#include <optional>

namespace Trasvasa {

class ProgressEstimate {
 public:
  struct Tick {
    int percent = 0;              // the bar's value, 0 to 100
    QString count;                // cur, " de ", n, " registros"
    std::optional<QString> time;  // a new estimate of the time left
    bool close = false;           // the last row is reached, or the export was cancelled
  };

  // A tick with `cur` the position (from 0) of the row converted last, `n`
  // the rows to convert, and `seconds` a monotonic clock's reading.
  Tick OnTick(qint64 cur, qint64 n, bool cancelled, double seconds);

  // "Faltan S segundos" up to 60 seconds, then whole minutes: "Falta 1
  // minuto", "Faltan M minutos".
  static QString TimeLeftText(qint64 seconds);

 private:
  qint64 previousRow_ = 0;
  std::optional<double> previousTime_;
  std::array<qint64, 3> rowSamples_{};
  std::array<double, 3> secondSamples_{};
  int sample_ = 0;
};

}  // namespace Trasvasa

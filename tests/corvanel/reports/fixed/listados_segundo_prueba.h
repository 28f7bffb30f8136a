#pragma once
// A farm in a real working database, read into a data tree, for the
// reports of the second group: the built-in code tables loaded, a comma as
// the decimal separator, a fixed short-date pattern, and helpers that store
// the animals' events, the farm's lots and the lots of its animals.

#include <QLocale>
#include <memory>

#include "common/platform/locale_settings.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/model/codigos_evento.h"
#include "test_support.h"
#include "tests/corvanel/model/arbol_prueba.h"
#include "tests/corvanel/model/tambo_prueba.h"

namespace listados_segundo {

using arbol_prueba::Dia;
using arbol_prueba::Fecha;

class TamboListados : public bases_arbol::TamboConTiposEvento {
 protected:
  void SetUp() override {
    TamboConTiposEvento::SetUp();
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    patron_ = std::make_unique<testing_support::FixedShortDatePattern>(QStringLiteral("dd/MM/yyyy"));
    Formato_Fecha_Corta = platform::ShortDatePattern();
  }
  void TearDown() override {
    patron_.reset();
    Formato_Fecha_Corta = platform::ShortDatePattern();
    QLocale::setDefault(QLocale::system());
    TamboConTiposEvento::TearDown();
  }

  // The day counted back from `hoy`.
  static QVariant Antes(const vb::Date& hoy, int dias) { return QVariant::fromValue(vb::Date(hoy.serial - dias)); }

  // A cow born three years before `hoy` that calved `parto` days before it.
  void Vaca(const QString& rp, const vb::Date& hoy, int parto, QVariantMap otros = {}) {
    otros[QStringLiteral("Fecha_Nacimiento")] = Antes(hoy, 3 * 365);
    Animal(rp, otros);
    Evento(rp, Antes(hoy, parto), Codigo_Evento::Parto, {{"IniciaNuevaLactancia", 1}});
  }
  void Servicio(const QString& rp, const vb::Date& hoy, int dias) { Evento(rp, Antes(hoy, dias), Codigo_Evento::Servicio); }
  void Preñez(const QString& rp, const vb::Date& hoy, int dias) {
    Evento(rp, Antes(hoy, dias), Codigo_Evento::Tacto, {{"Codigo1", 4}});
  }
  void Secado(const QString& rp, const vb::Date& hoy, int dias) { Evento(rp, Antes(hoy, dias), Codigo_Evento::Secado); }

  // The farm's current lotting (code 1) with these lots in order.
  void Loteo(const QStringList& lotes) {
    Insertar(QStringLiteral("Loteos"), {{"Cod_Loteo", 1},
                                        {"N_Entidad", 1},
                                        {"N_Productor", 1},
                                        {"N_Tambo", 1},
                                        {"Lote_Preparto_SiNo", false}});
    for (int i = 0; i < lotes.size(); ++i)
      Insertar(QStringLiteral("Lotes"), {{"Cod_Loteo", 1}, {"N_Lote", i + 1}, {"Id_Lote", lotes[i]}, {"Operador", "Y"}});
  }
  // An animal in lot `lote`, in `anterior` at the run before.
  void En_Lote(const QString& rp, const QString& lote, const QString& anterior = {}) {
    Animal(rp, {{"Lote_1", lote}, {"Lote_2", anterior}});
  }

  std::unique_ptr<testing_support::FixedShortDatePattern> patron_;
};

}  // namespace listados_segundo

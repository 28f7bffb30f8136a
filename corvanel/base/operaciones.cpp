/*
 * Writes the operations log through one shared recordset, Rs_Operaciones. Abrir_Operaciones has to
 * run first, since Registrar_Operacion does nothing while the recordset is unset. An entry is then
 * built as a new row, filled column by column and stored, each step guarded separately against
 * vb::RuntimeError.
 */
#include "corvanel/base/operaciones.h"

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"

namespace CL_Rutinas {

void Abrir_Operaciones() {
  Rs_Operaciones =
      Base_Datos.OpenRecordset(QStringLiteral("SELECT * FROM Operaciones Order By Nro_Operacion"));
}

void Registrar_Operacion(const COperacion& operacion) {
  if (Rs_Operaciones.IsNothing()) return;
  // Every step on its own: one that fails leaves its value out and the
  // others go on.
  const auto paso = [](const std::function<void()>& hacer) {
    try {
      hacer();
    } catch (const vb::RuntimeError&) {
    }
  };
  const auto campo = [&paso](const char* nombre, const QVariant& valor) {
    paso([&] { Rs_Operaciones.SetValue(QString::fromLatin1(nombre), valor); });
  };
  // The clock is read once, so Fecha and Hora belong to the same instant even when the row is
  // written around midnight.
  const vb::Date ahora = vb::Now();
  paso([] { Rs_Operaciones.AddNew(); });
  campo("N_Entidad", operacion.N_Entidad);
  campo("N_Productor", operacion.N_Productor);
  campo("N_Tambo", operacion.N_Tambo);
  // An empty RP is not assigned at all, so the column keeps whatever value AddNew gave it.
  if (!operacion.RP.isEmpty()) campo("RP", operacion.RP);
  campo("N_Control", operacion.N_Control);
  campo("Fecha", QVariant::fromValue(ahora.DatePart()));
  campo("Hora", QVariant::fromValue(ahora.TimePart()));
  campo("Nombre_Usuario", Usuario_Windows);
  campo("Cod_Operacion", operacion.Cod_Oper);
  campo("Descripcion_Operacion", operacion.Desc_Oper.left(50));
  paso([] { Rs_Operaciones.Update(); });
  // A row that could not be stored is dropped, so the log stays usable.
  paso([] {
    if (Rs_Operaciones.GetEditMode() != dao::EditMode::None) Rs_Operaciones.CancelUpdate();
  });
}

void Registrar_Operacion_Productor(qint16 Cod_Oper, const QString& Desc_Oper) {
  COperacion operacion;
  operacion.Cod_Oper = Cod_Oper;
  operacion.Desc_Oper = Desc_Oper;
  // The current numbers are narrowed to 16 bits, the width of the COperacion fields.
  operacion.N_Entidad = static_cast<qint16>(N_Entidad_Corriente);
  operacion.N_Productor = static_cast<qint16>(N_Productor_Corriente);
  Registrar_Operacion(operacion);
}

}  // namespace CL_Rutinas

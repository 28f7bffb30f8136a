#include "corvanel/milkrecording/produccion_control.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <map>
#include <optional>

#include "common/dao/database.h"
#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/estado_animal.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/fecha_ingreso.h"
#include "corvanel/herd/listado_animales.h"
#include "corvanel/herd/reglas_lactancia.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/objeto_datos.h"

namespace {

// The fields of the fifteen values, in cell order.
const std::array<QString, Hoja_Produccion::kValores>& Campos() {
  static const std::array<QString, Hoja_Produccion::kValores> campos{
      QStringLiteral("Leche1"),    QStringLiteral("Leche2"),    QStringLiteral("Leche3"),
      QStringLiteral("Grasa1"),    QStringLiteral("Grasa2"),    QStringLiteral("Grasa3"),
      QStringLiteral("Proteina1"), QStringLiteral("Proteina2"), QStringLiteral("Proteina3"),
      QStringLiteral("Lactosa1"),  QStringLiteral("Lactosa2"),  QStringLiteral("Lactosa3"),
      QStringLiteral("Cel_Som1"),  QStringLiteral("Cel_Som2"),  QStringLiteral("Cel_Som3")};
  return campos;
}

constexpr int kPrimera_Cel_Som = 12;
const QString kNo_Encontrado = QStringLiteral("No se encontró el animal");

QVariant Dia(const vb::Date& d) { return QVariant::fromValue(d); }

// Puts Rs_Animales on the animal; false when the farm has none with that RP.
bool Buscar_Animal(const QString& rp) {
  if (Rs_Animales.IsNothing()) return false;
  Rs_Animales.FindFirst(QStringLiteral("RP = ?"), {rp});
  return !Rs_Animales.NoMatch();
}

// Puts Rs_Produccion_Control on the stored row of the RP in this test day.
bool Buscar_Produccion(const QString& rp, const vb::Date& fecha) {
  Rs_Produccion_Control.FindFirst(QStringLiteral("RP = ? AND Fecha_Control = ?"), {rp, Dia(fecha)});
  return !Rs_Produccion_Control.NoMatch();
}

// The text a cell shows for stored value `valor` (0 to 14): empty for -1
// (not recorded), Null or a damaged value; a somatic-cell count as a count,
// the other values as singles.
QString Texto_Guardado(int valor, const QVariant& v) {
  if (vb::IsNull(v) || !v.isValid()) return {};
  const double n = vb::CDbl(v);
  if (!(n > -1)) return {};
  return valor >= kPrimera_Cel_Som ? vb::CStr(n) : vb::CStr(vb::CSng(n));
}

// A value cell's text as a number, read the way the cells are typed: the
// locale's decimal separator.
double Numero_Texto(const QString& texto) {
  if (const std::optional<double> n = vb::ParseNumber(texto)) return *n;
  QString plano = texto;
  plano.replace(QChar(Separador_Decimal), QLatin1Char('.'));
  return vb::ReadVal(plano).value;
}

// A text of digits alone (as a grade is typed) as its number, read
// without the general reading; nothing for any other text.
std::optional<double> Digitos(const QString& texto) {
  if (texto.isEmpty() || texto.size() > 9) return std::nullopt;
  qint32 n = 0;
  for (const QChar c : texto) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c.unicode() - u'0');
  }
  return n;
}

// Runs a store in one transaction of the working database; on failure the
// stored rows are read again (the rows a rolled-back store added are gone).
template <class Trabajo>
void En_Transaccion(Trabajo&& trabajo) {
  try {
    dao::RunInTransaction(Base_Datos, std::forward<Trabajo>(trabajo));
  } catch (...) {
    try {
      CL_Rutinas::Abrir_Produccion_Control();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

vb::Date Produccion_Control::Fecha_Control() {
  const vb::Date fecha = CL_Rutinas::Campo_Fecha(Rs_Controles.Value(QStringLiteral("Fecha_Control")));
  return vb::Date(vb::RoundHalfEven(fecha.serial));
}

// ---- Opening.

qint32 Produccion_Control::Llenar_Hoja() {
  std::vector<std::pair<qint32, QString>> filas;  // (Fila, RP)
  qint32 cantidad = 0;
  // Without a current test day (a farm with none yet) there is no production to read.
  if (!Rs_Controles.IsNothing() && !Rs_Controles.Eof() && !Rs_Controles.Bof())
    CL_Rutinas::Abrir_Produccion_Control();
  else
    Hay_Produccion_Control = false;
  if (Editando && Hay_Produccion_Control) {
    const int fila = Rs_Produccion_Control.FieldIndex(QStringLiteral("Fila"));
    const int rp = Rs_Produccion_Control.FieldIndex(QStringLiteral("RP"));
    for (Rs_Produccion_Control.MoveFirst(); !Rs_Produccion_Control.Eof(); Rs_Produccion_Control.MoveNext())
      filas.emplace_back(CL_Rutinas::Campo_Long(Rs_Produccion_Control.Value(fila)),
                         CL_Rutinas::Campo_Texto(Rs_Produccion_Control.Value(rp)));
    cantidad = filas.back().first + 1;
  } else {
    dao::Recordset borrador = conjuntos::Abrir(
        QStringLiteral(
            "SELECT * FROM Borradores_Tambo WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
            "ORDER BY Fila NULLS FIRST"),
        conjuntos::EPT());
    if (!borrador.Eof()) {
      for (; !borrador.Eof(); borrador.MoveNext())
        filas.emplace_back(CL_Rutinas::Campo_Long(borrador.Value(QStringLiteral("Fila"))),
                           CL_Rutinas::Campo_Texto(borrador.Value(QStringLiteral("RP"))));
      cantidad = filas.back().first + 1;
    } else {
      CL_Rutinas::Abrir_Animales(true, true);
      CL_Rutinas::Abrir_Eventos(true, true);
      cantidad = Cantidad_Listado_En_Lactancia;
      qint32 siguiente = 0;
      bool falta = false;
      const qint32 columnas = std::min(Cantidad_Animales_En_Memoria, Listado_Animales.Columnas());
      const vb::Date hoy = vb::Today();
      for (qint32 i = 0; i < columnas && siguiente < cantidad; ++i) {
        QString rp = Listado_Animales(Tabla_Listado_Animales::kFila_RP, i);
        if (rp.trimmed().isEmpty()) continue;
        if (!Buscar_Animal(rp)) {
          falta = true;
          continue;
        }
        CL_Rutinas::Calcular_Estado_Animal_En_Memoria(rp, hoy);
        if (En_Lactancia_Animal != 0) filas.emplace_back(siguiente++, rp);
      }
      if (falta) vb::MsgBox(kNo_Encontrado, vb::vbExclamation);
    }
  }
  if (cantidad <= 0) {
    hoja_.Recrear(0);
    return 0;
  }
  hoja_.Recrear(cantidad);
  for (const auto& [fila, rp] : filas)
    if (fila >= 0 && fila < cantidad) hoja_.Fijar_Celda(0, fila, rp);
  hoja_.Agregar_Fila();
  return cantidad;
}

void Produccion_Control::Cargar_Valores_Fila(int fila) {
  const auto& campos = Campos();
  for (int j = 0; j < Hoja_Produccion::kValores; ++j) {
    const QString texto = Texto_Guardado(j, Rs_Produccion_Control.Value(campos[static_cast<size_t>(j)]));
    hoja_.Fijar_Celda(j + 1, fila, texto);
    hoja_.Fijar_Valor_Leido(fila, j, texto);
  }
}

void Produccion_Control::Cargar_Produccion_Control(qint32 filasIniciales) {
  const int rp = Rs_Produccion_Control.FieldIndex(QStringLiteral("RP"));
  if (!Rs_Produccion_Control.IsNothing() && Rs_Produccion_Control.RecordCount() > 0) {
    for (Rs_Produccion_Control.MoveFirst(); !Rs_Produccion_Control.Eof(); Rs_Produccion_Control.MoveNext()) {
      const QString RP = CL_Rutinas::Campo_Texto(Rs_Produccion_Control.Value(rp));
      int fila = hoja_.Buscar_RP(RP);
      if (fila < 0) {
        fila = hoja_.Cantidad_Filas() - 1;
        hoja_.Fijar_Celda(0, fila, RP);
        hoja_.Agregar_Fila();
      }
      Cargar_Valores_Fila(fila);
      hoja_.Fijar_RP_Grabado(fila, RP);
    }
  }
  for (int r = filasIniciales; r < hoja_.Cantidad_Filas(); ++r) hoja_.Fijar_RP_Abierto(r, true);
}

// ---- The RP check.

Produccion_Control::Revision Produccion_Control::Revisar_RP(int fila, const QString& rp) {
  QString mensaje;
  if (hoja_.Buscar_RP(rp, fila) >= 0) {
    mensaje = QStringLiteral("El RP ") + rp + QStringLiteral(" ya figura");
  } else if (rp.isEmpty()) {
    // Emptying the RP of a stored row removes what it stores: the user says
    // so first.
    const QString& guardado = hoja_.RP_Grabado(fila);
    if (guardado.isEmpty()) return Revision::Vacio;
    if (vb::MsgBox(QStringLiteral("Se eliminará la producción guardada del animal ") + guardado +
                       QStringLiteral(" en este control. ¿Continúa?"),
                   vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) == vb::vbYes)
      return Revision::Vacio;
    return Revision::Rechazado;
  } else if (!Buscar_Animal(rp)) {
    mensaje = QStringLiteral("El animal ") + rp + QStringLiteral(" no existe en este ") + MLenguaje::Tambo_Minuscula();
  } else {
    QString RP = rp;
    qint32 tipo = 0;
    if (!CL_Funciones::Tiene_Muerte_O_Venta(RP, tipo)) return Revision::Aceptado;
    if (Editando && Buscar_Produccion(rp, Fecha_Control())) return Revision::Aceptado;
    mensaje = QStringLiteral("El animal ") + rp + QStringLiteral(" está descartado");
  }
  vb::MsgBox(mensaje, vb::vbOKOnly);
  return Revision::Rechazado;
}

// ---- Storing.

double Produccion_Control::Numero_Celda(int fila, int valor) const {
  const QString& texto = hoja_.Celda(valor + 1, fila);
  if (texto.isEmpty()) return -1;
  if (valor < kPrimera_Cel_Som) return vb::CSng(Numero_Texto(texto));
  if (Modo_Carga_Cel_Som != 1) return Numero_Texto(texto);
  const std::optional<double> digitos = Digitos(texto);
  const double grado = digitos ? *digitos : vb::RoundHalfEven(vb::ReadVal(texto).value);
  if (grado < 3 || grado > 35) return -1;
  return CL_Funciones::Celulas_Por_Grado(static_cast<qint32>(grado));
}

QVariant Produccion_Control::Valor_Campo(int fila, int valor) const {
  const double n = Numero_Celda(fila, valor);
  if (n == -1) return QVariant::fromValue<qint16>(-1);
  if (valor < kPrimera_Cel_Som) return vb::CSng(n);
  if (Modo_Carga_Cel_Som == 1) return static_cast<qint32>(n);
  return n;
}

void Produccion_Control::Grabar_Valores_Fila(int fila, bool todas) {
  const auto& campos = Campos();
  for (int j = 0; j < Hoja_Produccion::kValores; ++j)
    if (todas || hoja_.Celda_Cambiada(fila, j))
      Rs_Produccion_Control.SetValue(campos[static_cast<size_t>(j)], Valor_Campo(fila, j));
  Rs_Produccion_Control.Update();
}

void Produccion_Control::Marcar_Guardada(int fila) {
  // The sheet keeps the text of a stored value only for the somatic cells;
  // an empty cell stores -1, whose text is empty.
  std::array<QString, Hoja_Produccion::kValores - kPrimera_Cel_Som> cuentas;
  for (int j = kPrimera_Cel_Som; j < Hoja_Produccion::kValores; ++j)
    if (!hoja_.Celda(j + 1, fila).isEmpty() && hoja_.Celda_Cambiada(fila, j))
      cuentas[static_cast<size_t>(j - kPrimera_Cel_Som)] = Texto_Guardado(j, Valor_Campo(fila, j));
  hoja_.Fijar_Guardada(fila, cuentas);
}

// Adds or edits the stored row of sheet row `fila`; a new row gets its
// index as Fila, an existing one keeps its own. With `en_cursor` that row
// is the current one of Rs_Produccion_Control already.
void Produccion_Control::Guardar_Registro(int fila, bool en_cursor) {
  const QString rp = hoja_.RP(fila);
  const vb::Date fecha = Fecha_Control();
  const bool nueva = !en_cursor && !Buscar_Produccion(rp, fecha);
  if (nueva) {
    if (!Buscar_Animal(rp)) vb::Raise(345, kNo_Encontrado);
    CL_Rutinas::Adelantar_Fecha_Ingreso(fecha);
    Rs_Produccion_Control.AddNew();
    Rs_Produccion_Control.SetValue(QStringLiteral("N_Entidad"), N_Entidad_Corriente);
    Rs_Produccion_Control.SetValue(QStringLiteral("N_Productor"), N_Productor_Corriente);
    Rs_Produccion_Control.SetValue(QStringLiteral("N_Tambo"), N_Tambo_Corriente);
    Rs_Produccion_Control.SetValue(QStringLiteral("RP"), rp);
    Rs_Produccion_Control.SetValue(QStringLiteral("Fecha_Control"), Dia(fecha));
    Rs_Produccion_Control.SetValue(QStringLiteral("Fila"), fila);
  } else {
    Rs_Produccion_Control.Edit();
  }
  Grabar_Valores_Fila(fila, nueva);
}

bool Produccion_Control::RP_Cambiado(int fila) const {
  const QString& anterior = hoja_.RP_Grabado(fila);
  return !anterior.isEmpty() && !Hoja_Produccion::Mismo_RP(anterior, hoja_.RP(fila));
}

// The row stored under the row's former RP goes, and its animal's entry
// date is worked out again without it. True when a row went.
bool Produccion_Control::Quitar_Anterior(int fila) {
  if (!RP_Cambiado(fila)) return false;
  const QString anterior = hoja_.RP_Grabado(fila);
  if (!Buscar_Produccion(anterior, Fecha_Control())) return false;
  Rs_Produccion_Control.Delete();
  if (Buscar_Animal(anterior)) CL_Rutinas::Recalcular_Fecha_Ingreso();
  return true;
}

void Produccion_Control::Informar(const vb::RuntimeError& error, const QString& rp) {
  if (error.Number() == 345 || error.Number() == 401) {
    vb::MsgBox(error.Description(), vb::vbExclamation);
    return;
  }
  QString texto = error.Description();
  if (texto.isEmpty()) texto = vb::ErrorDescription(error.Number());
  QString inicio = QStringLiteral("No se pudo guardar la producción");
  if (!rp.isEmpty()) inicio += QStringLiteral(" del animal ") + rp;
  vb::MsgBox(inicio + QStringLiteral(" (error ") + QString::number(error.Number()) + QStringLiteral(": ") + texto +
                 QStringLiteral(")."),
             vb::vbCritical);
}

bool Produccion_Control::Grabar_Fila(int fila) { return Grabar_Filas({fila}); }

bool Produccion_Control::Buscar_Guardada(int fila) {
  return !Rs_Produccion_Control.IsNothing() && Buscar_Produccion(hoja_.RP(fila), Fecha_Control());
}

bool Produccion_Control::Grabar_Filas(const std::vector<int>& filas) {
  struct Paso {
    int fila;
    bool mover;
    bool guardar;
  };
  std::vector<Paso> pasos;
  // The sheet row whose stored row is the current one of
  // Rs_Produccion_Control, found by the look below (-1: none).
  int en_cursor = -1;
  for (int fila : filas) {
    const QString& rp = hoja_.RP(fila);
    const bool mover = RP_Cambiado(fila);
    const bool guardar = !rp.isEmpty() && (Editando || !hoja_.Valores_Vacios(fila));
    if (guardar && !mover) {
      // A stored row the user did not change is not written again.
      if (!hoja_.Fila_Cambiada(fila)) continue;
      en_cursor = Buscar_Guardada(fila) ? fila : -1;
    }
    // What was stored under the former RP is not what the new one stores.
    if (mover) hoja_.Olvidar_Leidos(fila);
    if (mover || guardar) pasos.push_back({fila, mover, guardar});
  }
  if (pasos.empty()) return true;
  QString rp;  // the row being stored, named when it fails
  try {
    En_Transaccion([&] {
      for (const Paso& p : pasos) {
        rp = hoja_.RP(p.fila);
        // Each step moves the cursor: only the first may find it on its row.
        const bool en_fila = en_cursor == p.fila && !p.mover;
        en_cursor = -1;
        if (p.mover) Quitar_Anterior(p.fila);
        if (p.guardar) Guardar_Registro(p.fila, en_fila);
      }
    });
  } catch (const vb::RuntimeError& error) {
    Informar(error, rp);
    return false;
  }
  for (const Paso& p : pasos) {
    hoja_.Fijar_RP_Grabado(p.fila, p.guardar ? hoja_.RP(p.fila) : QString());
    // A row removed is a change of this opening as much as one stored.
    Hubo_Cambios = true;
    if (p.guardar) {
      Marcar_Guardada(p.fila);
      if (!Editando) CL_Rutinas::Contar_Operacion_Backup(3);
    }
  }
  return true;
}

QString Produccion_Control::Texto_Faltantes(const QStringList& rps) {
  if (rps.size() == 1)
    return QStringLiteral("No se encontró el animal ") + rps.front() +
           QStringLiteral(": su fila no se guardó.");
  return QStringLiteral("No se encontraron los animales ") + rps.join(QStringLiteral(", ")) +
         QStringLiteral(": sus filas no se guardaron.");
}

Produccion_Control::Cierre Produccion_Control::Grabar_Control() {
  try {
    if (hoja_.Todo_Vacio()) {
      if (!Editando) {
        CL_Rutinas::Eliminar_Control();
        vb::MsgBox(QStringLiteral("Se canceló el ingreso del control"), vb::vbInformation);
        return Cierre::Eliminado;
      }
      const int respuesta =
          vb::MsgBox(QStringLiteral("¿Quiere eliminar completamente el control del ") + vb::CStr(Fecha_Control()) +
                         QStringLiteral("?"),
                     vb::vbYesNoCancel | vb::vbQuestion);
      if (respuesta == vb::vbCancel) return Cierre::Cancelado;
      if (respuesta == vb::vbYes) {
        CL_Rutinas::Eliminar_Control();
        return Cierre::Eliminado;
      }
    }
  } catch (const vb::RuntimeError& error) {
    Informar(error, {});
    return Cierre::Cancelado;
  }

  QStringList faltantes;
  std::vector<int> guardadas;
  std::vector<int> escritas;
  try {
    En_Transaccion([&] {
      faltantes.clear();
      guardadas.clear();
      escritas.clear();
      Guardar_Hoja(faltantes, guardadas, escritas);
    });
  } catch (const vb::RuntimeError& error) {
    Informar(error, {});
    return Cierre::Cancelado;
  }
  // The rows were written past the test day's recordset, which no longer
  // shows them: it is let go, as every reader opens it again first.
  Rs_Produccion_Control = dao::Recordset();
  Hay_Produccion_Control = false;
  for (int r = 0; r < hoja_.Cantidad_Filas(); ++r) hoja_.Fijar_RP_Grabado(r, QString());
  for (int r : guardadas) hoja_.Fijar_RP_Grabado(r, hoja_.RP(r));
  for (int r : escritas) Marcar_Guardada(r);
  if (!escritas.empty()) {
    Hubo_Cambios = true;
    if (ObjetoDatoGlobal) ObjetoDatoGlobal->InvalidarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
  }
  if (!faltantes.isEmpty()) vb::MsgBox(Texto_Faltantes(faltantes), vb::vbExclamation);
  return Cierre::Guardado;
}

// Every row with an RP, numbered in sheet order, written with statements of
// its own (the stored rows, and the farm's animals when a row is not stored
// yet, are read once for the whole sheet, not searched row by row). A row
// not stored yet is added whole and its animal's entry date follows the
// rule of CL_Rutinas::Adelantar_Fecha_Ingreso (set when empty or later than
// the test day); a stored row gets only the cells the user changed, and its
// new number when that differs from its stored one. A row whose RP the user
// changed after it was stored counts as new: each of its cells is written,
// also over a row another user stored for the new RP meanwhile.
void Produccion_Control::Guardar_Hoja(QStringList& faltantes, std::vector<int>& guardadas, std::vector<int>& escritas) {
  const vb::Date fecha = Fecha_Control();
  const QVariant dia = Dia(fecha);
  const QVariantList ept = conjuntos::EPT();
  const auto& campos = Campos();
  std::optional<QSet<QString>> animales;
  const auto es_del_tambo = [&](const QString& clave) {
    if (!animales) {
      animales.emplace();
      dao::Recordset rs =
          Base_Datos.OpenRecordset(QStringLiteral("SELECT RP FROM Animales WHERE N_Entidad = ? AND N_Productor = ? "
                                                  "AND N_Tambo = ?"),
                                   dao::RecordsetType::Snapshot, ept);
      for (; !rs.Eof(); rs.MoveNext()) animales->insert(Hoja_Produccion::Clave_RP(rs.TextValue(0)));
    }
    return animales->contains(clave);
  };
  for (int r = 0; r < hoja_.Cantidad_Filas(); ++r) {
    if (!RP_Cambiado(r)) continue;
    // A row retyped with an RP of no animal of the farm is not stored (it is
    // named below): the row stored under its former RP stays as it was.
    const QString& rp = hoja_.RP(r);
    if (!rp.isEmpty() && !es_del_tambo(Hoja_Produccion::Clave_RP(rp))) continue;
    // What was read for the former RP is not what the new one stores.
    hoja_.Olvidar_Leidos(r);
    Quitar_Anterior(r);
  }
  // The stored rows of the test day by RP: their number (Null when one RP
  // has two rows).
  QHash<QString, QVariant> guardados;
  Base_Datos.ReadRows(QStringLiteral("SELECT RP, Fila FROM Produccion WHERE N_Entidad = ? AND N_Productor = ? "
                                     "AND N_Tambo = ? AND Fecha_Control = ?"),
                      QVariantList(ept) << dia, [&](const QVariantList& fila) {
                        const QString clave =
                            Hoja_Produccion::Clave_RP(vb::IsNull(fila.front()) ? QString() : fila.front().toString());
                        guardados.insert(clave, guardados.contains(clave) ? vb::Null() : fila.at(1));
                      });

  // What each row with an RP needs: its number, whether it is added, the
  // cells changed (bit j for value j) and whether its stored number differs.
  constexpr quint32 kTodas = (1U << Hoja_Produccion::kValores) - 1;
  constexpr quint32 kNumero = 1U << Hoja_Produccion::kValores;
  struct Plan {
    int fila;
    qint32 numero;
    bool nueva;
    quint32 cambios;
  };
  std::vector<Plan> planes;
  qint32 numero = -1;
  for (int r = 0; r < hoja_.Cantidad_Filas(); ++r) {
    const QString& rp = hoja_.RP(r);
    if (rp.isEmpty()) continue;
    const QString clave = Hoja_Produccion::Clave_RP(rp);
    const auto guardado = guardados.constFind(clave);
    const bool nueva = guardado == guardados.cend();
    if (nueva && !es_del_tambo(clave)) {
      faltantes << rp;
      continue;
    }
    Plan plan{r, ++numero, nueva, nueva ? kTodas : 0};
    if (!nueva) {
      for (int j = 0; j < Hoja_Produccion::kValores; ++j)
        if (hoja_.Celda_Cambiada(r, j)) plan.cambios |= 1U << j;
      if (!vb::IsNumeric(*guardado) || vb::CDbl(*guardado) != numero) plan.cambios |= kNumero;
    }
    planes.push_back(plan);
  }

  std::optional<dao::PreparedStatement> insertar;
  QVariantList agregadas;  // the RPs of the rows added
  // One statement for each set of fields a stored row gets.
  std::map<quint32, dao::PreparedStatement> actualizar;
  const auto actualizacion = [&](quint32 cambios) -> dao::PreparedStatement& {
    const auto hecha = actualizar.find(cambios);
    if (hecha != actualizar.end()) return hecha->second;
    QStringList asignaciones;
    if (cambios & kNumero) asignaciones << QStringLiteral("Fila = ?");
    for (int j = 0; j < Hoja_Produccion::kValores; ++j)
      if (cambios & (1U << j)) asignaciones << campos[static_cast<size_t>(j)] + QStringLiteral(" = ?");
    return actualizar[cambios] = Base_Datos.Prepare(
               QStringLiteral("UPDATE Produccion SET ") + asignaciones.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? AND Fecha_Control = ? "
                              "AND RP = ?"));
  };
  QVariantList valores;
  for (const Plan& plan : planes) {
    const QString& rp = hoja_.RP(plan.fila);
    guardadas.push_back(plan.fila);
    valores.clear();
    if (plan.nueva) {
      if (!insertar) {
        QString columnas = QStringLiteral("N_Entidad, N_Productor, N_Tambo, RP, Fecha_Control, Fila");
        QString marcas = QStringLiteral("?, ?, ?, ?, ?, ?");
        for (const QString& campo : campos) {
          columnas += QStringLiteral(", ") + campo;
          marcas += QStringLiteral(", ?");
        }
        insertar = Base_Datos.Prepare(QStringLiteral("INSERT INTO Produccion (") + columnas +
                                      QStringLiteral(") VALUES (") + marcas + QStringLiteral(")"));
      }
      valores << ept << rp << dia << plan.numero;
      for (int j = 0; j < Hoja_Produccion::kValores; ++j) valores << Valor_Campo(plan.fila, j);
      insertar->Run(valores);
      agregadas << rp;
      escritas.push_back(plan.fila);
      continue;
    }
    const quint32 cambios = plan.cambios;
    if (cambios == 0) continue;
    if (cambios & kNumero) valores << plan.numero;
    for (int j = 0; j < Hoja_Produccion::kValores; ++j)
      if (cambios & (1U << j)) valores << Valor_Campo(plan.fila, j);
    actualizacion(cambios).Run(valores << ept << dia << rp);
    escritas.push_back(plan.fila);
  }
  // The entry date of the animal of each row added, a statement for many
  // animals at a time.
  constexpr qsizetype kPor_Sentencia = 500;
  for (qsizetype i = 0; i < agregadas.size(); i += kPor_Sentencia) {
    const QVariantList rps = agregadas.mid(i, kPor_Sentencia);
    Base_Datos.Execute(
        QStringLiteral("UPDATE Animales SET Fecha_Ingreso = ? WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
                       "AND (Fecha_Ingreso IS NULL OR Fecha_Ingreso > ?) AND RP IN (") +
            QStringList(rps.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')',
        QVariantList{dia} << ept << dia << rps);
  }
}

void Produccion_Control::Seguir_Fecha_Control(const vb::Date& nueva) {
  try {
    En_Transaccion([&] {
      for (int r = 0; r < hoja_.Cantidad_Filas(); ++r) {
        const QString& rp = hoja_.RP(r);
        if (rp.isEmpty() || !Buscar_Produccion(rp, nueva)) continue;
        if (!Buscar_Animal(rp)) vb::Raise(345, kNo_Encontrado);
        const vb::Date ingreso = CL_Rutinas::Campo_Fecha(Rs_Animales.Value(QStringLiteral("Fecha_Ingreso")));
        if (nueva.serial < ingreso.serial) {
          CL_Rutinas::Adelantar_Fecha_Ingreso(nueva);
        } else {
          CL_Rutinas::Recalcular_Fecha_Ingreso(nueva);
        }
      }
    });
  } catch (const vb::RuntimeError& error) {
    Informar(error, {});
  }
}

// The main window's routines of the named settings, the system
// configuration, the regional settings and the user's name. None of them
// needs the window itself.

#include <algorithm>
#include <optional>

#include "common/dao/database.h"
#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
#include "common/platform/locale_settings.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "common/util/numeros_coma.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/mainwindow/frmMenu.h"

namespace {

const QString& Consulta_Configuracion() {
  static const QString sql = QStringLiteral("SELECT * from Valores_Configuracion");
  return sql;
}

// A configuration that cannot be read after this many fresh starts (each
// one after the reporter's message and the missing rows created again) ends
// the program.
constexpr int kVueltasMaximas = 5;

// Positions the settings rows on the named row; error 3167 when there is none.
void Buscar_Valor(dao::Recordset& configuracion, const QString& nombre) {
  configuracion.FindFirst(QStringLiteral("Nombre_Valor = ?"), {nombre});
  if (configuracion.NoMatch()) vb::Raise(vb::err::RecordDeleted);
}

QString Texto_Valor(const dao::Recordset& configuracion) {
  const QVariant valor = configuracion.Value(QStringLiteral("Valor"));
  return vb::IsNull(valor) ? QString() : valor.toString();
}

// A 16-bit whole number (rounded half to even); `predeterminado` for an empty
// text, a text that is no number or a number beyond 16 bits, so that a
// damaged value never stops the program.
qint16 Entero_Corto(const std::optional<double>& numero, qint16 predeterminado) {
  if (!numero) return predeterminado;
  const double n = vb::RoundHalfEven(*numero);
  return n >= -32768 && n <= 32767 ? static_cast<qint16>(n) : predeterminado;
}
qint16 Entero_Corto(const QString& texto, qint16 predeterminado) {
  return Entero_Corto(vb::ParseNumber(texto), predeterminado);
}
qint16 Entero_Corto_Registro(const char* seccion, const char* clave, qint16 predeterminado) {
  return Entero_Corto(static_cast<double>(vb::GetSettingLong(QString::fromLatin1(seccion),
                                                             QString::fromLatin1(clave), predeterminado)),
                      predeterminado);
}

bool Existe_Columna_Tambos(const QString& columna) {
  try {
    return Base_Datos.GetTableDef(QStringLiteral("Tambos")).FieldIndex(columna) >= 0;
  } catch (const vb::RuntimeError&) {
    return false;
  }
}

// Earlier databases name Tambos.Listado_VAP_7MesesA Listado_VAP_6MesesA; one
// with neither gets it. Errors of the changes go to the caller.
void Mantener_Columna_Listado_VAP() {
  const QString anterior = QStringLiteral("Listado_VAP_6MesesA");
  const QString actual = QStringLiteral("Listado_VAP_7MesesA");
  if (Existe_Columna_Tambos(anterior)) Base_Datos.RenameField(QStringLiteral("Tambos"), anterior, actual);
  if (!Existe_Columna_Tambos(actual)) {
    dao::FieldDef campo;
    campo.name = actual;
    campo.type = dao::DataType::Boolean;
    campo.required = true;
    campo.defaultValue = false;
    Base_Datos.AddField(QStringLiteral("Tambos"), campo);
  }
}

// Reads the configuration from the settings rows; every step through the
// call's retry convention. False when a step was abandoned.
bool Cargar_Valores(Funciones::Reintentos& reintentos) {
  dao::Recordset configuracion;
  if (!reintentos.Ejecutar([&] { configuracion = Base_Datos.OpenRecordset(Consulta_Configuracion()); }))
    return false;

  Idioma_Actual = Entero_Corto_Registro("Internacional", "Idioma", 0);
  Sistema_Medida_Actual = Entero_Corto_Registro("Internacional", "Sistema_Medida", 0);

  if (!reintentos.Ejecutar([&] {
        Buscar_Valor(configuracion, QStringLiteral("Versión de Base de datos"));
        const double version = Funciones::Numero_De_Texto_Con_Coma(Texto_Valor(configuracion));
        if (Funciones::Centesimas(version) == Funciones::Centesimas(Version_Base_Requerida)) return;
        vb::MsgBox(QStringLiteral("Usted tiene la versión ") + vb::Format(version, QStringLiteral("0.00")) +
                       QStringLiteral(" de base de datos y el programa es para la versión ") +
                       vb::Format(Version_Base_Requerida, QStringLiteral("0.00")) +
                       QStringLiteral(", debe actualizarla."),
                   vb::vbCritical);
        Funciones::Terminar_Programa();
      }))
    return false;

  if (!reintentos.Ejecutar([&] {
        Buscar_Valor(configuracion, QStringLiteral("Diruvar Erezido Oficial Si/No"));
        const std::optional<double> oficial = vb::ParseNumber(Texto_Valor(configuracion));
        Control_Lechero_Oficial = oficial && *oficial != 0;
      }))
    return false;

  bool corregir_modo = false;
  if (!reintentos.Ejecutar([&] {
        Buscar_Valor(configuracion, QStringLiteral("Usar Programa Para"));
        Usar_Programa_Para = Entero_Corto(Texto_Valor(configuracion), 1);
        corregir_modo = Usar_Programa_Para < 1;
      }))
    return false;
  if (corregir_modo) {
    Usar_Programa_Para = 1;
    if (!reintentos.Ejecutar([&] {
          if (configuracion.GetEditMode() != dao::EditMode::None) configuracion.CancelUpdate();
          configuracion.Edit();
          configuracion.SetValue(QStringLiteral("Valor"), QStringLiteral("1"));
          configuracion.Update();
        }))
      return false;
  }

  frmMenu::Alinear_Accesos =
      vb::GetSettingLong(Claves_Registro::kGeneral, QStringLiteral("Alinear_Accesos"), 1) != 0;
  Usar_Impresora_Predeterminada =
      vb::GetSettingLong(Claves_Registro::kGeneral, QStringLiteral("Usar impresora defecto"), 1) != 0;
  if (Usar_Impresora_Predeterminada) {
    Nombre_Impresora = Impresora_Predeterminada;
  } else {
    Nombre_Impresora = vb::GetSetting(Claves_Registro::kGeneral, QStringLiteral("Nombre impresora"),
                                      QString::fromLatin1(kSin_Impresoras));
    if (platform::HasPrinters() && Nombre_Impresora == QLatin1String(kSin_Impresoras))
      Nombre_Impresora = Impresora_Predeterminada;
  }

  return reintentos.Ejecutar([&] { configuracion.Close(); });
}

}  // namespace

void frmMenu::Verificar_Configuracion() {
  dao::Recordset configuracion = Base_Datos.OpenRecordset(Consulta_Configuracion());
  const auto falta = [&](const Valor_Configuracion& valor) {
    configuracion.FindFirst(QStringLiteral("Nombre_Valor = ?"), {QString::fromUtf8(valor.nombre)});
    return configuracion.NoMatch();
  };
  // None missing (as at every start but the first): no transaction, nor
  // the writers' turn it waits for on a server.
  if (std::none_of(kValores_Configuracion.begin(), kValores_Configuracion.end(), falta)) {
    configuracion.Close();
    return;
  }
  // The missing settings come all together or not at all, in one statement
  // (not a round trip each on a server).
  std::vector<QVariantList> faltan;
  for (const Valor_Configuracion& valor : kValores_Configuracion)
    if (falta(valor))
      faltan.push_back({QString::fromUtf8(valor.nombre), QString::fromLatin1(valor.predeterminado)});
  configuracion.Close();
  dao::RunInTransaction(Base_Datos, [&] {
    CL_Rutinas::Insertar_Filas(Base_Datos, QStringLiteral("Valores_Configuracion"),
                               {QStringLiteral("Nombre_Valor"), QStringLiteral("Valor")}, faltan);
  });
}

void frmMenu::Cargar_Configuracion() {
  Mantener_Columna_Listado_VAP();
  Funciones::Reintentos reintentos;
  for (int vuelta = 1; !Cargar_Valores(reintentos); ++vuelta) {
    // Given up by the user as after the last lap: the session cannot go on
    // without its configuration.
    if (vuelta == kVueltasMaximas || reintentos.Cancelado()) Funciones::Terminar_Programa(1);
    Verificar_Configuracion();
  }
  try {
    Hay_Excel = platform::HasSpreadsheetProgram();
  } catch (...) {
    // Hay_Excel keeps its value.
  }
}

void frmMenu::Leer_Configuracion_Regional() {
  Separador_Decimal = static_cast<qint16>(platform::DecimalSeparatorCode());
  Formato_Fecha_Corta = platform::ShortDatePattern();
}

void frmMenu::Leer_Usuario_Windows() {
  const QString nombre = platform::UserName();
  Usuario_Windows = nombre.isEmpty() ? QStringLiteral("Desconocido") : nombre.left(30);
}

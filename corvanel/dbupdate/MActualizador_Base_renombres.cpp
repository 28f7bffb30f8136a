// The renames and the default of older versions.

#include <QPair>

#include "common/platform/settings_store.h"
#include "corvanel/dbupdate/MActualizador_Base.h"

namespace MActualizador_Base {
namespace {

// The table test comes first because GetTableDef is asked only for a table that exists. The
// renames below rely on this to pass over a field that is absent or already renamed, so running
// them again changes nothing.
bool Tiene_Campo(const QString& tabla, const QString& campo) {
  return Existe_Tabla(Base_A_Actualizar, tabla) && Existe_Campo(Base_A_Actualizar.GetTableDef(tabla), campo);
}

// One rename in either of two places: for fields, tabla is a database table; for settings, it is
// the section that holds the key.
struct Renombre {
  const char16_t* tabla;
  const char16_t* antes;
  const char16_t* despues;
};

// The spellings without ñ or accents are the ones the rest of the program writes, for example
// N_Ordenes and Tipo_Ordene in datos_tambo::Columnas.
constexpr Renombre kCamposEnie[] = {
    {u"CONTROLES", u"CantidadOrdeñes", u"CantidadOrdenes"},
    {u"CONTROLES", u"Hora_Inicio_1Ordeñe", u"Hora_Inicio_1Ordene"},
    {u"CONTROLES", u"Hora_Inicio_2Ordeñe", u"Hora_Inicio_2Ordene"},
    {u"CONTROLES", u"Hora_Inicio_3Ordeñe", u"Hora_Inicio_3Ordene"},
    {u"CONTROLES", u"Hora_Fin_1Ordeñe", u"Hora_Fin_1Ordene"},
    {u"CONTROLES", u"Hora_Fin_2Ordeñe", u"Hora_Fin_2Ordene"},
    {u"CONTROLES", u"Hora_Fin_3Ordeñe", u"Hora_Fin_3Ordene"},
    {u"ListadosFijosOrigen", u"ColumnaOrdenación", u"ColumnaOrdenacion"},
    {u"TAMBOS", u"N_Ordeñes", u"N_Ordenes"},
    {u"TAMBOS", u"Hora1_Ordeñe", u"Hora1_Ordene"},
    {u"TAMBOS", u"Hora2_Ordeñe", u"Hora2_Ordene"},
    {u"TAMBOS", u"Hora3_Ordeñe", u"Hora3_Ordene"},
    {u"TAMBOS", u"Secado_Produccion_Preñada", u"Secado_Produccion_Prenada"},
    {u"TAMBOS", u"Tipo_Ordeñe", u"Tipo_Ordene"},
    {u"TAMBOS", u"Secado_Preñez", u"Secado_Prenez"},
};

constexpr Renombre kClaves[] = {
    {u"Config Carga Animales", u"Categoría", u"Categoria"},
    {u"Config Carga Animales", u"Producción", u"Produccion"},
    {u"Internacional", u"País", u"Pais"},
    {u"Inicio", u"Fin_Sesión_Anterior", u"Fin_Sesion_Anterior"},
};

QString T(const char16_t* texto) { return QString::fromUtf16(texto); }

}  // namespace

// RESPONSABLES must be free before OPERADORES can take its name, so a table already there is
// dropped with its rows. The two field renames then address the table by its new name.
void Renombrar_Operadores() {
  const QString operadores = QStringLiteral("OPERADORES");
  const QString responsables = QStringLiteral("RESPONSABLES");
  if (Existe_Tabla(Base_A_Actualizar, operadores)) {
    if (Existe_Tabla(Base_A_Actualizar, responsables)) Base_A_Actualizar.DropTable(responsables);
    Base_A_Actualizar.RenameTable(operadores, responsables);
    Base_A_Actualizar.RenameField(responsables, QStringLiteral("N_Operador"), QStringLiteral("N_Responsable"));
    Base_A_Actualizar.RenameField(responsables, QStringLiteral("Nombre_Operador"),
                                  QStringLiteral("Nombre_Responsable"));
  }
  // Tested apart from the table rename, so a database without OPERADORES still gets these two
  // fields renamed.
  if (Tiene_Campo(QStringLiteral("EVENTOS"), QStringLiteral("N_Operador"))) {
    Base_A_Actualizar.RenameField(QStringLiteral("EVENTOS"), QStringLiteral("N_Operador"),
                                  QStringLiteral("N_Responsable"));
  }
  if (Tiene_Campo(QStringLiteral("TAMBOS"), QStringLiteral("Cargar_Operador_SiNo"))) {
    Base_A_Actualizar.RenameField(QStringLiteral("TAMBOS"), QStringLiteral("Cargar_Operador_SiNo"),
                                  QStringLiteral("Cargar_Responsable_SiNo"));
  }
}

void Renombrar_Campos_Enie() {
  for (const Renombre& r : kCamposEnie) {
    if (Tiene_Campo(T(r.tabla), T(r.antes))) Base_A_Actualizar.RenameField(T(r.tabla), T(r.antes), T(r.despues));
  }
}

void Completar_Dias_No_Celo() {
  // Only NULL is filled with 30; a stored 0 counts as a value and stays.
  Base_A_Actualizar.Execute(QStringLiteral("UPDATE Tambos SET DiasNoCeloVN = ? WHERE DiasNoCeloVN IS NULL"), {30});
}

void Renombrar_Claves_Registro() {
  // This default marks a missing key, so a key that exists with an empty value is still moved.
  const QString ausente = QStringLiteral("No_");
  for (const Renombre& r : kClaves) {
    const QString valor = vb::GetSetting(T(r.tabla), T(r.antes), ausente);
    if (valor == ausente) continue;
    vb::DeleteSetting(T(r.tabla), T(r.antes));
    // Overwrites a value already held under the new name.
    vb::SaveSetting(T(r.tabla), T(r.despues), valor);
  }
  const QString seccionAntes = QStringLiteral("Config Carga Producción");
  const QList<QPair<QString, QString>> claves = vb::GetAllSettings(seccionAntes);
  // With no keys read there is nothing to move, and the old section is not touched.
  if (claves.isEmpty()) return;
  vb::DeleteSetting(seccionAntes);
  // Here the section name changes and the keys keep theirs, so whatever keys were found are copied
  // without a list of names.
  for (const auto& [clave, valor] : claves) vb::SaveSetting(QStringLiteral("Config Carga Produccion"), clave, valor);
}

}  // namespace MActualizador_Base

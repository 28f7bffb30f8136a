#pragma once
// Every text field of every table of a working database made `largo`
// characters long, as another program may have written them (the walk over
// the menus on such a farm and the benchmarks of its windows share it): all
// but the fields of a table's keys (which tell its rows apart) or of its
// references to another table's rows; not the version row's value (which
// the start must read as a version), nor the program's own codes, whose
// texts each start puts back. Written in one transaction.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "common/dao/database.h"
#include "common/dao/values.h"

namespace rebano_sintetico {

inline void Llenar_Textos_Largos(dao::Database& base, int largo = 10'000) {
  const QString texto = QStringLiteral("Nombre muy largo ").repeated(largo / 17 + 1).left(largo);
  QStringList sentencias;
  QList<QVariantList> valores;
  const QList<dao::RelationDef> relaciones = base.Relations();
  for (const QString& tabla : base.TableNames()) {
    const dao::TableDef def = base.GetTableDef(tabla);
    QStringList claves;
    for (const dao::RelationDef& r : relaciones)
      for (const dao::RelationField& f : r.fields) {
        if (r.foreignTable.compare(tabla, Qt::CaseInsensitive) == 0) claves << f.foreignName;
        if (r.table.compare(tabla, Qt::CaseInsensitive) == 0) claves << f.name;
      }
    for (const dao::IndexDef& indice : def.indexes)
      if (indice.primary || indice.unique) claves << indice.fields;
    QStringList asignaciones;
    for (const dao::FieldDef& f : def.fields)
      if (dao::IsTextType(f.type) && !claves.contains(f.name, Qt::CaseInsensitive))
        asignaciones << f.name + QStringLiteral(" = ?");
    if (asignaciones.isEmpty()) continue;
    const bool configuracion = tabla.compare(QLatin1String("Valores_Configuracion"), Qt::CaseInsensitive) == 0;
    const bool codigos = tabla.compare(QLatin1String("Tablas"), Qt::CaseInsensitive) == 0;
    sentencias << QStringLiteral("UPDATE %1 SET %2%3")
                      .arg(tabla, asignaciones.join(QStringLiteral(", ")),
                           configuracion ? QStringLiteral(" WHERE Nombre_Valor <> ?")
                           : codigos     ? QStringLiteral(" WHERE Fija = 0")
                                         : QString());
    QVariantList v(asignaciones.size(), texto);
    if (configuracion) v << QStringLiteral("Versión de Base de datos");
    valores << v;
  }
  base.BeginTrans();
  for (qsizetype i = 0; i < sentencias.size(); ++i) base.Execute(sentencias[i], valores.value(i));
  base.CommitTrans();
}

}  // namespace rebano_sintetico

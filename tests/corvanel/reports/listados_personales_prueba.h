#pragma once
// What the tests of the user-defined reports' windows share: farm 1 with
// two animals and the data tree of the data folder, the finish message
// turned off, and definitions stored row by row.

#include <QListWidget>

#include "common/platform/settings_store.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/reports/listados_personales.h"
#include "tests/corvanel/herd/rebano_prueba.h"

namespace prueba_personales {

// A report of text columns with those field names (each its own heading),
// in the designer's first look.
inline Listados_Personales::Definicion Definicion(const QString& nombre, const QStringList& campos) {
  Listados_Personales::Definicion d;
  d.Nombre = nombre;
  d.General.Nombre_Fuente = QStringLiteral("MS Sans Serif");
  d.General.Tamano = 8.25;
  for (const QString& c : campos) {
    Listados_Personales::Columna col;
    col.Campo.Nombre = c;
    col.Campo.EtiquetaColumna = c;
    col.Campo.Tipo = 2;
    d.Columnas.push_back(col);
  }
  return d;
}

class Personales : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    Cargar_Catalogos();
    Animal_De(QStringLiteral("1"), 900);
    Animal_De(QStringLiteral("2"), 800);
    CL_Rutinas::Abrir_Tambos();
    Cargar();
    CL_Rutinas::Crear_Objeto_Datos();
    vb::SaveSetting(QStringLiteral("Diseño listados"), QStringLiteral("No_Mensaje_Finalizacion"), QStringLiteral("1"));
    CL_Rutinas::Abrir_Listados_Personales();
  }
  void TearDown() override {
    Rs_Campos_Listado_Personal = dao::Recordset();
    Rs_Expresiones_Listado_Personal = dao::Recordset();
    Rs_Listados_Personales = dao::Recordset();
    CL_Rutinas::Liberar_Objeto_Datos(true);
    Rebano::TearDown();
  }

  // A report of text columns with those field names, stored.
  static qint32 Guardar(const QString& nombre, const QStringList& campos,
                        const std::function<void(Listados_Personales::Definicion&)>& ajuste = {}) {
    Listados_Personales::Definicion d = Definicion(nombre, campos);
    if (ajuste) ajuste(d);
    const qint32 n = Listados_Personales::Guardar(d);
    CL_Rutinas::Abrir_Listados_Personales();
    return n;
  }
  static QStringList Columnas(qint32 n) {
    QStringList c;
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT NombreCampo FROM ListadosPersonalesCampos WHERE N_listado = ? ORDER BY Posicion"), {n});
    for (; !rs.Eof(); rs.MoveNext()) c << rs.TextValue(0);
    return c;
  }
  static QStringList Textos(const QListWidget* l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
    return t;
  }
  static int Fila(const QListWidget* l, const QString& texto) {
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->text() == texto) return i;
    return -1;
  }
};

}  // namespace prueba_personales

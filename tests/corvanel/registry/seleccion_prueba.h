#pragma once
// What the tests of the farm selector and the registry dialogs share: the
// working database of the shared result sets' tests, the farm words of
// Argentina, and the settings the windows change put back afterwards.

#include <QComboBox>

#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace prueba_registro {

class Registro : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Codigo_Pais = 54;
    CL_Rutinas::Configurar_Pais();
    Formato_Entidad = QStringLiteral("000");
    Formato_Productor = QStringLiteral("0000");
    Formato_Tambo = QStringLiteral("00");
    CL_Rutinas::Abrir_Operaciones();
  }
  void TearDown() override {
    Control_Lechero_Oficial = false;
    Idioma_Actual = 0;
    Sistema_Medida_Actual = 0;
    Codigo_Pais = 54;
    CL_Rutinas::Configurar_Pais();
    Conjuntos::TearDown();
  }

  static QStringList Items(const QComboBox* caja) {
    QStringList items;
    for (int i = 0; i < caja->count(); ++i) items << caja->itemText(i);
    return items;
  }
  // The descriptions of the operations log, oldest first.
  static QStringList Registros(int cod) {
    QStringList textos;
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT Descripcion_Operacion FROM Operaciones WHERE Cod_Operacion = ? ORDER BY Nro_Operacion"),
        {cod});
    for (; !rs.Eof(); rs.MoveNext()) textos << rs.TextValue(0);
    return textos;
  }
};

}  // namespace prueba_registro

#pragma once
// What the tests of the semen stock share: the shared result sets' working
// database with entity 1, producer 1 and farm 1 current, tanks, stock rows,
// purchases and bulls of the register put in with a few calls.

#include "tests/corvanel/base/conjuntos_prueba.h"

namespace prueba_semen {

class Semen : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Tambo_Corriente();
  }

  static void Termo(int n, const QString& nombre = QStringLiteral("Termo")) {
    Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, ?, ?)"),
             {n, nombre});
  }
  // Farm `t` (made when missing) draws from tank `n`.
  static void Tambo_Con_Termo(int t, int n, const QString& nombre = {}) {
    if (Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Tambos WHERE N_Tambo = ?"), {t}).toInt() == 0)
      Tambo(1, 1, t, nombre.isEmpty() ? QStringLiteral("Tambo %1").arg(t) : nombre);
    Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = ?, Stock_Semen_SiNo = 1 WHERE N_Tambo = ?"), {n, t});
  }
  static void Stock(int n, int hba, const QVariant& cantidad, const QVariant& apodo = vb::Null(),
                    const QVariant& alta = vb::Null()) {
    Ejecutar(QStringLiteral("INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Cantidad_Stock, "
                            "Apodo, Fecha_Alta) VALUES (1, 1, ?, ?, ?, ?, ?)"),
             {n, hba, cantidad, apodo, alta});
  }
  static void Compra(int n, const QString& factura, const QString& centro, int hba, int cantidad,
                     const QVariant& fecha = prueba_conjuntos::Dia(2023, 1, 1), const QVariant& alta = vb::Null()) {
    Ejecutar(QStringLiteral("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, N_Factura, Fecha_Factura, "
                            "Centro_Inseminacion, HBA_Toro, Cantidad_Comprada, Fecha_Alta) "
                            "VALUES (1, 1, ?, ?, ?, ?, ?, ?, ?)"),
             {n, factura, fecha, centro, hba, cantidad, alta});
  }
  // An event of that bull on farm `t`.
  static void Evento_Toro(int t, const QString& rp, int cod, int hba, const QVariant& fecha = {}, int codigo1 = 0) {
    if (Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE N_Tambo = ? AND RP = ?"), {t, rp}).toInt() == 0)
      Animal(rp, prueba_conjuntos::Dia(2020, 1, 1), vb::Null(), -1, t);
    Ejecutar(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                            "HBA_Toro, Codigo1, Fecha_Alta) VALUES (1, 1, ?, ?, ?, ?, ?, ?, ?)"),
             {t, rp, fecha.isValid() ? fecha : prueba_conjuntos::Dia(2023, 1, 1), cod, hba, codigo1,
              fecha.isValid() ? fecha : prueba_conjuntos::Dia(2023, 1, 1)});
  }
  static void Toro(int hba, const QVariant& rp, const QVariant& nombre, const QVariant& nacimiento = vb::Null()) {
    Base_Toros.Execute(
        QStringLiteral("INSERT INTO TOROS (HBA_Toro, RP_Toro, Nombre_Toro, Fec_Nac_Toro) VALUES (?, ?, ?, ?)"),
        {hba, rp, nombre, nacimiento});
  }
  // The bull's count in tank `n`; Null when it has no row.
  static QVariant Cantidad(int n, int hba) {
    return Base_Datos.Scalar(
        QStringLiteral(
            "SELECT COALESCE(Cantidad_Stock, 0) FROM Stock_Semen WHERE N_Termo = ? AND HBA_Toro = ?"),
        {n, hba});
  }
};

}  // namespace prueba_semen

#pragma once
// Another computer's write under way on the working database: a
// transaction of another connection that wrote a row (on a server it holds
// the writers' lock), with the waits for a busy database shortened to 30 ms
// and the databases opened again with them; from construction to
// destruction, which undoes the write and puts the waits back as they were.

#include <QString>

#include "common/dao/database.h"
#include "corvanel/base/bases.h"

namespace prueba_bases {

class Otro_Escritor {
 public:
  Otro_Escritor() : espera_(dao::DefaultWorkspace().BusyTimeout()) {
    dao::DefaultWorkspace().SetBusyTimeout(30);
    otra_ = dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos);
    otra_.BeginTrans();
    otra_.Execute(QStringLiteral("INSERT INTO Circuitos (Cod_Circuito, Nombre_Circuito) VALUES (1, 'Uno')"));
    CL_Rutinas::Abrir_Bases();  // with the short wait
  }
  ~Otro_Escritor() {
    otra_.Rollback();
    otra_.Close();
    dao::DefaultWorkspace().SetBusyTimeout(espera_);
  }
  Otro_Escritor(const Otro_Escritor&) = delete;
  Otro_Escritor& operator=(const Otro_Escritor&) = delete;

 private:
  int espera_;
  dao::Database otra_;
};

}  // namespace prueba_bases

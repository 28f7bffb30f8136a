// The main window's user-defined reports: the items of the menu
// "&Personales", the run of a report and the design command.

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "common/controls/screen_pointer.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/reports/frmAsistenteListadoPersonal.h"
#include "corvanel/reports/frmOpcionesABMListadoPersonal.h"
#include "corvanel/reports/generar_listado_personal.h"
#include "corvanel/reports/listados_personales.h"

void frmMenu::Cargar_Menu_Listados_Personales() {
  CL_Rutinas::Abrir_Listados_Personales();
  for (QAction* a : mnuListadoPersonal) a->setVisible(false);
  dao::Recordset& rs = Rs_Listados_Personales;
  if (rs.RecordCount() <= 0) return;
  QMenu* menu = Submenu(QStringLiteral("mnuListadosPersonales"));
  QAction* separador = Item(QStringLiteral("G14"));
  int k = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++k) {
    if (k >= mnuListadoPersonal.size()) {
      // A new element of the array, before the separator; never removed.
      auto* a = new QAction(menu);
      a->setObjectName(QStringLiteral("mnuListadoPersonal"));
      menu->insertAction(separador, a);
      connect(a, &QAction::triggered, this, [this, k] { mnuListadoPersonal_Click(k); });
      mnuListadoPersonal.push_back(a);
    }
    // Row by row: a row that cannot be read leaves its item hidden and the
    // others are listed. A place that is Null or no number is 0.
    QAction* a = mnuListadoPersonal[k];
    try {
      const QString nombre = rs.Value(QStringLiteral("Nombre")).toString();
      const qint16 lugar = vb::ReadInteger(rs.Value(QStringLiteral("Lugar_Tecla_Acceso"))).value;
      a->setText(Listados_Personales::Titulo_Menu(nombre, lugar));
      a->setData(rs.Value(QStringLiteral("N_listado")).toString());
      a->setVisible(true);
    } catch (const vb::RuntimeError&) {
      a->setVisible(false);
    }
  }
}

void frmMenu::Generar_Listado_Personal(qint32 N_Listado) { Listado_Personal::Generar(N_Listado, this); }

void frmMenu::mnuDisenoListados_Click() {
  if (Rs_Listados_Personales.IsNothing()) CL_Rutinas::Abrir_Listados_Personales();
  bool cambios = false;
  if (Rs_Listados_Personales.RecordCount() > 0) {
    frmOpcionesABMListadoPersonal opciones(this);
    opciones.exec();
    cambios = opciones.uHuboCambios;
  } else {
    // Busy until the designer shows (it gives the ordinary pointer back at
    // its first activation), and after it whatever happened.
    controls::SetScreenPointer(Qt::WaitCursor);
    frmAsistenteListadoPersonal disenador(this);
    disenador.exec();
    controls::SetScreenPointer(Qt::ArrowCursor);
    cambios = disenador.uTerminado;
  }
  if (!cambios) return;
  CL_Rutinas::Abrir_Listados_Personales();
  Cargar_Menu_Listados_Personales();
}

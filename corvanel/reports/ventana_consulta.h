#pragma once
// What the two progress windows of the queries share (frmConsulta for one
// farm walk, frmConsulta2 for a queue of queries): a small modal window with
// a centred text and a bar, waiting off the screen to the left from its load
// so that quick work is never seen, and coming into view only when its first
// reading above 1 finds the work still early.

#include <QString>

#include "common/controls/carga_con_progreso.h"

class CDObjeto;
class QLabel;
class QProgressBar;

class Ventana_Consulta : public controls::Carga_Con_Progreso {
  Q_OBJECT

 public:
  // "Realizando consulta tambo 001 - 0001 - 01    Establecimiento: LA
  // ESPERANZA, a la fecha 15/03/24": the farm under the root's cursors and
  // the root's as-of date in the short-date pattern.
  static QString Texto_Consulta(CDObjeto& raiz);

  QLabel* lblTexto() const { return lblTexto_; }
  QProgressBar* pgbProgreso() const { return pgbProgreso_; }

 protected:
  Ventana_Consulta(const QString& nombre, QWidget* parent);

  void showEvent(QShowEvent* event) override;

 private:
  QLabel* lblTexto_;
  QProgressBar* pgbProgreso_;
};

#pragma once
// The somatic-cell grade table: one row per grade from 3 to 35 with the
// count of cells a typed grade stands for.

#include <QDialog>

namespace controls {
class FlexGrid;
}
namespace Corvanelo {
class CommandButton;
}

class frmTabla_Cel_Som : public QDialog {
  Q_OBJECT

 public:
  explicit frmTabla_Cel_Som(QWidget* parent = nullptr);

  controls::FlexGrid* Grilla_Tabla_Cel_Som = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};

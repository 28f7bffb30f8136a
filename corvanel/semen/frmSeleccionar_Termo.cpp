/*
 * Lists the producer's tanks and hands the chosen one back through Termo_Elegido, Aceptado and the
 * current record of Rs_Termos. The list is filled while the window is being constructed, before
 * the opener runs it, so whatever must close the window from there is put off to the event loop by
 * a timer. Double click, Enter, the button and the timer for a single row all end in Aceptar.
 * Rs_Productores and Rs_Tambos must already stand on the current producer and farm.
 */
#include "corvanel/semen/frmSeleccionar_Termo.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include "common/controls/medidas_twips.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/units.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/semen/stock_semen.h"

frmSeleccionar_Termo::frmSeleccionar_Termo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSeleccionar_Termo"));
  setWindowTitle(QStringLiteral("Seleccionar Termo"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Medidas_Twips::Tamano(this, 7200, 2865);
  using namespace Medidas_Twips;
  lblProductor = Etiqueta(this, QStringLiteral("lblProductor"), {}, 120, 90, 6975, 285);
  QFont negrita = lblProductor->font();
  negrita.setBold(true);
  negrita.setPointSizeF(9.75);
  lblProductor->setFont(negrita);
  lblProductor->setStyleSheet(QStringLiteral("color: #0000C0;"));
  List_Termos = Control<QTreeWidget>(this, QStringLiteral("List_Termos"), 120, 420, 6975, 1875);
  List_Termos->setHeaderLabels({QStringLiteral("Termo"), QStringLiteral("Suministra a"),
                                QStringLiteral("del Establecimiento"), QStringLiteral("Stock"), QStringLiteral("Toros")});
  List_Termos->setRootIsDecorated(false);
  List_Termos->setSelectionMode(QAbstractItemView::SingleSelection);
  List_Termos->setContextMenuPolicy(Qt::CustomContextMenu);
  const int anchos[] = {1500, 1700, 2000, 800, 700};
  for (int c = 0; c < 5; ++c) List_Termos->setColumnWidth(c, platform::TwipsToPixelsX(anchos[c]));
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 5400, 2400, 1215, 375);
  cmdAceptar->setAutoDefault(false);
  // Created before Mostrar_Termos is called at the end of the constructor, since that call may
  // start it.
  tmrContinuar = new QTimer(this);
  tmrContinuar->setObjectName(QStringLiteral("tmrContinuar"));
  tmrContinuar->setInterval(1);
  connect(tmrContinuar, &QTimer::timeout, this, [this] {
    // A QTimer repeats until it is stopped, and one acceptance is enough.
    tmrContinuar->stop();
    Aceptar();
  });
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmSeleccionar_Termo::Aceptar);
  connect(List_Termos, &QTreeWidget::itemDoubleClicked, this, &frmSeleccionar_Termo::Aceptar);
  connect(List_Termos, &QWidget::customContextMenuRequested, this, [this] { Funciones::Mostrar_Menu_Grilla(this); });

  // Centring has to come before Mostrar_Termos, which may push the window off the screen; the
  // other way round it would be brought back into view.
  Rutinas::Centrar_Formulario(this);
  lblProductor->setText(QStringLiteral("Termos del productor ") +
                        CL_Rutinas::Campo_Texto(Rs_Productores.Value(QStringLiteral("Nombre_Prod"))));
  Mostrar_Termos();
}

void frmSeleccionar_Termo::Mostrar_Termos() {
  controls::SetScreenPointer(Qt::WaitCursor);
  List_Termos->clear();
  std::vector<CL_Funciones::Fila_Termo> filas;
  Funciones::Reintentos reintentos;
  // The row list is assigned as a whole, so a repeated attempt replaces the result of the one
  // before.
  const bool hecho = reintentos.Ejecutar([&] { filas = CL_Funciones::Filas_Termos(); });
  controls::SetScreenPointer(Qt::ArrowCursor);
  if (!hecho) {
    // The tanks read afresh; the picker closes without a tank.
    try {
      // A further failure here is swallowed so that the closing below still takes place.
      CL_Rutinas::Abrir_Termos();
    } catch (const vb::RuntimeError&) {
    }
    // Closing at once would have no effect while the constructor is running, because the opener's
    // exec would show the window afterwards. The zero timer fires once the event loop runs, and
    // Aceptado stays false.
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    return;
  }
  for (const CL_Funciones::Fila_Termo& f : filas) {
    auto* item = new QTreeWidgetItem(QStringList{f.Termo, f.Suministra_A, f.Establecimiento, f.Stock, f.Toros});
    // The tank number travels in the first column's user data; the visible text is not read back
    // by Aceptar.
    item->setData(0, Qt::UserRole, f.N_Termo);
    List_Termos->addTopLevelItem(item);
  }
  if (List_Termos->topLevelItemCount() == 1) {
    // With nothing to choose, the window is moved far to the left so the user does not see it in
    // the moment before the timer accepts the row.
    Medidas_Twips::setLeft(this, -10000);
    tmrContinuar->start();
  }
}

// Done on showing and not on filling, so that the row is scrolled to and focused in a visible
// list. The search stops at the first matching row, and Enter then accepts it without further
// steps.
void frmSeleccionar_Termo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The current farm's tank is selected.
  const QString termo = QString::number(CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo"))));
  for (int i = 0; i < List_Termos->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = List_Termos->topLevelItem(i);
    if (!item->data(0, Qt::UserRole).toString().startsWith(termo)) continue;
    List_Termos->scrollToItem(item);
    List_Termos->setCurrentItem(item);
    item->setSelected(true);
    List_Termos->setFocus();
    break;
  }
}

void frmSeleccionar_Termo::Aceptar() {
  const QList<QTreeWidgetItem*> elegidas = List_Termos->selectedItems();
  // The selected row wins. A lone row counts even when unselected, which the timer relies on when
  // the farm draws from another tank; with several rows and no selection nothing happens.
  QTreeWidgetItem* item = !elegidas.isEmpty() ? elegidas.first()
                          : List_Termos->topLevelItemCount() == 1 ? List_Termos->topLevelItem(0)
                                                                   : nullptr;
  if (!item) return;
  Termo_Elegido = static_cast<qint16>(item->data(0, Qt::UserRole).toInt());
  // Positioned before done, so the opener finds Rs_Termos on the chosen tank as soon as exec
  // returns.
  Rs_Termos.FindFirst(QStringLiteral("[N_Termo] = ?"), {Termo_Elegido});
  Aceptado = true;
  done(QDialog::Accepted);
}

// Enter accepts from any control that lets the key through; the other keys, such as Escape, keep
// QDialog's behaviour and leave Aceptado false.
void frmSeleccionar_Termo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Aceptar();
    return;
  }
  QDialog::keyPressEvent(event);
}

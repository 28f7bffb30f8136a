#pragma once
// The window of a search of the network for the database server: what the
// search is doing, how far it got, and a button that cancels it. It closes
// by itself when the search ends; the search (Busqueda_Servidor) keeps the
// outcome.

#include <QDialog>

class QLabel;
class QProgressBar;
class Busqueda_Servidor;

namespace Corvanelo {
class CommandButton;
}

class Ventana_Busqueda_Servidor : public QDialog {
  Q_OBJECT

 public:
  // Shows the progress of `busqueda`, which must not have started yet.
  explicit Ventana_Busqueda_Servidor(Busqueda_Servidor* busqueda, QWidget* parent = nullptr);

  // Starts the search and waits, with the window open, until it ends; then,
  // where nothing sure was found but a database server showed a certificate
  // not accepted yet, asks the user, with its fingerprint, whether that is
  // the program's server.
  void Buscar();

  QLabel* lblEstado;
  QProgressBar* pgbProgreso;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Confirmar_Dudoso();

  Busqueda_Servidor* busqueda_;
};

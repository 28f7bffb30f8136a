/*
 * Runs the queries held in Cons one after another behind a single window and progress bar.
 * RealizarConsulta sizes the bar and starts the base class, which calls back Correr_Cola for the
 * work and Avance for the progress. Results stay in Cons until LiberarReferencias.
 */
#include "corvanel/reports/frmConsulta2.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "common/controls/clipped_texts.h"

void Cola_Consultas::Agregar(Consulta_Encolada entrada) {
  for (const Consulta_Encolada& e : entradas_)
    if (e.clave.compare(entrada.clave, Qt::CaseInsensitive) == 0) vb::Raise(457);
  entradas_.push_back(std::move(entrada));
}

const Consulta_Encolada& Cola_Consultas::Buscar(const QString& clave) const {
  for (const Consulta_Encolada& e : entradas_)
    if (e.clave.compare(clave, Qt::CaseInsensitive) == 0) return e;
  vb::Raise(5);
}

frmConsulta2::frmConsulta2(QWidget* parent) : Ventana_Consulta(QStringLiteral("frmConsulta2"), parent) {
  Fijar_Carga([this] { Correr_Cola(); });
  Fijar_Avance([this] { return Avance(); });
}

void frmConsulta2::RealizarConsulta() {
  if (Cons.Count() == 0) return;
  pgbProgreso()->setValue(0);
  pgbProgreso()->setMaximum(100 * Cons.Count());
  Ejecutar();
}

void frmConsulta2::Correr_Cola() {
  if (ejecutada_) return;
  indice_ = -1;
  for (int i = 0; i < Cons.Count(); ++i) {
    const Consulta_Encolada& consulta = Cons.Entrada(i);
    indice_ = i;
    actual_ = i;
    lblTexto()->setText(Texto_Consulta(consulta.ObjetoDato()));
    controls::FitClippedTexts(*this);  // a long farm name shows whole
    consulta.Preparar();
    // Set before the query runs, so a queue whose query fails still counts as started.
    ejecutada_ = true;
    consulta.Consultar();
    if (Fallo_Avance()) return;  // raised again once the window closed
  }
}

int frmConsulta2::Avance() const {
  if (actual_ < 0 || actual_ >= Cons.Count()) return 0;
  // With the third query at 40 this gives 2 * 100 + 40 = 240, out of 300 for three queries.
  return indice_ * 100 + Cons.Entrada(actual_).ProgresoConsulta();
}

void frmConsulta2::Mostrar_Progreso(int valor) {
  const int maximo = pgbProgreso()->maximum();
  pgbProgreso()->setValue(std::clamp(valor, 0, maximo));
  Posicionar_Si_Temprano(valor, maximo, 0.3);
}

void frmConsulta2::LiberarReferencias() {
  for (int i = 0; i < Cons.Count(); ++i) Cons.Entrada(i).LiberarReferencias();
  // From here Avance returns 0 instead of looking up an entry that is gone.
  actual_ = -1;
  Cons.Clear();
}

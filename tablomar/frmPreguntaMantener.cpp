/*
 * Asks whether to keep or discard, and lets only the two buttons end the question. Preguntar runs
 * the dialog on its stack and then reads Descartar, which stays false unless cmdDiscard_Click ran.
 * The object's lifetime also governs the screen's pointer: the constructor saves it and sets the
 * arrow, the destructor puts the saved one back.
 */
#include "tablomar/frmPreguntaMantener.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "common/controls/medidas_twips.h"
#include "common/controls/screen_pointer.h"
#include "common/util/rutinas.h"
#include "tablomar/MMensajes.h"

bool frmPreguntaMantener::Preguntar() {
  frmPreguntaMantener pregunta;
  pregunta.exec();
  return pregunta.Descartar;
}

frmPreguntaMantener::frmPreguntaMantener(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      punteroGuardado_(controls::ScreenPointer()) {
  using namespace Medidas_Twips;
  setObjectName(QStringLiteral("frmPreguntaMantener"));
  setWindowTitle(QStringLiteral(" "));
  setModal(true);
  Tamano(this, 5160, 1560);
  lblMensaje = Etiqueta(this, QStringLiteral("lblMensaje"), MMensajes::Texto(80), 570, 240, 4005, 675);
  lblMensaje->setAlignment(Qt::AlignCenter);
  lblMensaje->setWordWrap(true);
  cmdKeep = Control_Con_Texto<QPushButton>(this, QStringLiteral("cmdKeep"), MMensajes::Texto(81), 960, 1140,
                                           1375, 315);
  cmdDiscard = Control_Con_Texto<QPushButton>(this, QStringLiteral("cmdDiscard"), MMensajes::Texto(82), 2850,
                                              1140, 1375, 315);
  // Enter presses a dialog's default button; with auto-default off neither button takes that role
  // by having the focus.
  for (QPushButton* b : {cmdKeep, cmdDiscard}) b->setAutoDefault(false);
  connect(cmdKeep, &QPushButton::clicked, this, [this] { cmdKeep_Click(); });
  connect(cmdDiscard, &QPushButton::clicked, this, [this] { cmdDiscard_Click(); });
  Rutinas::Centrar_Formulario(this);
  controls::SetScreenPointer(Qt::ArrowCursor);
}

frmPreguntaMantener::~frmPreguntaMantener() {
  controls::SetScreenPointer(static_cast<Qt::CursorShape>(punteroGuardado_));
}

void frmPreguntaMantener::cmdKeep_Click() {
  // Set before accept, so that closeEvent lets a close that follows through.
  porBoton_ = true;
  accept();
}

void frmPreguntaMantener::cmdDiscard_Click() {
  Descartar = true;
  porBoton_ = true;
  accept();
}

// Escape does not close the question: only its buttons do.
void frmPreguntaMantener::reject() {}

void frmPreguntaMantener::closeEvent(QCloseEvent* event) {
  // Without a button's mark, a request to close from the window system is refused and the question
  // stays open.
  if (!porBoton_) event->ignore();
}

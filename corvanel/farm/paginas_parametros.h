#pragma once
// The builder of the parameter pages that the farm defaults window and the
// farm editor share (analyses, reproduction, drying and calving, controls):
// captions, hidden twin captions, number boxes checked when they are left,
// switches with their Si/No captions, lists and frames, each named as
// designed and placed in twips, and the seven switches with the fields they
// govern. Every control made is registered by its key ("Recuento_Alto",
// "Label12(1)" …) in the window's table.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <tuple>

#include "common/controls/focus_check.h"
#include "common/controls/interruptor_si_no.h"
#include "corvanel/farm/parametros_tambo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace Corvanelo {
class Frame;
class KVlabel;
}  // namespace Corvanelo

namespace interruptores {

class Paginas_Parametros {
 public:
  // `ventana` filters the keys of the switches and lists (Enter);
  // `regla` judges a number box when it is left.
  using Regla_Campo = std::function<controls::FocusCheck::Rule(const parametros_tambo::Campo_Numerico&)>;
  Paginas_Parametros(QWidget* ventana, controls::FocusCheck* check, QHash<QString, QWidget*>& controles,
                     Regla_Campo regla);

  // A caption; a key "Nombre(i)" names it Nombre with Index i, an empty one
  // "lblLabels" (not registered).
  QLabel* Rotulo(QWidget* padre, const QString& clave, const QString& texto, double l, double t, double w);
  // The twin of a caption, without its access key, in the highlight colour,
  // a little right of and below it; hidden until its field is switched off.
  QLabel* Gemelo(QLabel* visible, const QString& clave);
  // A number box with its key filter, length and leave check.
  QLineEdit* Campo(QWidget* padre, const char* nombre, double l, double t, double w, QLabel* antes);
  // A switch (its box on the right of its caption).
  QCheckBox* Casilla(QWidget* padre, const char* nombre, const QString& texto, double l, double t, double w);
  Corvanelo::KVlabel* Si_No(QWidget* padre, const char* nombre, const char* texto, double l, double t);
  QComboBox* Lista(QWidget* padre, const char* nombre, double l, double t, double w, const QStringList& entradas,
                   QLabel* antes);
  Corvanelo::Frame* Grupo(QWidget* padre, const char* nombre, const char* texto, double l, double t, double w,
                          double h);
  // A row: caption, number box, caption after.
  std::tuple<QLabel*, QLineEdit*, QLabel*> Fila(QWidget* padre, const QString& claveAntes, const QString& antes,
                                                 const char* nombre, double t, double xCampo, double anchoCampo,
                                                 const QString& claveDespues, const QString& despues,
                                                 double xAntes = 120);

  // The page of analyses: the four analysis switches with their Si/No
  // captions in frame Frame1, the frame of sample types (named `marco`,
  // `ancho` twips wide, made before the high count so that its captions lie
  // under it), the high count with its twin, and the four sample lists with
  // their twins (`anchoRotulo` and `anchoLista` wide, holding `entradas`).
  // The captions' column and the frame widen for captions wider than that;
  // returns the frame of sample types.
  Corvanelo::Frame* Pagina_Analisis(QWidget* pagina, const char* marco, double ancho, double anchoRotulo, double anchoLista,
                       const QStringList& entradas);

  // The seven switches of the pages (analyses, examinations, drying by days)
  // with the lists, boxes and captions they govern; every control named must
  // have been made.
  QHash<QString, Interruptor_Si_No*> Interruptores(QObject* padre) const;

  static constexpr double kAltoFila = 315;

 private:
  QWidget* ventana_;
  controls::FocusCheck* check_;
  QHash<QString, QWidget*>& controles_;
  Regla_Campo regla_;
};

// Puts the stored values of one page of a farm's parameters
// (parametros_tambo::Leer_Pagina) into the controls that `control` finds by
// name: switches ticked, list positions (kept in their Tags too), number
// boxes (some kept in their Tags, those left alone at 0), the entry of daily
// milkings; after the high count, the puerperal and pre-service ages and the
// drying days, `aplicar` runs the switches that govern them.
void Poner_Valores(int pagina, const QHash<QString, double>& valores,
                   const std::function<QWidget*(const QString& nombre)>& control,
                   const std::function<void(const char* casilla)>& aplicar);

}  // namespace interruptores

#pragma once
// The farm editor: one farm of the current producer, added
// (frmTambos.Modificando_Tambo False) or changed (True: the current row of
// Rs_Tambos), on six pages: identification, management options, analyses,
// reproduction, drying off and calving, milkings and control. Only the
// current page's container is enabled. A new farm starts from the named
// settings of new farms; while it is added, Continuar walks through the
// pages and the last one saves. Shown modally by the farms list; a save
// makes the farm current.
//
// The circuit, tank and inspector lists carry their entries' numbers: the
// load selects by number, the save stores the number chosen, and the
// registers opened from the edit buttons hand a number back.

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <map>
#include <optional>

#include "corvanel/farm/datos_tambo.h"
#include "common/controls/interruptor_si_no.h"
#include "corvanel/registry/editor_registro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class frmTambos;

namespace controls {
class Caja_Hora;
}
namespace Corvanelo {
class CommandButton;
class KVlabel;
}  // namespace Corvanelo

class frmAM_Tambo : public Registro::Editor_Registro {
  Q_OBJECT

 public:
  explicit frmAM_Tambo(frmTambos& lista);
  ~frmAM_Tambo() override;

  bool Cancelando() const;

  // Controls by their designed names ("Recuento_Alto", "Label12(1)",
  // "lblTermo(1)" …).
  QWidget* Control(const QString& nombre) const { return controles_.value(nombre); }
  QLineEdit* Campo(const QString& nombre) const;
  QCheckBox* Casilla(const QString& nombre) const;
  QComboBox* Lista(const QString& nombre) const;
  QRadioButton* Opcion(const QString& nombre) const;
  Corvanelo::KVlabel* Si_No(const QString& nombre) const;
  QLabel* Rotulo(const QString& nombre) const;
  controls::Caja_Hora* Hora(int i) const { return horas_[i]; }

  // What the editor holds, as the save reads it (times as shown).
  datos_tambo::Tambo_Editado Leer_Tambo() const;

  // The button actions and routines of the window.
  void cmdAceptar_Click();
  void Siguiente_Solapa();
  void SSTab1_Click();
  void Editar_Circuitos_Click();
  void Editar_Inspectores_Click();
  void Editar_Termos_Click();

  // The list fillers.
  void Cargar_Tipos_Muestra();
  void Cargar_Circuitos();
  void Cargar_Inspectores();
  void Cargar_Termos();
  void Cargar_Establecimientos();

  QTabWidget* SSTab1 = nullptr;
  QVector<QWidget*> Contenedor;

 protected:
  void Al_Salir(QWidget* caja) override;
  QWidget* Primer_Foco() const override;
  void Recuperar_Lista() override;
  void Mostrar_Pagina_De(QWidget* caja) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Building (frmAM_Tambo_paginas.cpp).
  void Crear_Controles();
  void Crear_General(QWidget* pagina);
  void Crear_Opciones(QWidget* pagina);
  void Crear_Parametros();
  void Subir_Filas();
  void Modo_Un_Tambo();

  // Loading.
  // False when the reading of the setting was given up.
  bool Cargar_Valor_Circuitos();
  void Cargar_Nuevo();
  void Cargar_Existente();
  void Poner_Pagina(int pagina, const QHash<QString, double>& valores);

  // Behaviours.
  void Nombre_Cambiado();
  void Tipo_Tambo_Click();
  void Servicio_Click();
  void Stock_Semen_Click();
  void N_Ordenes_Click();
  void Salir_Hora(controls::Caja_Hora* hora);
  void Foco_Oficial(QWidget* control);
  void Ir_A(int pagina, QWidget* control);
  int Pagina_De(const QWidget* control) const;
  bool Produccion() const;
  // Selects the entry carrying `numero` (none when absent or empty).
  static void Seleccionar_Numero(QComboBox* lista, std::optional<qint32> numero);
  static std::optional<qint32> Numero_Elegido(const QComboBox* lista);
  // A register button: `elegir` shows the register on the number chosen in
  // `lista` and hands back the one chosen there; then the list is refilled,
  // the entry chosen there (else the one chosen before) selected and
  // focused, and the locality list rebuilt as at the window's activation.
  // The farm's field `campo` is taken as stored now: a deletion in the
  // register sets it itself.
  void Abrir_Registro(QComboBox* lista, void (frmAM_Tambo::*rellenar)(), const QString& campo,
                      const std::function<std::optional<qint32>(std::optional<qint32>)>& elegir);

  frmTambos& lista_;
  QHash<QString, QWidget*> controles_;
  QHash<QString, interruptores::Interruptor_Si_No*> interruptores_;
  controls::Caja_Hora* horas_[3] = {};
  QComboBox* Nombre_ = nullptr;
  QLineEdit* Prefijo_ = nullptr;
  QString prefijoTecleado_;
};

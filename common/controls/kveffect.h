#pragma once
// The form effects control: placed on a window, it shows the window with an
// animated effect the first time it appears and plays another effect when it
// is closed, holding the close until the effect has ended. The effects move
// captures of the window (and, for the drop-in, of the program's other
// windows) in borderless windows, from a timer; the window takes no input
// while an effect runs.
//
// Show effects: 1 one of 2 to 4 at random; 2 drop-in; 3 quarters flying
// apart; 4 quarters shrinking and drifting; 5 and more none.
// Unload effects: 0 none; 1 one of 2 to 10 at random, picked at each close;
// 2 four copies flying off; 3 quarters flying apart; 4 quarters shrinking
// and drifting; 5 shrinking away from the screen's top-left corner;
// 6 shrinking towards a moving corner; 7 shrinking about the centre;
// 8 a rounded region closing on the centre; 9 a tunnel then an off-centre
// collapse; 10 a tunnel then a centred collapse. Any other number acts as 0.

#include <QEventLoop>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>

#include "common/controls/kveffect_window.h"

class QCloseEvent;

namespace Corvanelo {

class KVEffect : public QObject {
  Q_OBJECT

 public:
  // Placed on `host`, which owns it, with the effects the window was
  // designed with.
  explicit KVEffect(QWidget* host, int effectToShow = 1, int effectToUnload = 1);
  ~KVEffect() override;

  int EffectToShow() const { return effectToShow_; }
  void setEffectToShow(int value);
  int EffectToUnload() const { return effectToUnload_; }
  void setEffectToUnload(int value);

  // The effects in force: the stored numbers or the random picks.
  int EfectoMostrar() const { return efectoMostrar_; }
  int EfectoDescargar() const { return efectoDescargar_; }
  bool MostrandoEfecto() const { return mostrandoEfecto_; }
  bool Descargando() const { return descargando_; }
  bool YaActivado() const { return yaActivado_; }
  // Timer ticks of the effect running, or of the last one.
  int Ticks() const { return ticks_; }

 signals:
  void PropertyChanged(const QString& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Step {
    None,
    DropIn,
    FourCopies,
    QuartersApart,
    QuartersShrinking,
    ShrinkAway,
    ShrinkToCorner,
    ShrinkToCentre,
    ClosingRegion,
    TunnelOffCentre,
    TunnelCentred
  };

  void Load();
  void Activate();
  // True when the close is held back.
  bool Unload(QCloseEvent* event);

  void Start(Step step);
  void Tick();
  void EndEffect();
  void EndShowEffect();
  void StepDropIn();
  void StepFourCopies();
  void StepQuartersApart();
  void StepQuartersShrinking();
  void StepShrink();
  void StepClosingRegion();
  void StepTunnel();
  void NoteStartGeometry(const frmEfecto& piece);

  void PrepareBackdrop();
  void LayOutQuarters(bool topmost);
  void PrepareSingleWindow();
  frmEfecto& Pieza(int index);
  frmEfecto& Fondo();
  void ClosePieces();
  void BlockInput(bool block);

  float HostLeft() const;
  float HostTop() const;
  float HostWidth() const;
  float HostHeight() const;
  void SetHostTop(float twips);
  void SetHostBounds(float left, float top, float width, float height);
  void RestoreMaximised();
  float ScreenWidth() const;
  float ScreenHeight() const;

  QPointer<QWidget> host_;
  int effectToShow_, effectToUnload_;
  int efectoMostrar_ = 1, efectoDescargar_ = 1;
  std::array<std::unique_ptr<frmEfecto>, 4> piezas_;
  std::unique_ptr<frmEfecto> fondoPantalla_;
  bool efectoTerminado_ = false;
  bool descargando_ = false;
  bool mostrandoEfecto_ = false;
  bool yaActivado_ = false;
  bool cargado_ = false;
  // Keeps input away from the host while an effect runs.
  std::unique_ptr<QObject> inputBlocker_;
  float topOriginal_ = 0;
  // Where the drop-in has brought the window's top so far: kept here, not
  // read back from the window, whose place a window manager confirms late.
  float topCaida_ = 0;
  // The window's left while the show effect moves it (pixels), for the
  // same reason: read back, it may be a passing place the window system
  // reports while the window manager frames the window.
  std::optional<int> leftCaida_;
  float anchoOriginal_ = 0, altoOriginal_ = 0, leftOriginal_ = 0;
  int estadoOriginal_ = 0;

  QTimer timer_;
  Step step_ = Step::None;
  int ticks_ = 0;
  QEventLoop* wait_ = nullptr;
  // What the steps keep between ticks.
  float f_ = 0, z_ = 0, z2_ = 0;
  float t0_ = 0, l0_ = 0, w0_ = 0, h0_ = 0;
  int phase_ = 0, corner_ = 0;
  QPixmap stored_;
};

}  // namespace Corvanelo

/*
 * Turns an animal's events into a row of marks that do not crowd each other, and draws their
 * captions and the lines tying them to their dates. Ubicar_Marcas chooses icon and caption and
 * spaces the marks, first pushing them right, then pulling the last ones back from the right edge.
 * Dibujar_Marcas takes those marks, has Leyendas fit the captions between neighbours, and records
 * the strokes in the drawing list. A mark keeps two positions throughout: X, the true date, and
 * Left, where its icon stands.
 */
#include "corvanel/herd/animalcard/marcas_eventos.h"

#include <algorithm>
#include <cmath>

#include "corvanel/herd/animalcard/lista_dibujo.h"
#include "corvanel/model/codigos_evento.h"

namespace Marcas_Eventos {

namespace {

constexpr int kServicio_Fertil = 23;
constexpr int kServicio_Inefectivo = 24;
constexpr int kServicio_Abierto = 25;

QString Texto(const std::function<QString(int, int)>& f, int tabla, int codigo) { return f ? f(tabla, codigo) : QString(); }

}  // namespace

// The value is an index into the table, so 0 gives 17 and 5 gives 15; a value outside 0 to 5 gives
// the neutral icon.
int Icono_Parto(int sexo_cria) {
  static constexpr int iconos[] = {17, 16, 18, 19, 20, 15};
  return sexo_cria >= 0 && sexo_cria <= 5 ? iconos[sexo_cria] : kIcono_Neutro;
}

int Icono_Tacto(int diagnostico) {
  static constexpr int iconos[] = {30, 28, 31, 35, 27, 26, 34, 33, 32};
  return diagnostico >= 0 && diagnostico <= 8 ? iconos[diagnostico] : kIcono_Neutro;
}

// The same scale as the chart's axis: 182 days after the origin give 4250 twips.
qint32 X_Fecha(qint32 fecha, qint32 fecha_origen) {
  return static_cast<qint32>(std::nearbyint(static_cast<double>(fecha - fecha_origen) / 364.0 * 8500.0));
}

// Expects the events in date order, since both the spacing and the outcome of a service depend on
// the events before each one.
std::vector<Marca_Evento> Ubicar_Marcas(const std::vector<Evento_Marcable>& eventos, qint32 fecha_origen,
                                        qint32 fecha_desde, qint32 ancho_grafico, const Textos_Marcas& textos) {
  std::vector<Marca_Evento> marcas;
  qint32 centro_anterior = -345;
  // An index, not a pointer, because push_back may move the marks in memory.
  int servicio_abierto = -1;  // index in `marcas`
  for (size_t i = 0; i < eventos.size(); ++i) {
    const Evento_Marcable& e = eventos[i];
    if (e.Fecha < fecha_desde || e.Cod_Evento == Codigo_Evento::Alta) continue;
    Marca_Evento m;
    // Skipped events get no mark, so a mark's place in the result can differ from its event's;
    // this index leads back to the event.
    m.Indice_Evento = static_cast<qint32>(i);
    m.X = X_Fecha(e.Fecha, fecha_origen);
    // The shift needed to stand at least kPaso from the previous centre, or 0 when there is
    // already room.
    const qint32 corrimiento = m.X < centro_anterior + kPaso ? centro_anterior + kPaso - m.X : 0;
    m.Icono = kIcono_Neutro;
    // Rewrites the icon of the last service already placed, when a later event tells how it ended;
    // does nothing if no service is pending.
    auto cambiar_abierto = [&](int icono) {
      if (servicio_abierto >= 0) marcas[static_cast<size_t>(servicio_abierto)].Icono = icono;
    };
    switch (e.Cod_Evento) {
      case Codigo_Evento::Parto:
        m.Icono = Icono_Parto(e.Codigo1);
        m.Caption = QStringLiteral("Parto");
        // A calving settles the pending service as fertile and closes it, so later events cannot
        // alter its icon.
        cambiar_abierto(kServicio_Fertil);
        servicio_abierto = -1;
        break;
      case Codigo_Evento::Servicio:
        m.Icono = kServicio_Abierto;
        if (e.HBA_Toro <= 0)
          m.Caption = QStringLiteral("Servicio");
        else if (textos.Stock_Semen)
          m.Caption = textos.Apodo_Toro ? textos.Apodo_Toro(e.HBA_Toro) : QString();
        else
          m.Caption = QString::number(e.HBA_Toro);
        // A new service means the previous one failed. This must come before the next line, which
        // makes the new mark the pending one; its index is the current size because it is pushed
        // after the switch.
        cambiar_abierto(kServicio_Inefectivo);
        servicio_abierto = static_cast<int>(marcas.size());
        break;
      case Codigo_Evento::Celo: m.Icono = 6; m.Caption = QStringLiteral("Celo"); break;
      case Codigo_Evento::Secado: m.Icono = 22; m.Caption = QStringLiteral("Secado"); break;
      case Codigo_Evento::Tacto:
        m.Icono = Icono_Tacto(e.Codigo1);
        m.Caption = QStringLiteral("Tacto");
        // A Tacto changes the pending service's icon but leaves it pending, so a later Tacto can
        // change it again. Codes other than 1, 2, 4 and 5 leave the icon as it was.
        if (e.Codigo1 == 1 || e.Codigo1 == 2) cambiar_abierto(kServicio_Inefectivo);
        else if (e.Codigo1 == 4) cambiar_abierto(kServicio_Fertil);
        else if (e.Codigo1 == 5) cambiar_abierto(kServicio_Abierto);
        break;
      case Codigo_Evento::Venta: m.Icono = 29; m.Caption = QStringLiteral("Venta"); break;
      case Codigo_Evento::Rechazo: m.Icono = 10; m.Caption = QStringLiteral("Rechazo"); break;
      case Codigo_Evento::Enfermedad: m.Icono = 7; m.Caption = Texto(textos.Texto_Codigo, 17, e.Codigo1); break;
      case Codigo_Evento::Medicacion: m.Icono = 13; m.Caption = Texto(textos.Texto_Codigo, 8, e.Codigo1); break;
      case Codigo_Evento::Analisis:
        m.Icono = 5;
        m.Caption = Texto(textos.Abreviatura, 14, e.Codigo1) + QStringLiteral(" ") + Texto(textos.Abreviatura, 11, e.Codigo2);
        break;
      case Codigo_Evento::Aborto: m.Icono = 1; m.Caption = QStringLiteral("Aborto"); break;
      case Codigo_Evento::Muerte: m.Icono = 14; m.Caption = QStringLiteral("Muerte"); break;
      case Codigo_Evento::Indicacion_Especial: m.Icono = 8; m.Caption = Texto(textos.Texto_Codigo, 25, e.Codigo1); break;
      default: break;
    }
    m.Left = m.X + corrimiento - kAncho_Icono / 2;
    // The shifted centre is kept, not the date's own, so a run of close events pushes each
    // following mark further right.
    centro_anterior = m.X + corrimiento;
    marcas.push_back(std::move(m));
  }
  // Pulled back inside the right edge, from the last mark.
  qint32 limite = ancho_grafico - 30;
  // Each mark moved becomes the limit for the one before it. The marks are already at least kPaso
  // apart, so once one fits, those to its left fit too and the loop can stop.
  for (auto m = marcas.rbegin(); m != marcas.rend(); ++m) {
    if (m->Left + kPaso <= limite) break;
    m->Left = limite - kPaso;
    limite = m->Left;
  }
  return marcas;
}

// Returns one caption per mark, in the same order, which lets the caller pair them by index.
std::vector<Leyenda_Marca> Leyendas(const std::vector<Marca_Evento>& marcas, double ancho_grafico,
                                    const std::function<double(const QString&)>& ancho_texto,
                                    const std::function<QString(const QString&, double)>& recortar) {
  constexpr double kCentro = 285;  // of a caption, from its mark's left
  constexpr double kSeparacion = 30;
  std::vector<Leyenda_Marca> leyendas;
  leyendas.reserve(marcas.size());
  for (size_t i = 0; i < marcas.size(); ++i) {
    const double centro = marcas[i].Left + kCentro;
    // A caption may reach halfway to its neighbours, less 15 twips on each side. For marks at 1000
    // and 1600 the centres are 1285 and 1885 and the midpoint 1585, so the first ends by 1570 and
    // the second starts from 1600. The outer captions stop at the picture's edges.
    const double desde = std::max(0.0, i == 0 ? 0 : (marcas[i - 1].Left + kCentro + centro) / 2 + kSeparacion / 2);
    const double hasta = std::min(
        ancho_grafico, i + 1 == marcas.size() ? ancho_grafico : (centro + marcas[i + 1].Left + kCentro) / 2 - kSeparacion / 2);
    Leyenda_Marca l;
    l.Texto = marcas[i].Caption;
    l.Ancho = ancho_texto(l.Texto);
    if (l.Ancho > hasta - desde) {
      l.Texto = recortar(l.Texto, hasta - desde);
      // Measured again because the shortened text has a new width, which the centring below uses.
      l.Ancho = ancho_texto(l.Texto);
      if (l.Ancho > hasta - desde) {  // not even the ellipsis fits (a mark pushed out of the picture)
        l.Texto.clear();
        l.Ancho = 0;
      }
    }
    // Centred under its mark where possible, otherwise pushed just far enough to stay within its
    // bounds.
    l.Left = std::max(desde, std::min(centro - l.Ancho / 2, hasta - l.Ancho));
    leyendas.push_back(l);
  }
  return leyendas;
}

void Dibujar_Marcas(Lista_Dibujo& dibujo, const std::vector<Marca_Evento>& marcas, double alto_pic,
                    double ancho_grafico, double alto_banda, quint32 color, quint32 fore) {
  dibujo.Modo = Lista_Dibujo::kCopiar;
  const std::vector<Leyenda_Marca> leyendas =
      Leyendas(marcas, ancho_grafico, Lista_Dibujo::Ancho_Texto_Chico, Lista_Dibujo::Recortar_Texto_Chico);
  for (size_t i = 0; i < marcas.size(); ++i) {
    const Marca_Evento& m = marcas[i];
    const double l = m.Left;
    // The small box sits at the true date, while the line below runs from the icon's place to it,
    // so a shifted mark still points to its day.
    dibujo.Caja_Llena(m.X, alto_pic - alto_banda - 15, m.X + 30, alto_pic - alto_banda + 15, color);
    dibujo.Linea(l + 300, alto_pic - 900, m.X + 15, alto_pic - alto_banda, color);
    dibujo.Linea(l + 300, alto_pic - 900, l + 300, alto_pic - 800, color);
    // Set after the lines, because drawing them moves the text position.
    dibujo.CurrentX = leyendas[i].Left;
    dibujo.CurrentY = Top_Leyenda(alto_pic);
    dibujo.Imprimir_Chico(leyendas[i].Texto, fore);
  }
}

}  // namespace Marcas_Eventos

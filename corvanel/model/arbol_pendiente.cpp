// The places where the data tree meets what is still to come, each one
// function: the query engine's test of a row against a condition (no row
// meets one) and a tank's semen stock (an empty list).

#include <QVariant>

#include "common/platform/vb_variant.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTermos.h"

QVariant CDObjeto::ItemCumpleExpresión(const Expresion&, CDTabla&) { return vb::Null(); }

CDSemen& CDTermos::Semen() { return *semen_[cursor_]; }

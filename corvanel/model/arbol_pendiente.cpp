// The places where the data tree meets what is still to come, each one
// function: the query engine's test of a row against a condition (no row
// meets one).

#include <QVariant>

#include "common/platform/vb_variant.h"
#include "corvanel/model/CDObjeto.h"

QVariant CDObjeto::ItemCumpleExpresión(const Expresion&, CDTabla&) { return vb::Null(); }

#pragma once
// The read-only order detail of instant pickups, handover and the outbound
// scorecard: each caller gives the endpoint it reads the order from.
#include <QString>
#include <QWidget>

#include "core/json/json.h"

namespace outbound {

// GETs `endpoint`?code=<doCode> and shows the order in a dialog over the
// navigator of `context`; a failure is shown with showError, nothing when
// `context` is gone by then.
void showOutboundOrder(QWidget* context, const QString& endpoint, const QString& doCode);

// The order of a reply: its `order` when that is a map, else the reply.
const core::Json& outboundOrderOf(const core::Json& reply);
// The dialog's content for an order.
QWidget* outboundOrderView(const core::Json& order, const QString& doCode);

}  // namespace outbound

/*
 * Lays the child out edge to edge with no margins; a null child leaves the layer empty.
 */
#include "core/shell/layer.h"

#include <QVBoxLayout>

namespace core {

Layer::Layer(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (child) box->addWidget(child);
}

}  // namespace core

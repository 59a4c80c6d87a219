#pragma once
// The camera scan layer between find-in-page and the keyboard layer. The
// desktop build has no camera and no on-screen keyboard to open the scan
// panel, so the layer draws only its child.
#include "core/shell/layer.h"

namespace core {

class CameraScanButton : public Layer {
    Q_OBJECT
public:
    explicit CameraScanButton(QWidget* child, QWidget* parent = nullptr);
};

}  // namespace core

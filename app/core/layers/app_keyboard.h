#pragma once
// The on-screen keyboard layer around the shell. Its switch is fixed when the
// application is built, and the desktop build fixes it off: the layer then
// installs nothing, draws nothing and shows its child unchanged.
#include "core/shell/layer.h"

namespace core {

class AppKeyboard : public Layer {
    Q_OBJECT
public:
    static constexpr bool kOn = false;

    explicit AppKeyboard(QWidget* child, QWidget* parent = nullptr);

    // The bottom room the keyboard takes from its child (none while it is off).
    int bottomInset() const;
};

}  // namespace core

#include "core/layers/app_keyboard.h"

#include "core/layers/keyboard.h"

namespace core {

AppKeyboard::AppKeyboard(QWidget* child, QWidget* parent) : Layer(child, parent) {
    setObjectName(QStringLiteral("AppKeyboard"));
}

int AppKeyboard::bottomInset() const {
    // No field ever attaches to a keyboard that is switched off.
    return keyboard::bottomInset(0, keyboard::visible(kOn, false, false, false), 0);
}

}  // namespace core

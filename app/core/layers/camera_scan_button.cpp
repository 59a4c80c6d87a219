/*
 * Builds the camera scan layer around its child and gives it an object name.
 */
#include "core/layers/camera_scan_button.h"

namespace core {

CameraScanButton::CameraScanButton(QWidget* child, QWidget* parent) : Layer(child, parent) {
    setObjectName(QStringLiteral("CameraScanButton"));
}

}  // namespace core

#pragma once
#include "core/net/api_client.h"

class QWidget;

namespace core {

// One sentence for a failed request at the bottom of the window, queued
// behind any message showing there. Nothing for a 401 (the login screen is
// already on its way) or when `context` is no longer part of the screen.
void showError(const QWidget* context, const ApiResult& failure);

}  // namespace core

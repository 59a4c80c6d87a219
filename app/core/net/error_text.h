#pragma once
#include <QString>

#include "core/net/api_client.h"

namespace core {

// The one sentence shown for a failed request.
QString errorText(const ApiResult& failure);

}  // namespace core

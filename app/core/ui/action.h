#pragma once
// A tap callback of the site components. An empty function means "none": the
// control is drawn inert and does nothing.
#include <functional>

namespace core {

using Action = std::function<void()>;

}  // namespace core

#pragma once
// How each registry page's screen is made, by page key: one table, so a
// feature that builds a screen swaps its line and nothing else.
#include <QString>

#include "core/registry/sidebar_page.h"

namespace core {

// The builder of `key`'s screen; a placeholder page for keys without a screen yet.
ScreenBuilder screenBuilder(const QString& key);

}  // namespace core

#pragma once
// The page registry (sidebar): the 54 screens a user can reach by name, in
// menu order, with the key-to-path map and the old paths that still work.
#include <QString>
#include <utility>
#include <vector>

#include "core/registry/sidebar_page.h"

namespace core {

using PathPairs = std::vector<std::pair<QString, QString>>;

// Made once, on first use; never changes.
const std::vector<SidebarPage>& sidebar();
// The entry of `key`, or null.
const SidebarPage* pageByKey(const QString& key);

// Page key → route path, for exactly the registry's keys.
const PathPairs& pagePaths();
QString pagePath(const QString& key);  // empty for an unknown key

// Old path → current path (applied once, no chains).
const PathPairs& routeAliases();
QString aliasOf(const QString& path);  // the current path, or `path` itself

}  // namespace core

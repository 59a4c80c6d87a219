#pragma once
// One entry of the page registry: where the page sits in the menu, what its
// bar shows, its route path, who may open it and how its screen is made. A
// page's key is also its key in the session's pageAccess map.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace core {

using ScreenBuilder = std::function<QWidget*()>;

struct SidebarPage {
    std::optional<QString> group;  // none only for Home
    QString key;
    QString label;
    QString title;
    QString icon;
    ScreenBuilder builder;
    std::optional<QString> permission;  // "<key>.<feature>.view"
    bool inMenu = true;

    // The route path of the key (pagePaths).
    QString path() const;
    // pageAccess of the key is exactly true and, when the entry has a
    // permission, the session's permission list holds it.
    bool visible() const;
};

}  // namespace core

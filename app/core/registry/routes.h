#pragma once
// The route table: turns a route name (a path with an optional query) into
// the route the navigator pushes. Old paths map to current ones, "/login" is
// the login screen, a logged-in user gets the pages the session allows (Home
// for anything else), and without a session the start screen loads it first.
#include <QString>
#include <memory>
#include <optional>

#include "core/json/query.h"
#include "core/nav/route.h"

class QWidget;

namespace core {

std::unique_ptr<Route> route(const QString& name);

// The path part of a route name (no query, no fragment; escapes as written)
// and its query text.
struct RouteName {
    QString path;
    QString query;
};
RouteName splitRouteName(const QString& name);
// Query parameters decoded as a web form is; a repeated key keeps its last value.
Query routeArguments(const QString& query);

// The query of the route that holds `w`, or none when it has no parameters.
std::optional<Query> routeQuery(const QWidget* w);

}  // namespace core

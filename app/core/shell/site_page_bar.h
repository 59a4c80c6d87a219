#pragma once
// Where a page's tools go: into the page bar inside the wide shell, else in a
// right-aligned wrapping row above the body, so they show in a narrow window too.
#include <QList>
#include <QWidget>

namespace core {

// The page bar of `key` with the info text; inside the wide shell with the
// tools as its one action (when there are any).
QWidget* sitePageBar(QWidget* view, const QString& key, const QList<QWidget*>& tools, const QString& info = {});
// Nothing inside the wide shell or without tools; else the row of tools.
QList<QWidget*> phoneTools(QWidget* view, const QList<QWidget*>& tools);

}  // namespace core

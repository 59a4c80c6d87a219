/*
 * Places a page's tools in one of two spots. Inside the shell with tools, sitePageBar puts them
 * into the page bar as a single row. Outside it, phoneTools wraps them in a flowing row instead.
 * Both test inShell the same way, so a non-empty tool list lands in exactly one spot when a page
 * calls both.
 */
#include "core/shell/site_page_bar.h"

#include <QHBoxLayout>

#include "core/shell/app_shell.h"
#include "core/shell/page_bar.h"
#include "core/ui/flow_layout.h"

namespace core {

namespace {

// Packs the tools side by side with no margins; the Maximum horizontal policy keeps the row from
// growing past its size hint, so it sits at its natural width.
QWidget* toolRow(const QList<QWidget*>& tools) {
    auto row = new QWidget;
    auto box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    for (QWidget* t : tools) box->addWidget(t);
    row->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return row;
}

}  // namespace

QWidget* sitePageBar(QWidget* view, const QString& key, const QList<QWidget*>& tools, const QString& info) {
    if (inShell(view) && !tools.isEmpty()) return pageBar(key, {toolRow(tools)}, true, info);
    return pageBar(key, {}, true, info);
}

// Returns a one-element list so the caller can splice it into the body's widgets; the 12 px bottom
// margin separates the row from what follows.
QList<QWidget*> phoneTools(QWidget* view, const QList<QWidget*>& tools) {
    if (inShell(view) || tools.isEmpty()) return {};
    auto holder = new QWidget;
    auto flow = new FlowLayout(holder, 8, 8);
    flow->setSpread(FlowLayout::Spread::End);
    flow->setCentreLines(true);
    flow->setContentsMargins(0, 0, 0, 12);
    for (QWidget* t : tools) flow->addWidget(t);
    return {holder};
}

}  // namespace core

/*
 * JsonPage puts a page bar above a LoaderBody in one vertical layout, both fed by its Loader. The
 * first show starts the fetch with the route's query. Each reply that brings a new loader
 * generation rebuilds the tools and the bar. The body draws the phone tools first and then the
 * subclass's components. Tools are held through guarded pointers, so deleted ones drop out.
 */
#include "core/page/json_page.h"

#include <QVBoxLayout>

#include "core/nav/route.h"
#include "core/page/loader_body.h"
#include "core/registry/routes.h"
#include "core/shell/app_shell.h"
#include "core/shell/site_page_bar.h"
#include "core/ui/formats.h"

namespace core {

JsonPage::JsonPage(QString pageKey, QString path, QWidget* parent)
    : QWidget(parent), page_(std::move(pageKey)), path_(std::move(path)), loader_(new Loader(this)),
      search_(new QLineEdit(this)) {
    search_->hide();
    box_ = new QVBoxLayout(this);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(0);
    // Tools come from the document, so the bar follows each new reply; the
    // shell's form decides where they stand. Connected before the body, so a
    // new reply's tools exist when the body draws them (outside the shell).
    connect(loader_, &Loader::changed, this, [this] {
        // Changes in loading state keep the same generation and leave the bar alone; only a newly
        // stored document redraws it.
        if (drawnGeneration_ != loader_->generation()) {
            drawnGeneration_ = loader_->generation();
            drawBar();
        }
    });
    body_ = new LoaderBody(loader_, [this] { return loader_->reload(); }, [this] {
        // Tools already deleted elsewhere are filtered out, and body components are added only
        // while a document is held.
        QList<QWidget*> out = phoneTools(this, tools_.isEmpty() ? QList<QWidget*>{} : [this] {
            QList<QWidget*> live;
            for (const auto& t : std::as_const(tools_))
                if (t) live << t;
            return live;
        }());
        if (loader_->hasPage()) out += body(loader_->page());
        return out;
    });
    // A change in shellWide moves where the tools stand, so both the bar and the body are drawn
    // again.
    shellWide().listen(this, [this] {
        drawBar();
        body_->rebuild();
    });
    drawBar();
    box_->addWidget(body_, 1);
}

JsonPage::~JsonPage() {
    // Tools that no bar or body took are ours to free.
    for (const auto& t : std::as_const(tools_))
        if (t && !t->parent()) delete t;
}

void JsonPage::drawBar() {
    for (const auto& t : std::as_const(tools_))
        if (t) t->deleteLater();
    tools_.clear();
    if (loader_->hasPage())
        for (QWidget* t : tools(loader_->page())) tools_ << t;
    QList<QWidget*> live;
    for (const auto& t : std::as_const(tools_)) live << t.data();
    QWidget* bar = sitePageBar(this, page_, live, info());
    if (bar_) {
        // replaceWidget hands back the old layout item, which is deleted here; the old bar widget
        // itself is deleted later.
        delete box_->replaceWidget(bar_, bar);
        bar_->deleteLater();
    } else {
        box_->insertWidget(0, bar);
    }
    bar_ = bar;
}

void JsonPage::redraw() {
    drawBar();
    body_->rebuild();
}

void JsonPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first show fetches; refetching later is left to the Loader.
    if (!started_) {
        started_ = true;
        loader_->fetch(path_, routeQuery(this));
    }
}

QWidget* JsonPage::search(const QString& label, std::function<std::optional<Query>(const QString&)> toQuery) {
    if (searchWidget_) return searchWidget_;
    search_->show();
    searchWidget_ = searchField(search_, label, [this, toQuery](const QString& text) {
        loader_->fetch(path_, toQuery ? toQuery(text.trimmed()) : std::nullopt);
    });
    return searchWidget_;
}

QWidget* JsonPage::pages(const Json& pager) {
    const Json& total = at(pager, "totalPages");
    // A pager that is not an object, has no numeric totalPages, or has totalPages of 1 or less
    // gets an empty widget, so the caller can always add the result.
    if (!pager.is_object() || (total.is_number() ? total.get<double>() <= 1 : true)) return new QWidget;
    const QString label = QStringLiteral("Page %1 / %2 · %3")
                              .arg(text(pager, "page"), text(pager, "totalPages"), text(pager, "total"));
    // Loader::link returns an empty function while a fetch runs or when the href is missing, so
    // prev or next has no action then.
    return core::pager(label, loader_->link(at(pager, "prevHref")), loader_->link(at(pager, "nextHref")));
}

}  // namespace core

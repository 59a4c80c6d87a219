/*
 * Loader fetches a view's page document, keeps the last good document, its error and a busy count,
 * and emits changed() on each change. Fetches are keyed by the path without its fragment plus the
 * encoded query. A repeat of the fetch in flight shares its Task, and only the latest fetch
 * started may replace the document. The Loader follows the view's Route through the route observer
 * and refetches when the data version has moved.
 */
#include "core/page/loader.h"

#include <QEvent>
#include <QWidget>

#include "core/net/api.h"
#include "core/net/error_text.h"

namespace core {

Loader::Loader(QWidget* view) : QObject(view), view_(view), version_(dataVersion().value()) {
    onStale = [this] { return reload(); };
    if (view) view->installEventFilter(this);
}

Loader::~Loader() { routeObserver().unsubscribe(this); }

bool Loader::eventFilter(QObject* watched, QEvent* e) {
    // Showing or reparenting the view is when its enclosing Route can change.
    if (watched == view_ && (e->type() == QEvent::Show || e->type() == QEvent::ParentChange))
        didChangeDependencies();
    return QObject::eventFilter(watched, e);
}

void Loader::didChangeDependencies() {
    Route* now = view_ ? Route::of(view_) : nullptr;
    if (now == route_) return;
    if (route_ || routeObserver().isSubscribed(this)) routeObserver().unsubscribe(this);
    route_ = now;
    if (now) routeObserver().subscribe(this, now);
}

QString Loader::fetchKey(const QString& path, const std::optional<Query>& query) {
    // "/orders#top" and "/orders" give the same key; a fetch with no query at all gets a suffix of
    // its own.
    QString key = path.section(u'#', 0, 0) + u'?';
    if (!query) return key + QStringLiteral("\x01none");
    // Encoded pairs keep equal queries equal and different orders apart.
    return key + encodeQuery(*query);
}

const Json& Loader::page() const {
    static const Json empty = Json::object();
    const Json& p = at(data_, "data");
    return p.is_object() ? p : empty;
}

bool Loader::hasPage() const { return at(data_, "data").is_object(); }

Task Loader::fetch(const QString& path, const std::optional<Query>& query) {
    const QString key = fetchKey(path, query);
    if (inflight_ && inflightKey_ == key) return *inflight_;
    return start(path, query, key);
}

Task Loader::reload() { return fetch(path_, query_); }

std::function<void()> Loader::link(const Json& href) {
    if (!href.is_string()) return {};
    return link(qs(href.get<std::string>()));
}

std::function<void()> Loader::link(const QString& href) {
    if (href.isEmpty() || loading()) return {};
    QPointer<Loader> self(this);
    return [self, href] {
        if (self) self->fetch(href);
    };
}

Task Loader::start(const QString& path, const std::optional<Query>& query, const QString& key) {
    Task task;
    inflight_ = task;
    inflightKey_ = key;
    const quint64 seq = ++latest_;

    path_ = path.section(u'#', 0, 0);
    query_ = query;
    // The version is read when the fetch starts, so a change made while the fetch runs still marks
    // the page stale.
    version_ = dataVersion().value();
    ++running_;
    emit changed();

    apiClient()
        .get(path_, query.value_or(Query{}))
        .then(this, [this, task, seq](const ApiResult& r) {
            // A newer fetch may already have replaced the in-flight task, and then its entry must
            // stay.
            if (inflight_ && *inflight_ == task) {
                inflight_.reset();
                inflightKey_.clear();
            }
            --running_;
            // Only the fetch started last may change what the page shows; an older
            // one that lands late (a search typed on, a filter changed twice) is dropped.
            if (view_ && seq == latest_) {
                if (r.ok && r.data.is_object()) {
                    data_ = r.data;
                    ++generation_;
                    error_.reset();
                } else if (!(r.hasReply && r.status == 401)) {
                    error_ = r.ok ? QStringLiteral("Server error (%1).").arg(r.status) : errorText(r);
                }
            }
            // changed() is emitted even for dropped replies, so the lowered busy count is seen.
            if (view_) emit changed();
            task.complete();
        });
    return task;
}

void Loader::didPopNext() {
    // Nothing happens before the first fetch, since path_ is still empty then.
    if (version_ != dataVersion().value() && !path_.isEmpty() && onStale) onStale();
}

}  // namespace core

#pragma once
// What every server-driven page shares: fetch its document (identical running
// fetches joined), hold it with the error and loading state, follow server
// links, and fetch again when the page comes back into view after data
// changed elsewhere.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "core/json/json.h"
#include "core/json/query.h"
#include "core/nav/route_observer.h"
#include "core/task.h"

class QWidget;

namespace core {

// The loader follows its view's route by itself: once the view is shown on a
// route it hears didPopNext from the route observer, so any screen that holds
// a Loader refreshes when data changed while it was covered.
class Loader : public QObject, public RouteAware {
    Q_OBJECT
public:
    // `view` bounds the loader's life: results that arrive after it is gone are dropped.
    explicit Loader(QWidget* view);
    ~Loader() override;

    // GET path (cut before "#") with the query; joins an identical running fetch.
    // Completes once the outcome has been applied; never fails.
    Task fetch(const QString& path, const std::optional<Query>& query = std::nullopt);
    Task reload();
    // An action that fetches the server link as it stands; empty (inert) when the
    // link is missing or a fetch runs.
    std::function<void()> link(const Json& href);
    std::function<void()> link(const QString& href);

    const Json& data() const { return data_; }  // the whole reply (null before the first success)
    bool hasData() const { return !data_.is_null(); }
    // The page document: the object under "data" (an empty object when there is none).
    const Json& page() const;
    bool hasPage() const;
    const std::optional<QString>& error() const { return error_; }
    bool loading() const { return running_ > 0; }
    const QString& path() const { return path_; }
    const std::optional<Query>& query() const { return query_; }
    qint64 version() const { return version_; }
    // Raised each time a new reply replaces the held one.
    quint64 generation() const { return generation_; }

    // The page came back on top: reload (or the replacement) when data moved meanwhile.
    void didPopNext() override;
    // Keeps the route subscription on the view's current route (run when the
    // view is shown or moved to another parent).
    void didChangeDependencies();
    // Replaces the default reload on coming back into view after a change.
    std::function<Task()> onStale;

    // The key by which identical fetches are joined.
    static QString fetchKey(const QString& path, const std::optional<Query>& query);

signals:
    // Anything the view draws from changed: redraw.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Task start(const QString& path, const std::optional<Query>& query, const QString& key);

    QPointer<QWidget> view_;
    QPointer<Route> route_;
    Json data_;
    std::optional<QString> error_;
    int running_ = 0;
    QString path_;
    std::optional<Query> query_;
    qint64 version_;
    std::optional<Task> inflight_;
    QString inflightKey_;
    quint64 latest_ = 0;  // sequence of the fetch started last
    quint64 generation_ = 0;
};

}  // namespace core

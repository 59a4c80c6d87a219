#pragma once
// The base of the server-driven pages: a page gives its registry key, its
// path and how to draw the document; this fetches the path with the route's
// query on first show, draws the page bar with the page's tools and info over
// the loader's body, and refetches when the page comes back into view after
// data changed.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/nav/route_observer.h"
#include "core/page/loader.h"

class QVBoxLayout;

namespace core {

class LoaderBody;

class JsonPage : public QWidget {
    Q_OBJECT
public:
    JsonPage(QString pageKey, QString path, QWidget* parent = nullptr);
    ~JsonPage() override;

    const QString& pageKey() const { return page_; }
    const QString& path() const { return path_; }
    Loader& loader() { return *loader_; }
    const Json& page() const { return loader_->page(); }

    // The state's own search text, kept across fetches.
    QLineEdit* searchController() const { return search_; }
    // The search field bound to searchController: Enter fetches the page's path
    // with the query toQuery makes of the trimmed text. The same widget each call.
    QWidget* search(const QString& label, std::function<std::optional<Query>(const QString&)> toQuery);
    // The pager footer of a pager object, or nothing when there is one page at most.
    QWidget* pages(const Json& pager);

    // Draw again from the held document (after a change of the page's own state).
    void redraw();

protected:
    // The page's components for the document's "data" object.
    virtual QList<QWidget*> body(const Json& page) = 0;
    virtual QList<QWidget*> tools(const Json& page) {
        (void)page;
        return {};
    }
    virtual QString info() const { return {}; }

    void showEvent(QShowEvent* e) override;

private:
    void drawBar();

    QString page_;
    QString path_;
    Loader* loader_;
    QLineEdit* search_;
    QPointer<QWidget> searchWidget_;
    QVBoxLayout* box_;
    QWidget* bar_ = nullptr;
    LoaderBody* body_ = nullptr;
    QList<QPointer<QWidget>> tools_;
    bool started_ = false;
    quint64 drawnGeneration_ = 0;
};

}  // namespace core

#pragma once
// One entry of the navigator's stack: a full page, or an overlay dialog (a
// scrim with a card) that sits above the pages in the same stack. A route has
// a name (a path with its query; empty for dialogs and other unnamed routes),
// optional arguments, a result delivered when it closes and an optional leave
// guard.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/json/json.h"
#include "core/json/query.h"

namespace core {

class Navigator;
class Route;

using RouteResult = std::optional<Json>;

struct RouteSettings {
    QString name;                    // empty: an unnamed route
    std::optional<Query> arguments;  // a page's query parameters, none when not given
};

struct DialogOptions {
    bool dismissible = true;                  // a tap on the scrim and Escape close it
    QColor barrier = QColor(0, 0, 0, 0x8A);   // the scrim
    Qt::Alignment alignment = Qt::AlignCenter;
    bool card = true;                         // wrap the content in a white card
    int insetH = 40;                          // space kept free around a centred card
    int insetV = 24;
};

// The widget the navigator shows for a route: it holds the screen (or the
// scrim and card) and lets any widget inside find its route.
class RouteView : public QWidget {
    Q_OBJECT
public:
    RouteView(Route* route, QWidget* parent = nullptr);
    Route* route() const { return route_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend class Route;
    Route* route_;
    QWidget* panel_ = nullptr;  // the card (dialogs only)
};

class Route : public QObject {
    Q_OBJECT
public:
    enum class Kind { Page, Dialog };

    // A full page showing `screen` (the route takes it).
    static std::unique_ptr<Route> page(QWidget* screen, RouteSettings settings = {});
    // An overlay dialog showing `content` in a card above what lies beneath.
    static std::unique_ptr<Route> dialog(QWidget* content, DialogOptions options = {}, RouteSettings settings = {});
    ~Route() override;

    Kind kind() const { return kind_; }
    bool isDialog() const { return kind_ == Kind::Dialog; }
    // Pages hide everything beneath them; dialogs leave it visible.
    bool opaque() const { return kind_ == Kind::Page; }
    const RouteSettings& settings() const { return settings_; }
    QString name() const { return settings_.name; }
    const std::optional<Query>& arguments() const { return settings_.arguments; }
    const DialogOptions& dialogOptions() const { return options_; }

    RouteView* view() const { return view_; }
    QWidget* content() const { return content_; }
    QWidget* panel() const { return view_ ? view_->panel_ : nullptr; }
    Navigator* navigator() const;
    // In a navigator's stack right now.
    bool isActive() const;
    // On top of its navigator's stack.
    bool isCurrent() const;

    // The result reaches `fn` once, when the route leaves the stack, unless
    // `context` was destroyed first. Nothing when it closed without a result.
    Route* then(QObject* context, std::function<void(const RouteResult&)> fn);

    // Consulted when the route is asked to close (back, Escape, a tap on the
    // scrim): false keeps it open. An explicit pop always closes it.
    void setLeaveGuard(std::function<bool()> guard) { guard_ = std::move(guard); }
    bool mayLeave() const { return !guard_ || guard_(); }

    // Closes this route with `result`: a pop when it is on top, else a removal.
    void close(const RouteResult& result = std::nullopt);

    // The innermost route whose view holds `w` (null outside every route).
    static Route* of(const QWidget* w);

private:
    Route(Kind kind, QWidget* content, RouteSettings settings, DialogOptions options);
    friend class Navigator;
    void finish(const RouteResult& result);

    Kind kind_;
    RouteSettings settings_;
    DialogOptions options_;
    QPointer<RouteView> view_;
    QPointer<QWidget> content_;
    QPointer<Navigator> navigator_;
    std::function<bool()> guard_;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const RouteResult&)>>> waiters_;
    bool finished_ = false;
    QPointer<QWidget> focus_;  // where focus was when something covered this route
};

// Whether `w` is still part of the screen: inside a route that is still in
// its navigator's stack (covered or not), or outside every route and alive.
bool isMounted(const QWidget* w);

}  // namespace core

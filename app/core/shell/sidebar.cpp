/*
 * Builds the navigation menu in two forms from the same registry entries. Sidebar is the wide
 * shell's fixed column: it rebuilds on every `currentPath` change, marks the current page, and
 * remembers which groups are open in `expanded_`. SidebarDrawer is built afresh for each
 * `openSidebar` call, shows the user, a Home tile and collapsed groups, and closes its own dialog
 * route before it navigates. `openSidebar` pushes the drawer as a left-aligned dialog and slides
 * it in.
 */
#include "core/shell/sidebar.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/net/open_web.h"
#include "core/registry/icons.h"
#include "core/registry/registry.h"
#include "core/session/session.h"
#include "core/shell/app_shell.h"
#include "core/shell/page_icon.h"
#include "core/shell/path_observer.h"
#include "core/shell/theme.h"
#include "core/ui/text.h"

namespace core {

namespace {

// Row fill when hovered or selected, the selected row's accent edge, unselected row text, and the
// tree connector.
const QColor kRowBack(0x1E, 0x29, 0x3B);
const QColor kAccent(0x29, 0xC3, 0xF2);
const QColor kRowText(0xD1, 0xD5, 0xDB);
const QColor kTree(0x64, 0x74, 0x8B);

// One sidebar row: rounded, tinted when selected or hovered, a 3 px accent edge when selected.
class Link : public QWidget {
public:
    // Callers fill the row through `row()`; `inset` sets its margins.
    Link(bool selected, std::function<void()> tap, QMargins inset = {12, 8, 12, 8})
        : selected_(selected), tap_(std::move(tap)) {
        setCursor(Qt::PointingHandCursor);
        // Hover attributes let enter and leave repaint the hover tint.
        setAttribute(Qt::WA_Hover);
        auto row = new QHBoxLayout(this);
        row->setContentsMargins(inset);
        row->setSpacing(8);
    }
    QHBoxLayout* row() { return static_cast<QHBoxLayout*>(layout()); }
    QColor textColor() const { return selected_ ? Qt::white : kRowText; }
    bool selected() const { return selected_; }
    // Painted behind the row by child rows of a group.
    std::function<void(QPainter&)> behind;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Painted first, so the tint and accent lie on top of it.
        if (behind) behind(p);
        if (selected_ || underMouse()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 4, 4);
            p.fillPath(path, kRowBack);
            if (selected_) {
                // Clipped to the rounded shape, so the 3 px edge follows the row's rounded
                // corners.
                p.setClipPath(path);
                p.fillRect(QRect(0, 0, 3, height()), kAccent);
            }
        }
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    // Only a release inside the row counts as a tap.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint()) && tap_) tap_();
    }

private:
    bool selected_;
    std::function<void()> tap_;
};

Text* rowLabel(const QString& text, const QColor& color, int size = 14) {
    auto t = new Text(text);
    t->setFont(theme::font(size));
    t->setColor(color);
    t->setElide(true);
    return t;
}

// Pushes `path` on the root navigator; does nothing while there is none.
void go(const QString& path) {
    if (auto nav = navigator()) nav->pushNamed(path);
}

// Opens "/ops/terms" through `openWeb`, then runs `after` when one is given.
QWidget* termsButton(std::function<void()> after = {}) {
    auto b = new QPushButton(buttonText(QStringLiteral("Terms of Use & Privacy")));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(theme::font(12));
    b->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,138); border: none; padding: 8px; }"));
    QObject::connect(b, &QPushButton::clicked, b, [after] {
        openWeb(QStringLiteral("/ops/terms"));
        if (after) after();
    });
    return b;
}

QWidget* logoBlock(int blockHeight, int logoHeight) {
    auto block = new QWidget;
    block->setFixedHeight(blockHeight);
    auto box = new QVBoxLayout(block);
    auto logo = new PageIcon(QStringLiteral("logo/logo_512"), logoHeight, Qt::white);
    logo->setCursor(Qt::PointingHandCursor);
    box->addWidget(logo, 0, Qt::AlignCenter);
    logo->installEventFilter(block);
    struct Tap : QObject {
        using QObject::QObject;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease) go(QStringLiteral("/"));
            return false;
        }
    };
    // Parented to the logo, so it dies with it; returning false lets the release go on to the
    // logo.
    logo->installEventFilter(new Tap(logo));
    return block;
}

}  // namespace

// Keeps registry order and only entries that are in the menu and visible; the pointers point into
// the registry's own list.
std::vector<const SidebarPage*> menuEntries() {
    std::vector<const SidebarPage*> out;
    for (const SidebarPage& p : sidebar())
        if (p.inMenu && p.visible()) out.push_back(&p);
    return out;
}

// Each group once, in order of first appearance; entries without a group add none.
QStringList menuGroups(const std::vector<const SidebarPage*>& entries) {
    QStringList groups;
    for (const SidebarPage* p : entries)
        if (p->group && !groups.contains(*p->group)) groups << *p->group;
    return groups;
}

QString groupIcon(const QString& group) {
    static const QHash<QString, QString> icons = {
        {"Inbound", "page_inbound"},       {"Inventory", "page_occupancy"}, {"Outbound", "page_outbound"},
        {"Return", "page_return"},         {"Scorecard", "page_scorecard"}, {"Office", "page_users"},
        {"Finance", "page_finance"},       {"System", "page_database"}};
    // Any group not listed gets the home icon.
    return icons.value(group, QStringLiteral("page_home"));
}

Sidebar::Sidebar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Sidebar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#Sidebar { background: %1; }").arg(theme::hex(theme::kDark)));
    auto col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(logoBlock(192, 176));
    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    list_ = new QWidget;
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(16, 16, 16, 16);
    rows_->setSpacing(4);
    scroll->setWidget(list_);
    col->addWidget(scroll, 1);
    col->addWidget(termsButton(), 0, Qt::AlignHCenter);
    // Rebuilds on every path change, so the selection and the opened group follow navigation.
    currentPath().listen(this, [this] { rebuild(); });
    rebuild();
}

void Sidebar::toggleGroup(const QString& group) {
    if (expanded_.contains(group))
        expanded_.remove(group);
    else
        expanded_.insert(group);
    rebuild();
}

void Sidebar::rebuild() {
    // Removes every item, the trailing stretch too; widgets are deleted later because a rebuild
    // can start from a click on one of these rows.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const auto entries = menuEntries();
    const QString current = currentPath().value();
    // Only the first matching entry's group is added, and it stays in `expanded_` after the user
    // navigates away, so it remains open.
    for (const SidebarPage* p : entries)
        if (p->path() == current && p->group) {
            expanded_.insert(*p->group);  // the current page's group is always open
            break;
        }

    // Rows outside any group: 28 px icon, object name "row:" plus the key.
    auto item = [&](const SidebarPage* p) {
        auto link = new Link(p->path() == current, [path = p->path()] { go(path); });
        link->row()->addWidget(new PageIcon(p->icon, 28, Qt::white));
        link->row()->addWidget(rowLabel(p->label, link->textColor()), 1);
        link->setObjectName(QStringLiteral("row:") + p->key);
        rows_->addWidget(link);
    };

    // Order: the home row, then each group with its children, then the other rows outside any
    // group.
    for (const SidebarPage* p : entries)
        if (p->key == u"home") item(p);
    for (const QString& group : menuGroups(entries)) {
        const bool open = expanded_.contains(group);
        // A header is never selected; its tap flips the group and rebuilds.
        auto header = new Link(false, [this, group] { toggleGroup(group); });
        header->setObjectName(QStringLiteral("group:") + group);
        header->row()->addWidget(new PageIcon(groupIcon(group), 28, Qt::white));
        header->row()->addWidget(rowLabel(group, header->textColor()), 1);
        header->row()->addWidget(
            new PageIcon(open ? QStringLiteral("tabler:chevron-up") : QStringLiteral("tabler:chevron-down"), 18, kRowText));
        rows_->addWidget(header);
        if (!open) continue;
        std::vector<const SidebarPage*> children;
        for (const SidebarPage* p : entries)
            if (p->group == group) children.push_back(p);
        for (size_t i = 0; i < children.size(); ++i) {
            const SidebarPage* p = children[i];
            auto holder = new QWidget;
            auto hbox = new QHBoxLayout(holder);
            // The 40 px indent leaves room for the tree connector.
            hbox->setContentsMargins(40, 0, 0, 0);
            auto link = new Link(p->path() == current, [path = p->path()] { go(path); }, {12, 6, 12, 6});
            link->setObjectName(QStringLiteral("row:") + p->key);
            link->row()->addWidget(new PageIcon(p->icon, 24, Qt::white));
            link->row()->addWidget(rowLabel(p->label, link->textColor()), 1);
            hbox->addWidget(link);
            const bool first = i == 0, last = i + 1 == children.size();
            // The tree connector, drawn in the row's 40 px indent.
            struct Lines : QWidget {
                bool first, last;
                Lines(QWidget* parent, bool f, bool l) : QWidget(parent), first(f), last(l) {
                    setAttribute(Qt::WA_TransparentForMouseEvents);
                }
                void paintEvent(QPaintEvent*) override {
                    QPainter p(this);
                    // Example: a 40 px row gives mid 18; the vertical line runs the full height,
                    // or stops at 18 for the last child, and a 14 px tick runs from x 22 to 36 at
                    // y 18.
                    const int mid = (height() - 4) / 2;
                    p.fillRect(QRect(22, first ? 0 : 0, 1, (last ? mid : height())), kTree);
                    p.fillRect(QRect(22, mid, 14, 1), kTree);
                }
            };
            auto lines = new Lines(holder, first, last);
            // 400 px tall until the first resize of the holder, which `Fit` then tracks.
            lines->setGeometry(0, 0, 40, 400);
            struct Fit : QObject {
                QWidget* lines;
                Fit(QWidget* l, QObject* owner) : QObject(owner), lines(l) {}
                bool eventFilter(QObject* o, QEvent* e) override {
                    if (e->type() == QEvent::Resize) lines->setGeometry(0, 0, 40, static_cast<QWidget*>(o)->height());
                    return false;
                }
            };
            holder->installEventFilter(new Fit(lines, holder));
            // Lowered so the link paints over the connector.
            lines->lower();
            rows_->addWidget(holder);
        }
    }
    for (const SidebarPage* p : entries)
        if (!p->group && p->key != u"home") item(p);
    // Keeps the rows packed at the top of the scroll area.
    rows_->addStretch(1);
}

SidebarDrawer::SidebarDrawer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SidebarDrawer"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#SidebarDrawer { background: %1; }").arg(theme::hex(theme::kDark)));
    setFixedWidth(304);
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto list = new QWidget;
    auto col = new QVBoxLayout(list);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(0);
    scroll->setWidget(list);
    outer->addWidget(scroll);

    // Closes the route that hosts the drawer; without one it does nothing.
    auto close = [this] {
        if (Route* r = Route::of(this)) r->close();
    };
    // The user's name and employee id are read once, when the drawer is built.
    const Json& user = at(me(), "user");
    auto name = new Text(str(user, "fullName"));
    name->setFont(theme::font(16, QFont::Bold));
    name->setColor(Qt::white);
    name->setMargin(16);
    col->addWidget(name);
    QColor dim = Qt::white;
    dim.setAlphaF(0.7);
    auto id = new Text(text(user, "employeeId"));
    id->setColor(dim);
    id->setContentsMargins(16, 0, 16, 12);
    col->addWidget(id);
    auto divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,61);"));
    col->addWidget(divider);

    auto tile = [](const QString& icon, int iconSize, const QString& label, int left, std::function<void()> tap) {
        auto link = new Link(false, std::move(tap), {left, 12, 16, 12});
        link->row()->addWidget(new PageIcon(icon, iconSize, Qt::white));
        link->row()->addWidget(rowLabel(label, Qt::white), 1);
        return link;
    };
    // Home closes the drawer, then pops back to the first route.
    auto home = tile(QStringLiteral("page_home"), 28, QStringLiteral("Home"), 16, [close] {
        close();
        if (auto nav = navigator()) nav->popToFirst();
    });
    home->setObjectName(QStringLiteral("tile:home"));
    col->addWidget(home);

    // Each tile closes the drawer, then pushes its path with a predicate that matches only the
    // bottom route.
    auto open = [close](const QString& path) {
        return [close, path] {
            close();
            if (auto nav = navigator()) {
                Route* first = nav->routes().isEmpty() ? nullptr : nav->routes().first();
                nav->pushNamedAndRemoveUntil(path, [first](Route* r) { return r == first; });
            }
        };
    };
    std::vector<const SidebarPage*> entries;
    // Home is left out here because it has its own tile.
    for (const SidebarPage* p : menuEntries())
        if (p->key != u"home") entries.push_back(p);
    for (const QString& group : menuGroups(entries)) {
        auto children = new QWidget;
        auto childBox = new QVBoxLayout(children);
        childBox->setContentsMargins(0, 0, 0, 0);
        childBox->setSpacing(0);
        for (const SidebarPage* p : entries)
            if (p->group == group) {
                auto t = tile(p->icon, 24, p->label, 32, open(p->path()));
                t->setObjectName(QStringLiteral("tile:") + p->key);
                childBox->addWidget(t);
            }
        // Every group starts collapsed when a drawer is built.
        children->hide();
        auto arrow = new PageIcon(QStringLiteral("tabler:chevron-down"), 18, dim);
        auto header = new Link(false, {}, {16, 12, 16, 12});
        header->setObjectName(QStringLiteral("group:") + group);
        header->row()->addWidget(new PageIcon(groupIcon(group), 28, Qt::white));
        header->row()->addWidget(rowLabel(group, Qt::white), 1);
        header->row()->addWidget(arrow);
        // Expandable: collapsed when the drawer opens.
        struct Toggle : QObject {
            QWidget* children;
            Toggle(QWidget* c, QObject* owner) : QObject(owner), children(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                // Returning false lets the Link still see the release.
                if (e->type() == QEvent::MouseButtonRelease) children->setVisible(!children->isVisible());
                return false;
            }
        };
        header->installEventFilter(new Toggle(children, header));
        col->addWidget(header);
        col->addWidget(children);
    }
    for (const SidebarPage* p : entries)
        if (!p->group) {
            auto t = tile(p->icon, 28, p->label, 16, open(p->path()));
            t->setObjectName(QStringLiteral("tile:") + p->key);
            col->addWidget(t);
        }
    col->addWidget(termsButton(), 0, Qt::AlignLeft);
    col->addStretch(1);
}

// The context is not used; with no navigator the task completes at once.
Task openSidebar(QWidget*) {
    Task done;
    Navigator* nav = navigator();
    if (!nav) {
        done.complete();
        return done;
    }
    auto drawer = new SidebarDrawer;
    // Left-aligned with no card and no insets, so the drawer sits flush against the left edge.
    DialogOptions opt;
    opt.alignment = Qt::AlignLeft;
    opt.card = false;
    opt.insetH = 0;
    opt.insetV = 0;
    Route* route = nav->pushDialog(drawer, opt);
    // The task completes when the drawer's route finishes, whatever its result.
    route->then(nav, [done](const RouteResult&) { done.complete(); });
    // Slides in from its own width to the left, easing out.
    QTimer::singleShot(0, drawer, [drawer] {
        auto anim = new QPropertyAnimation(drawer, "pos", drawer);
        const QPoint end = drawer->pos();
        // Starts a full drawer width to the left, fully off screen: a 304 px drawer at x 0 starts
        // at x -304.
        anim->setStartValue(end - QPoint(drawer->width(), 0));
        anim->setEndValue(end);
        anim->setDuration(250);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
    return done;
}

}  // namespace core

/*
 * Frames every page in one of two forms and moves the single child widget, the navigator, between
 * them without rebuilding it. In the narrow form the child sits straight in the shell's layout; in
 * the wide form a fresh frame holds an optional 224 px sidebar beside a column made of the top bar
 * over a grid-backed area, with the child in its centred page column. `relayout` picks the form
 * and runs from the constructor, from every resize, on each session change and on every sidebar
 * toggle. After each build it publishes the form through `shellWide`, which page bars follow. The
 * sidebar's open state is kept in the preferences.
 */
#include "core/shell/app_shell.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/platform/platform.h"
#include "core/registry/icons.h"
#include "core/session/session.h"
#include "core/shell/sidebar.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/text.h"

namespace core {

namespace {

// Set by each AppShell constructor to the newest shell; as a QPointer it reads null once that
// shell is destroyed.
QPointer<AppShell> g_shell;

// The page area's background: 1 px lines every 40 px in #090F172A.
class GridArea : public QWidget {
public:
    // The paint event fills its whole exposed rectangle itself, so Qt can skip clearing the
    // background first.
    GridArea() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), theme::kWindow);
        const QColor line = QColor::fromRgba(0x090F172A);
        // Lines start at the multiple of 40 at or before the exposed edge, so partial repaints
        // stay on the same grid: an exposed left edge of 95 draws at 80, 120, 160 and on.
        for (int x = (e->rect().left() / 40) * 40; x <= e->rect().right(); x += 40)
            p.fillRect(QRect(x, e->rect().top(), 1, e->rect().height()), line);
        for (int y = (e->rect().top() / 40) * 40; y <= e->rect().bottom(); y += 40)
            p.fillRect(QRect(e->rect().left(), y, e->rect().width(), 1), line);
    }
};

// The centred page column, at most 1184 wide: the marker of "in the shell".
class InShellArea : public QWidget {
public:
    // This object name is what `inShell` looks for up the parent chain.
    InShellArea() { setObjectName(QStringLiteral("InShell")); }
};

// The 2 px brand gradient laid over the bottom of the top bar; it ignores the mouse so clicks
// reach the bar's buttons.
class EdgeStrip : public QWidget {
public:
    EdgeStrip(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The gradient is built across this strip's own width.
        p.fillRect(rect(), brandGradient(width()));
    }
};

class ClickableLogo : public QWidget {
public:
    ClickableLogo(const QString& key, int height, std::function<void()> tap)
        : key_(key), tap_(std::move(tap)) {
        // Three heights wide leaves room for a wide text logo, which is painted left-aligned.
        setFixedSize(height * 3, height);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // With no icon for the key, the fallback is a bold white word in the same box.
        const QIcon icon = pageIcon(key_, Qt::white, height());
        if (!icon.isNull()) {
            icon.paint(&p, rect(), Qt::AlignLeft | Qt::AlignVCenter);
            return;
        }
        p.setPen(Qt::white);
        p.setFont(theme::font(18, QFont::Bold));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvelle"));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Only a release inside the widget counts, so pressing and then dragging off cancels the
        // tap.
        if (rect().contains(e->position().toPoint()) && tap_) tap_();
    }

private:
    QString key_;
    std::function<void()> tap_;
};

// A string nickName wins; a null nickName falls back to fullName; a nickName that is neither gives
// an empty name, and then `topBar` adds no pill.
QString userName() {
    const Json& user = at(me(), "user");
    const Json& nick = at(user, "nickName");
    if (nick.is_string()) return qs(nick.get<std::string>());
    if (!nick.is_null()) return QString();
    return str(user, "fullName");
}

QWidget* userPill(const QString& name) {
    auto pill = new QWidget;
    pill->setObjectName(QStringLiteral("UserPill"));
    pill->setAttribute(Qt::WA_StyledBackground);
    pill->setStyleSheet(QStringLiteral("QWidget#UserPill { background: #1E293B; border-radius: 16px; }"));
    auto row = new QHBoxLayout(pill);
    row->setContentsMargins(4, 4, 12, 4);
    row->setSpacing(8);
    // The circle shows the name's first character in upper case; plain text keeps the name from
    // being read as markup.
    auto initial = new QLabel(name.left(1).toUpper());
    initial->setTextFormat(Qt::PlainText);
    initial->setFixedSize(24, 24);
    initial->setAlignment(Qt::AlignCenter);
    initial->setFont(theme::font(12, QFont::DemiBold));
    initial->setStyleSheet(QStringLiteral("background: #2563EB; color: white; border-radius: 12px;"));
    row->addWidget(initial);
    auto label = new Text(name);
    label->setFont(theme::font(14));
    label->setColor(QColor(0xE5, 0xE7, 0xEB));
    label->setElide(true);
    label->setMaximumWidth(160);
    row->addWidget(label);
    return pill;
}

// Built anew each time `relayout` builds the wide frame, so the user name is read at that moment;
// a session change forces a relayout and so refreshes it.
QWidget* topBar(std::function<void()> toggle) {
    auto bar = new QWidget;
    bar->setObjectName(QStringLiteral("TopBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#TopBar { background: %1; }").arg(theme::hex(theme::kDark)));
    bar->setFixedHeight(56);
    auto shadow = new QGraphicsDropShadowEffect(bar);
    shadow->setColor(QColor::fromRgba(0x33000000));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(6);
    bar->setGraphicsEffect(shadow);
    auto outer = new QHBoxLayout(bar);
    outer->setContentsMargins(0, 0, 0, 0);
    auto inner = new QWidget;
    // The content row stays at most 1152 px wide however wide the bar grows.
    inner->setMaximumWidth(1152);
    outer->addWidget(inner);
    auto row = new QHBoxLayout(inner);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    auto menu = barButton(QStringLiteral("menu-2"), theme::kBorder, 24, 40, QStringLiteral("Toggle menu"));
    QObject::connect(menu, &QToolButton::clicked, bar, toggle);
    row->addWidget(menu);
    row->addWidget(new ClickableLogo(QStringLiteral("logo/logo_text"), 48, [] {
        // A tap on the logo pushes "/" on the root navigator, and does nothing while there is
        // none.
        if (auto nav = navigator()) nav->pushNamed(QStringLiteral("/"));
    }));
    row->addStretch(1);
    const QString name = userName();
    if (!name.isEmpty()) row->addWidget(userPill(name));
    auto out = barButton(QStringLiteral("logout"), theme::kBorder, 20, 40, QStringLiteral("Log out"));
    QObject::connect(out, &QToolButton::clicked, bar, [] { logout(); });
    row->addWidget(out);
    // Laid over the bar's bottom 2 px (54 to 56 of its 56 px height); the 4000 px width is clipped
    // to the bar, so no resize tracking is needed.
    auto edge = new EdgeStrip(bar);
    edge->setGeometry(0, 54, 4000, 2);
    return bar;
}

}  // namespace

// A function-local static: one observable for the whole run, false until a wide layout is built.
Observable<bool>& shellWide() {
    static Observable<bool> wide(false);
    return wide;
}

// Starts at `w` itself; a null `w` gives false.
bool inShell(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->objectName() == u"InShell") return true;
    return false;
}

AppShell::AppShell(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    g_shell = this;
    // `toggleSidebar` stores a bool, whose string form is "true" or "false"; a missing preference
    // compares unequal, so the sidebar starts closed.
    open_ = platform::preferences().value(kSidebarOpenPref).toString() == u"true";
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Logging in or out changes whether the wide form is allowed at all, so the layout is forced
    // to rebuild.
    session().listen(this, [this] { relayout(true); });
    relayout(true);
}

AppShell::~AppShell() = default;

void AppShell::toggleSidebar() {
    open_ = !open_;
    relayout(true);
    // Saved only after the new layout is built.
    platform::preferences().setValue(kSidebarOpenPref, open_);
}

void AppShell::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Not forced: a resize rebuilds only when the form actually changes.
    relayout();
}

void AppShell::relayout(bool force) {
    // Example: 1000 px wide and logged in gives the wide form; 1000 px logged out, or 899 px
    // logged in, gives the narrow one.
    const bool wide = width() >= kWideFrom && loggedIn();
    if (built_ && wide == wide_ && !force) return;
    built_ = true;
    wide_ = wide;
    // The navigator keeps its routes: it is only moved.
    child_->setParent(this);
    if (wideFrame_) {
        wideFrame_->hide();
        // Deferred deletion: a toggle arrives from a click on the old top bar's own button, which
        // must outlive its event.
        wideFrame_->deleteLater();
        wideFrame_ = nullptr;
    }
    if (!wide) {
        layout()->addWidget(child_);
        child_->show();
        shellWide().set(false);
        return;
    }
    wideFrame_ = new QWidget(this);
    auto row = new QHBoxLayout(wideFrame_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (open_) {
        // With the sidebar closed none is built, and `sidebar_` clears once the old frame's
        // deferred deletion takes the previous sidebar with it.
        sidebar_ = new Sidebar;
        sidebar_->setFixedWidth(224);
        row->addWidget(sidebar_);
    }
    auto column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topBar([this] { toggleSidebar(); }));
    auto area = new GridArea;
    auto areaBox = new QHBoxLayout(area);
    areaBox->setContentsMargins(0, 0, 0, 0);
    auto inShellArea = new InShellArea;
    inShellArea->setMaximumWidth(1184);
    auto inner = new QVBoxLayout(inShellArea);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(child_);
    // The column grows to its 1184 px and the rest is shared out either side.
    areaBox->addStretch(1);
    // Example: in a 1400 px area the column takes its 1184 px and each side stretch gets 108.
    areaBox->addWidget(inShellArea, 100);
    areaBox->addStretch(1);
    column->addWidget(area, 1);
    row->addLayout(column, 1);
    layout()->addWidget(wideFrame_);
    child_->show();
    // Bars read the shell's form when they (re)build.
    shellWide().set(true);
}

}  // namespace core

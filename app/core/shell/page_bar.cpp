/*
 * Builds a page's title bar from its registry entry in one of two forms and rebuilds whenever
 * `shellWide` changes. Each rebuild deletes the old body and makes a new one, while the action
 * widgets, held as QPointers, are reparented to the bar first so they survive the change.
 * `brandGradient` is shared with the shell's top bar.
 */
#include "core/shell/page_bar.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/registry/registry.h"
#include "core/shell/app_shell.h"
#include "core/shell/page_icon.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/text.h"

namespace core {

namespace {

// The 2 px gradient under the dark bars.
class BrandEdge : public QWidget {
public:
    BrandEdge() { setFixedHeight(2); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), brandGradient(width()));
    }
};

}  // namespace

// A horizontal gradient across `width`, with colour stops at 0, 60 % and 100 %.
QLinearGradient brandGradient(int width) {
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(0x29, 0xC3, 0xF2));
    g.setColorAt(0.6, QColor(0x25, 0x63, 0xEB));
    g.setColorAt(1, QColor(0x1E, 0x29, 0x3B));
    return g;
}

PageBar::PageBar(const QString& key, QList<QWidget*> actions, bool actionsInShell, const QString& info,
                 QWidget* parent)
    : QWidget(parent), key_(key), actionsInShell_(actionsInShell), info_(info) {
    // Checked only in debug builds; otherwise an unknown key is used as the title with no icon.
    Q_ASSERT_X(pageByKey(key), "pageBar", "not a registry key");
    for (QWidget* a : actions) actions_ << a;
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    shellWide().listen(this, [this] { rebuild(); });
    rebuild();
}

void PageBar::setActions(QList<QWidget*> actions) {
    // Actions missing from the new list are deleted later; those still in it are kept and moved by
    // `rebuild`.
    for (const auto& a : std::as_const(actions_))
        if (a && !actions.contains(a.data())) a->deleteLater();
    actions_.clear();
    for (QWidget* a : actions) actions_ << a;
    // Setting the opposite form defeats the early return in `rebuild`, so the new actions are laid
    // out at once.
    wideForm_ = !shellWide().value();  // force
    rebuild();
}

void PageBar::rebuild() {
    const bool wide = shellWide().value();
    // `body_` is null on the first call, so the bar always builds once.
    if (body_ && wide == wideForm_) return;
    wideForm_ = wide;
    // Keep the actions alive while the old body goes.
    for (const auto& a : std::as_const(actions_))
        if (a) a->setParent(this), a->hide();
    delete body_;
    body_ = new QWidget(this);
    layout()->addWidget(body_);

    const SidebarPage* entry = pageByKey(key_);
    const QString title = entry ? entry->title : key_;
    const QString icon = entry ? entry->icon : QString();

    if (wide) {
        auto row = new QHBoxLayout(body_);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(8);
        body_->setFixedHeight(56);
        auto t = new Text(title);
        QFont f = theme::font(24, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -0.24);
        t->setFont(f);
        t->setColor(theme::kText);
        t->setElide(true);
        row->addWidget(t, 1);
        if (!info_.isEmpty()) row->addWidget(infoTip(info_));
        row->addStretch(0);
        // Without `actionsInShell_`, the actions stay hidden children of the bar in the wide form.
        if (actionsInShell_)
            for (const auto& a : std::as_const(actions_))
                if (a) row->addWidget(a), a->show();
        return;
    }

    auto col = new QVBoxLayout(body_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto bar = new QWidget;
    bar->setObjectName(QStringLiteral("DarkBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#DarkBar { background: %1; }").arg(theme::hex(theme::kDark)));
    bar->setFixedHeight(56);
    auto row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(0);
    // The home page's narrow bar has no menu button.
    if (key_ != u"home") {
        auto menu = barButton(QStringLiteral("menu-2"), Qt::white, 24, 48, QStringLiteral("Menu"));
        // Opens the sliding drawer over the root navigator.
        connect(menu, &QToolButton::clicked, this, [this] { openSidebar(this); });
        row->addWidget(menu);
    }
    row->addSpacing(12);
    row->addWidget(new PageIcon(icon, 26, Qt::white));
    row->addSpacing(10);
    auto t = new Text(title);
    t->setFont(theme::font(20, QFont::Medium));
    t->setColor(Qt::white);
    t->setElide(true);
    row->addWidget(t, 1);
    if (!info_.isEmpty()) {
        QColor c = Qt::white;
        c.setAlphaF(0.7);
        row->addWidget(infoTip(info_, c));
    }
    for (const auto& a : std::as_const(actions_))
        if (a) row->addWidget(a), a->show();
    col->addWidget(bar);
    col->addWidget(new BrandEdge);
}

}  // namespace core

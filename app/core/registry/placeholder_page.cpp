/*
 * Builds a page with a title, a fixed note, a spinner and a hidden error line. One event-loop turn
 * later it requests the page's server document through the API client, using the route's query.
 * The reply only decides whether the spinner gives way to an error sentence; its content is never
 * shown.
 */
#include "core/registry/placeholder_page.h"

#include <QTimer>
#include <QVBoxLayout>

#include "core/nav/route.h"
#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/registry/registry.h"
#include "core/registry/routes.h"
#include "core/shell/page_bar.h"
#include "core/shell/theme.h"
#include "core/ui/spinner.h"
#include "core/ui/text.h"

namespace core {

PlaceholderPage::PlaceholderPage(const QString& key, QWidget* parent) : QWidget(parent), key_(key) {
    setObjectName(QStringLiteral("PlaceholderPage"));
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The page's own bar (title, and the menu button in a narrow window).
    if (pageByKey(key)) {
        outer->addWidget(pageBar(key));
    } else {
        // A key that is not in the registry still gets a heading: the key itself.
        auto title = new Text(key, theme::font(24, QFont::Bold), theme::kText, this);
        title->setContentsMargins(12, 12, 12, 0);
        outer->addWidget(title);
    }
    auto box = new QVBoxLayout;
    box->setContentsMargins(12, 8, 12, 24);
    box->setSpacing(12);
    outer->addLayout(box, 1);
    auto note = new Text(QString::fromLatin1(kNotYet), theme::font(14), theme::kSecondary, this);
    note->setWrap(true);
    box->addWidget(note);
    spinner_ = new Spinner(20, 2, theme::kSeed, this);
    box->addWidget(spinner_, 0, Qt::AlignLeft);
    status_ = new Text({}, theme::font(14), theme::kError, this);
    status_->setWrap(true);
    status_->hide();
    box->addWidget(status_);
    box->addStretch(1);
    // After the route has taken the page, so its query can be read.
    QTimer::singleShot(0, this, &PlaceholderPage::fetch);
}

QString PlaceholderPage::status() const { return status_->text(); }

void PlaceholderPage::fetch() {
    // The request is made once per page, even if fetch() is called again.
    if (fetched_) return;
    fetched_ = true;
    const QString path = pagePath(key_);
    // A key with no registry path makes no request and leaves only the note on the page.
    if (path.isEmpty()) {
        spinner_->hide();
        return;
    }
    // When the route carries no query, an empty Query is sent.
    apiClient().get(path, routeQuery(this).value_or(Query{})).then(this, [this](const ApiResult& r) {
        spinner_->hide();
        // A 401 is the interceptor's: the login screen replaces everything.
        if (r.ok || (r.hasReply && r.status == 401)) return;
        status_->setText(errorText(r));
        status_->show();
    });
}

}  // namespace core

/*
 * Shown for any route opened without a session. check() asks GET /api/me, showing a spinner while
 * it waits and a message with Retry on failure. A reply with a user is stored in the session, and
 * this screen's route is then replaced by target_, which route() now resolves for a logged-in
 * user.
 */
#include "core/session/start_screen.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/session/session.h"
#include "core/shell/theme.h"
#include "core/ui/spinner.h"
#include "core/ui/text.h"

namespace core {

StartScreen::StartScreen(const QString& target, QWidget* parent) : QWidget(parent), target_(target) {
    setObjectName(QStringLiteral("StartScreen"));
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(24, 24, 24, 24);
    box->addStretch(1);
    spinner_ = new Spinner(36, 4, theme::kSeed, this);
    box->addWidget(spinner_, 0, Qt::AlignCenter);

    errorBox_ = new QWidget(this);
    auto col = new QVBoxLayout(errorBox_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    errorText_ = new Text({}, errorBox_);
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setWrap(true);
    col->addWidget(errorText_);
    retry_ = new QPushButton(QStringLiteral("Retry"), errorBox_);
    retry_->setProperty("kind", "filled");
    retry_->setCursor(Qt::PointingHandCursor);
    connect(retry_, &QPushButton::clicked, this, &StartScreen::check);
    col->addWidget(retry_);
    box->addWidget(errorBox_, 0, Qt::AlignCenter);
    box->addStretch(1);

    showState();
    // Once the screen sits in its route (the route table makes it first).
    QTimer::singleShot(0, this, &StartScreen::check);
}

void StartScreen::showState() {
    // The spinner and the error box are never shown together; an empty error_ means waiting.
    spinner_->setVisible(error_.isEmpty());
    errorBox_->setVisible(!error_.isEmpty());
    errorText_->setText(error_);
}

void StartScreen::check() {
    // Clearing the error first makes Retry show the spinner again during the new request.
    error_.clear();
    showState();
    apiClient().get(QStringLiteral("/api/me")).then(this, [this](const ApiResult& r) {
        if (!isMounted(this)) return;
        if (!r.ok) {
            // A 401: the interceptor is already on its way to the login screen.
            if (r.hasReply && r.status == 401) return;
            error_ = errorText(r);
            showState();
            return;
        }
        if (!r.data.is_object()) {
            error_ = errorText(ApiResult::otherError(QStringLiteral("The server's reply could not be read.")));
            showState();
            return;
        }
        if (at(r.data, "user").is_null()) {
            // A reply without a user is no login: asking again would only
            // bring this screen back, so it ends where a 401 ends.
            toLogin();
            return;
        }
        session().setMe(r.data);
        Navigator* nav = navigatorOf(this);
        if (!nav) return;
        // The screen replaces its own route so Back does not return to it. Outside a Route, the
        // top route is replaced instead.
        if (Route* own = Route::of(this))
            nav->replaceNamed(own, target_);
        else
            nav->pushReplacementNamed(target_);
    });
}

}  // namespace core

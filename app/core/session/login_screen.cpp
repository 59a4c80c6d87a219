/*
 * Builds the login form and runs the login request. The constructor lays out a scroll area holding
 * a centred column (a card with the logo header, an error box, two fields and the button, then a
 * terms link) and wires the inputs. Identity edits pass through applyCase. Enter in the identity
 * field moves focus to the password, and Enter there or a click calls login() unless busy_ is set.
 * login() checks the fields locally, then setBusy and setError frame one POST: success stores the
 * reply in the session and swaps this screen's route for "/", and failure shows the error and
 * unlocks the form.
 */
#include "core/session/login_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/net/open_web.h"
#include "core/registry/icons.h"
#include "core/session/session.h"
#include "core/shell/theme.h"
#include "core/ui/spinner.h"
#include "core/ui/text.h"

namespace core {

namespace {

// The login screen's own colours.
const QColor kBackground{0xF3, 0xF4, 0xF6};
const QColor kErrorBack{0xFE, 0xE2, 0xE2};
const QColor kErrorText{0xB9, 0x1C, 0x1C};

// The object name and the accessible name are both the label text, so the field can be found by
// name with findChild and is announced by that label.
QLineEdit* field(QWidget* parent, const QString& name) {
    auto f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setAccessibleName(name);
    f->setFont(theme::font(14));
    // On focus the border grows by 1px and the padding shrinks by 1px, so the text does not move:
    // 1+10 = 2+9 vertically and 1+11 = 2+10 horizontally.
    f->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 10px 11px;"
                                    " background: white; color: %2; lineedit-password-character: 8226; }"
                                    "QLineEdit:focus { border: 2px solid %3; padding: 9px 10px; }")
                         .arg(theme::hex(theme::kDark), theme::hex(theme::kText), theme::hex(theme::kFocus)));
    return f;
}

Text* label(QWidget* parent, const QString& text) {
    return new Text(text, theme::font(14, QFont::DemiBold), theme::kText2, parent);
}

}  // namespace

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoginScreen"));
    // A QWidget subclass paints a stylesheet background only with WA_StyledBackground set. Without
    // it the screen colour would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#LoginScreen { background: %1; }").arg(theme::hex(kBackground)));

    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // widgetResizable lets the page fill the viewport, so the stretches above and below centre the
    // card vertically. When the window is shorter than the form, the area scrolls instead.
    scroll->setWidgetResizable(true);
    // The area and the page are transparent so the screen's own background shows around the card.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget#LoginPage { background: transparent; }"));
    outer->addWidget(scroll);

    auto page = new QWidget;
    page->setObjectName(QStringLiteral("LoginPage"));
    auto pageBox = new QVBoxLayout(page);
    pageBox->setContentsMargins(16, 16, 16, 16);
    pageBox->addStretch(1);

    auto column = new QWidget(page);
    column->setMaximumWidth(384);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto colBox = new QVBoxLayout(column);
    colBox->setContentsMargins(0, 0, 0, 0);
    colBox->setSpacing(0);

    auto card = new QFrame(column);
    card->setObjectName(QStringLiteral("LoginCard"));
    // The header repeats the card's 8px top radii so its coloured background does not square off
    // the card's rounded top corners.
    card->setStyleSheet(QStringLiteral("QFrame#LoginCard { background: white; border-radius: 8px; }"
                                       "QFrame#LoginHeader { background: %1; border-top-left-radius: 8px;"
                                       " border-top-right-radius: 8px; }")
                            .arg(theme::hex(theme::kDark)));
    auto cardBox = new QVBoxLayout(card);
    cardBox->setContentsMargins(0, 0, 0, 0);
    cardBox->setSpacing(0);

    auto header = new QFrame(card);
    header->setObjectName(QStringLiteral("LoginHeader"));
    auto headerBox = new QVBoxLayout(header);
    headerBox->setContentsMargins(0, 28, 0, 28);
    auto logo = new QLabel(header);
    logo->setAlignment(Qt::AlignCenter);
    logo->setFixedHeight(80);
    // The project's logo file, as the shell's bar draws it; the name in text while it is missing.
    const QIcon art = pageIcon(QStringLiteral("logo/logo_text"), Qt::white, 80);
    if (!art.isNull()) {
        // actualSize gives a size, no larger than 480×80, that the icon can supply, so the pixmap
        // stays within the 80px-high label.
        logo->setPixmap(art.pixmap(art.actualSize(QSize(480, 80))));
    } else {
        logo->setTextFormat(Qt::PlainText);
        logo->setText(QStringLiteral("Quorvelle WMS"));
        logo->setFont(theme::font(28, QFont::Bold));
        logo->setStyleSheet(QStringLiteral("color: white;"));
    }
    headerBox->addWidget(logo);
    cardBox->addWidget(header);

    auto form = new QWidget(card);
    auto formBox = new QVBoxLayout(form);
    formBox->setContentsMargins(24, 24, 24, 24);
    formBox->setSpacing(0);

    errorBox_ = new QFrame(form);
    errorBox_->setObjectName(QStringLiteral("LoginError"));
    errorBox_->setStyleSheet(QStringLiteral("QFrame#LoginError { background: %1; border-radius: 4px; }")
                                 .arg(theme::hex(kErrorBack)));
    auto errBox = new QVBoxLayout(errorBox_);
    errBox->setContentsMargins(12, 8, 12, 8);
    errorText_ = new Text({}, theme::font(14), kErrorText, errorBox_);
    errorText_->setWrap(true);
    errBox->addWidget(errorText_);
    formBox->addWidget(errorBox_);
    errorGap_ = new QWidget(form);
    errorGap_->setFixedHeight(16);
    formBox->addWidget(errorGap_);

    formBox->addWidget(label(form, QStringLiteral("Employee ID or Email")));
    formBox->addSpacing(4);
    identity_ = field(form, QStringLiteral("Employee ID or Email"));
    formBox->addWidget(identity_);
    formBox->addSpacing(16);
    formBox->addWidget(label(form, QStringLiteral("Password")));
    formBox->addSpacing(4);
    password_ = field(form, QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);
    formBox->addWidget(password_);
    formBox->addSpacing(16);

    button_ = new QPushButton(QStringLiteral("Log in"), form);
    button_->setProperty("kind", "filled");
    button_->setCursor(Qt::PointingHandCursor);
    // A layout on the button itself holds the spinner centred over it. setBusy clears the label,
    // so only the spinner shows while busy.
    auto inButton = new QHBoxLayout(button_);
    inButton->setContentsMargins(0, 0, 0, 0);
    buttonSpinner_ = new Spinner(22, 2, theme::kWhite, button_);
    inButton->addWidget(buttonSpinner_, 0, Qt::AlignCenter);
    buttonSpinner_->hide();
    formBox->addWidget(button_);
    cardBox->addWidget(form);
    colBox->addWidget(card);

    // "&&": a single "&" would be read as a shortcut marker.
    auto terms = new QPushButton(buttonText(QStringLiteral("Terms of Use & Privacy Notice")), column);
    terms->setFlat(true);
    terms->setCursor(Qt::PointingHandCursor);
    terms->setFont(theme::font(12));
    terms->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px; background: transparent; }")
                             .arg(theme::hex(theme::kSecondary)));
    connect(terms, &QPushButton::clicked, this, [] { openWeb(QStringLiteral("/ops/terms")); });
    colBox->addWidget(terms, 0, Qt::AlignHCenter);

    auto centre = new QHBoxLayout;
    centre->addStretch(1);
    // The column never grows past 384px. The 1:100:1 stretch factors give it nearly all the width
    // up to that limit and split the rest into two equal margins.
    centre->addWidget(column, 100);
    centre->addStretch(1);
    pageBox->addLayout(centre);
    pageBox->addStretch(1);
    scroll->setWidget(page);

    // textEdited fires only for user edits, not for setText, so the setText inside applyCase does
    // not call applyCase again.
    connect(identity_, &QLineEdit::textEdited, this, &LoginScreen::applyCase);
    connect(identity_, &QLineEdit::returnPressed, password_, [this] { password_->setFocus(Qt::TabFocusReason); });
    // Only the button is disabled while busy and this field stays enabled, so this guard is what
    // stops a second request on Enter.
    connect(password_, &QLineEdit::returnPressed, this, [this] {
        if (!busy_) login();
    });
    connect(button_, &QPushButton::clicked, this, [this] {
        if (!busy_) login();
    });
    setError({});
}

// Employee IDs are upper case, e-mail addresses lower case; the cursor and
// the selection stay where the edit left them.
void LoginScreen::applyCase(const QString& text) {
    // Any "@" switches the whole text to lower case: typing "ab" shows "AB", and adding "@" then
    // turns it into "ab@".
    const QString want = text.contains(u'@') ? text.toLower() : text.toUpper();
    if (want == text) return;
    const int cursor = identity_->cursorPosition();
    const int selStart = identity_->selectionStart();
    const int selLen = int(identity_->selectedText().size());
    identity_->setText(want);
    // Case mapping can change the length (upper-casing "ß" gives "SS"), so positions are clamped
    // to the new length n.
    const int n = int(want.size());
    if (selStart >= 0 && selLen > 0) {
        const int s = qMin(selStart, n);
        const int e = qMin(selStart + selLen, n);
        // A selection made leftwards has its cursor at the start, and a negative length keeps it
        // there. For example, with 2..5 selected and the cursor at 2, setSelection(5, -3) restores
        // both.
        if (cursor <= selStart)
            identity_->setSelection(e, s - e);
        else
            identity_->setSelection(s, e - s);
    } else {
        identity_->setCursorPosition(qMin(cursor, n));
    }
}

void LoginScreen::setError(const QString& error) {
    error_ = error;
    errorText_->setText(error);
    const bool shown = !error.isEmpty();
    errorBox_->setVisible(shown);
    // The box and its gap hide together, so no 16px space is left above the fields when there is
    // no error.
    errorGap_->setVisible(shown);
}

void LoginScreen::setBusy(bool busy) {
    busy_ = busy;
    button_->setEnabled(!busy);
    button_->setText(busy ? QString() : QStringLiteral("Log in"));
    buttonSpinner_->setVisible(busy);
}

void LoginScreen::login() {
    // The identity is trimmed, but the password is sent exactly as typed, since spaces may belong
    // to it.
    const QString identity = identity_->text().trimmed();
    const QString password = password_->text();
    if (identity.isEmpty() || password.isEmpty()) {
        setError(QString::fromUtf8(kEmptyFields));
        return;
    }
    setBusy(true);
    setError({});
    Json body = Json::object();
    body["username"] = ss(identity);
    body["password"] = ss(password);
    apiClient().post(QStringLiteral("/api/auth/login"), body).then(this, [this](const ApiResult& r) {
        // Nothing more is done unless isMounted(this) still holds when the reply arrives.
        if (!isMounted(this)) return;
        if (r.ok && r.data.is_object()) {
            session().setMe(r.data);
            Navigator* nav = navigatorOf(this);
            // Replacing its own route leaves no login screen in the stack under home. When the
            // screen sits in no Route, pushReplacementNamed is used instead.
            if (Route* own = Route::of(this); nav && own)
                nav->replaceNamed(own, QStringLiteral("/"));
            else if (nav)
                nav->pushReplacementNamed(QStringLiteral("/"));
            return;
        }
        // An ok reply that is not a JSON object is reported as unreadable and is never taken as a
        // login.
        setError(r.ok ? errorText(ApiResult::otherError(QStringLiteral("The server's reply could not be read.")))
                      : errorText(r));
        // Busy is cleared only on failure. On success the screen is being replaced.
        setBusy(false);
    });
}

}  // namespace core

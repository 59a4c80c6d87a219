/*
 * Shows a Cancel/OK dialog through the Navigator of a context widget and turns the route's result
 * into a yes/no callback. The buttons close the route with Json false or true. The route's
 * then-handler passes on only boolean results, and only while the context widget still exists.
 */
#include "core/ui/confirm.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/shell/theme.h"
#include "core/ui/text.h"

namespace core {

namespace {

// A flat, primary-coloured text button, used for both answers.
QPushButton* textButton(const QString& label) {
    auto b = new QPushButton(buttonText(label));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setFont(theme::font(14, QFont::Medium));
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; border-radius: 4px; }"
                                    "QPushButton:hover { background: #EFF6FF; }")
                         .arg(theme::hex(theme::kPrimary)));
    return b;
}

}  // namespace

void confirm(QWidget* context, const QString& message, std::function<void(bool)> done) {
    Navigator* nav = navigatorOf(context);
    // Without a navigator nothing is shown and done is never called.
    if (!nav) return;
    auto content = new QWidget;
    content->setMinimumWidth(280);
    content->setMaximumWidth(560);
    auto col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 16, 12);
    col->setSpacing(16);
    auto text = new Text(message);
    text->setWrap(true);
    text->setFont(theme::font(15));
    col->addWidget(text);
    auto row = new QHBoxLayout;
    row->addStretch(1);
    auto cancel = textButton(QStringLiteral("Cancel"));
    auto ok = textButton(QStringLiteral("OK"));
    row->addWidget(cancel);
    row->addWidget(ok);
    col->addLayout(row);
    Route* route = nav->pushDialog(content);
    // content is the connection context, so these handlers go away together with the dialog's
    // content.
    QObject::connect(cancel, &QPushButton::clicked, content, [route] { route->close(Json(false)); });
    QObject::connect(ok, &QPushButton::clicked, content, [route] { route->close(Json(true)); });
    QPointer<QWidget> ctx(context);
    route->then(nav, [ctx, done](const RouteResult& r) {
        // An absent or non-boolean result leaves done uncalled.
        if (!ctx || !r || !r->is_boolean() || !done) return;
        done(r->get<bool>());
    });
}

}  // namespace core

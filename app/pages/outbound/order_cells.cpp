/*
 * Small shared cells for the outbound tables and cards. tickCell and tsCell make a one-off icon or
 * text widget from a JSON value. courierLogo returns the given fallback directly when there is no
 * logo path; otherwise it wraps the fallback in a CourierLogo. CourierLogo shows the fallback
 * until fetchPicture delivers bytes. take() then checks that the bytes are valid SVG and records
 * the SVG's natural size, and render() draws it once into an image at the device pixel ratio.
 * sizeHint and paintEvent work from that image, and the fallback stays when the bytes are
 * unusable.
 */
#include "pages/outbound/order_cells.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "core/shell/page_icon.h"
#include "core/ui/formats.h"
#include "core/ui/text.h"
#include "core/net/net_picture.h"
#include "pages/outbound/outbound_colors.h"

namespace outbound {

QWidget* tickCell(bool done) {
    // The icon is 14 px: blue check when done, red-light cross otherwise. The accessible name
    // carries the same state for screen readers.
    auto icon = new core::PageIcon(done ? QStringLiteral("tabler:check") : QStringLiteral("tabler:x"), 14,
                                   done ? colors::kBlue : colors::kRedLight);
    icon->setAccessibleName(done ? QStringLiteral("done") : QStringLiteral("not done"));
    return icon;
}

// Only a JSON boolean true counts as done, so a string "true" or the number 1 still shows the
// cross.
QWidget* tickCell(const core::Json& done) { return tickCell(done.is_boolean() && done.get<bool>()); }

// Works on the WIB text that core::wib gives. A shown "YYYY-MM-07 14:30" matches the pattern and
// becomes "07/14:30": capture 1 is the day and capture 2 the time.
QString stepTime(const QString& iso) {
    const QString shown = core::wib(iso);
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-(\\d{2}) (\\d{2}:\\d{2})$"));
    const auto m = form.match(shown);
    if (!m.hasMatch()) return shown;  // not an instant: as the server wrote it
    return m.captured(1) + u'/' + m.captured(2);
}

QWidget* tsCell(const core::Json& timestamp) {
    const QString iso = core::text(timestamp);
    // A missing or empty timestamp means the step has not happened, so the red cross stands in for
    // a time.
    if (iso.isEmpty()) return tickCell(false);
    auto t = new core::Text(stepTime(iso));
    t->setFontSpec(12);
    t->setColor(core::theme::kText2);
    t->setAlignment(Qt::AlignCenter);
    return t;
}

QWidget* courierLogo(const core::Json& logo, bool dark, QWidget* fallback, int height) {
    // Anything other than a non-empty string path, including null or a number, falls back to the
    // plain fallback widget with no wrapper.
    const QString path = logo.is_string() ? core::qs(logo.get<std::string>()) : QString();
    if (path.isEmpty()) return fallback;
    return new CourierLogo(path, dark, fallback, height);
}

CourierLogo::CourierLogo(const QString& path, bool dark, QWidget* fallback, int height, QWidget* parent)
    : QWidget(parent), dark_(dark), height_(height), fallback_(fallback) {
    // The fallback is re-parented into this widget's layout, centred, so it shows while the
    // picture loads. Its tooltip is copied so hovering behaves the same before and after.
    setToolTip(fallback ? fallback->toolTip() : QString());
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (fallback) box->addWidget(fallback, 0, Qt::AlignCenter);
    setMinimumHeight(height);
    // The callback runs take() whenever the bytes arrive; nothing is drawn until then.
    core::fetchPicture(path, this, [this](const QByteArray& bytes) { take(bytes); });
}

void CourierLogo::take(const QByteArray& bytes) {
    QSvgRenderer renderer(bytes);
    if (bytes.isEmpty() || !renderer.isValid()) return;  // the fallback stays
    svg_ = bytes;
    // The natural size fixes the aspect ratio for render(). The viewBox is preferred, and
    // defaultSize is used when the SVG declares no viewBox.
    natural_ = renderer.viewBoxF().size();
    if (natural_.isEmpty()) natural_ = renderer.defaultSize();
    if (fallback_) fallback_->hide();
    render();
    // updateGeometry makes the layout ask sizeHint again, which now returns the picture's size
    // instead of the fallback's.
    updateGeometry();
    update();
}

void CourierLogo::render() {
    QSvgRenderer renderer(svg_);
    const qreal dpr = devicePixelRatioF();
    // Width keeps the logo's aspect at the fixed height: a 200×50 viewBox at height 32 gives 128.
    // With a zero natural height it falls back to a square of height_.
    const qreal w = natural_.height() > 0 ? natural_.width() * height_ / natural_.height() : height_;
    // The image has physical pixels: at ratio 2 the 128×32 logo becomes 256×64, then
    // setDevicePixelRatio makes it paint at 128×32 logical.
    QImage img(QSize(qCeil(w * dpr), qCeil(height_ * dpr)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(img.size())));
        if (dark_) {
            // Black wherever the logo paints: its shape, not its colours.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), Qt::black);
        }
    }
    img.setDevicePixelRatio(dpr);
    picture_ = img;
}

QSize CourierLogo::sizeHint() const {
    if (picture_.isNull()) {
        const QSize f = fallback_ ? fallback_->sizeHint() : QSize(0, 0);
        // Before a picture exists, the hint is the fallback's width, and its height but never less
        // than height_, so the row doesn't jump when the logo arrives.
        return {f.width(), qMax(f.height(), height_)};
    }
    return (QSizeF(picture_.size()) / picture_.devicePixelRatio()).toSize();
}

// A zero minimum width lets a narrow card squeeze the logo; paintEvent then scales it down.
QSize CourierLogo::minimumSizeHint() const { return {0, height_}; }

void CourierLogo::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF size = QSizeF(picture_.size()) / picture_.devicePixelRatio();
    // Only shrinks, never enlarges; height follows to keep the aspect ratio, and the image is
    // centred both ways.
    if (size.width() > width()) size.scale(width(), size.height(), Qt::KeepAspectRatio);  // fit a narrow card
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.drawImage(target, picture_);
}

}  // namespace outbound

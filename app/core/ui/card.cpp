/*
 * Draws a white rounded card and the soft shadow that falls outside its rectangle. The shadow is a
 * small blurred tile, built once and stretched as a nine-patch around the card's geometry. A
 * widget cannot paint outside itself, so the card filters its parent's events and paints the
 * shadow onto the parent when the parent gets a Paint event. Moves, resizes, showing and hiding
 * ask the parent to repaint the old and new areas grown by the shadow's reach, and a parent change
 * moves the filter to the new parent.
 */
#include "core/ui/card.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/shell/theme.h"

namespace core {

namespace {

constexpr int kBlur = 5;     // shadow softness
constexpr int kOffsetY = 2;  // the light comes from above

// A blurred rounded square; drawn as a nine-patch around any card size.
const QImage& shadowTile() {
    // The lambda runs once, on first use, and every card shares the result.
    static const QImage tile = [] {
        const int r = theme::kCardRadius;
        // The rounded square is inset 2*kBlur (10) on each side, which leaves a 2r+1 square: two
        // corners plus a one-pixel middle row and column for the nine-patch to stretch.
        const int side = 2 * (r + 2 * kBlur) + 1;
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 255));
            p.drawRoundedRect(QRectF(2 * kBlur, 2 * kBlur, side - 4 * kBlur, side - 4 * kBlur), r,
                              r);
        }
        // Three box blurs approximate a Gaussian; only alpha matters.
        QVector<int> a(side * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) a[y * side + x] = qAlpha(img.pixel(x, y));
        // k is 3, so each pass averages a 7-pixel window; near the border the sum is divided by n,
        // so only in-range pixels count.
        const int k = kBlur / 2 + 1;
        auto pass = [&](bool horizontal) {
            QVector<int> out(a.size());
            for (int i = 0; i < side; ++i)
                for (int j = 0; j < side; ++j) {
                    int sum = 0, n = 0;
                    for (int d = -k; d <= k; ++d) {
                        const int jj = j + d;
                        if (jj < 0 || jj >= side) continue;
                        sum += horizontal ? a[i * side + jj] : a[jj * side + i];
                        ++n;
                    }
                    (horizontal ? out[i * side + j] : out[j * side + i]) = sum / n;
                }
            a = out;
        };
        for (int i = 0; i < 3; ++i) {
            pass(true);
            pass(false);
        }
        const QColor c = theme::kCardShadow;
        QImage res(side, side, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Blurred coverage scales the shadow colour's own alpha, and the pixel is
                // premultiplied to match the image format.
                const int al = a[y * side + x] * c.alpha() / 255;
                res.setPixel(x, y, qPremultiply(qRgba(c.red(), c.green(), c.blue(), al)));
            }
        return res;
    }();
    return tile;
}

// 12 is the 10-pixel blur margin plus the 2-pixel downward offset, the farthest the shadow reaches
// past the card, and it serves as the repaint margin.
int shadowExtent() { return 2 * kBlur + kOffsetY; }

void paintShadow(QPainter& p, const QRect& card) {
    const QImage& t = shadowTile();
    const int m = theme::kCardRadius + 2 * kBlur;  // corner part of the tile
    const QRect r =
        card.adjusted(-2 * kBlur, -2 * kBlur + kOffsetY, 2 * kBlur, 2 * kBlur + kOffsetY);
    const int side = t.width();
    // Because side = 2m + 1, the stretchable middle is one pixel wide.
    const int mid = side - 2 * m;
    // Pieces with no area are skipped, and the edge strips vanish when the card is at most 2r wide
    // or tall. The centre is never drawn because the card covers it.
    auto piece = [&](const QRect& dst, const QRect& src) {
        if (dst.width() > 0 && dst.height() > 0) p.drawImage(dst, t, src);
    };
    const int x0 = r.left(), x1 = r.left() + m, x2 = r.right() + 1 - m;
    const int y0 = r.top(), y1 = r.top() + m, y2 = r.bottom() + 1 - m;
    const int w = x2 - x1, h = y2 - y1;
    piece({x0, y0, m, m}, {0, 0, m, m});
    piece({x2, y0, m, m}, {m + mid, 0, m, m});
    piece({x0, y2, m, m}, {0, m + mid, m, m});
    piece({x2, y2, m, m}, {m + mid, m + mid, m, m});
    piece({x1, y0, w, m}, {m, 0, mid, m});
    piece({x1, y2, w, m}, {m, m + mid, mid, m});
    piece({x0, y1, m, h}, {0, m, m, mid});
    piece({x2, y1, m, h}, {m + mid, m, m, mid});
}

}  // namespace

Card::Card(QWidget* parent) : QWidget(parent) { watchParent(); }

Card::~Card() {
    if (watched_) watched_->removeEventFilter(this);
}

void Card::watchParent() {
    if (watched_ == parentWidget()) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = parentWidget();
    if (watched_) watched_->installEventFilter(this);
}

bool Card::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange) watchParent();
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide) updateShadowArea(geometry());
    return QWidget::event(e);
}

// geometry() is in the parent's coordinates, which this painter uses, and clipping to the event's
// region keeps the shadow within what the parent repaints. Returning false lets the parent handle
// its paint as usual.
bool Card::eventFilter(QObject* watched, QEvent* e) {
    if (watched == watched_ && e->type() == QEvent::Paint && isVisible() && width() > 0 &&
        height() > 0) {
        QPainter p(watched_);
        p.setClipRegion(static_cast<QPaintEvent*>(e)->region());
        paintShadow(p, geometry());
    }
    return false;
}

void Card::updateShadowArea(const QRect& r) {
    if (!watched_) return;
    const int e = shadowExtent();
    watched_->update(r.adjusted(-e, -e, e, e));
}

// Repainting both the old and the new rectangle erases the shadow left at the old spot.
void Card::moveEvent(QMoveEvent* e) {
    updateShadowArea(QRect(e->oldPos(), size()));
    updateShadowArea(geometry());
}

void Card::resizeEvent(QResizeEvent* e) {
    updateShadowArea(QRect(pos(), e->oldSize()));
    updateShadowArea(geometry());
}

void Card::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::kWhite);
    p.drawRoundedRect(QRectF(rect()), theme::kCardRadius, theme::kCardRadius);
}

QPainterPath Card::outlineIn(const QWidget* w) const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), theme::kCardRadius, theme::kCardRadius);
    // Shifts the path by w's offset inside the card; for example, a child at (16, 16) gets the
    // outline moved by (-16, -16).
    if (w && w != this) path.translate(-QPointF(w->mapTo(this, QPoint(0, 0))));
    return path;
}

const Card* Card::around(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto c = qobject_cast<const Card*>(p)) return c;
    return nullptr;
}

QWidget* siteCard(QWidget* child, const QMargins& padding) {
    // The card has no parent, so the caller places it; a null child leaves an empty padded card.
    auto card = new Card;
    auto lay = new QVBoxLayout(card);
    lay->setContentsMargins(padding);
    lay->setSpacing(0);
    if (child) lay->addWidget(child);
    return card;
}

QWidget* siteCard(QWidget* child, int padding) {
    return siteCard(child, QMargins(padding, padding, padding, padding));
}

}  // namespace core

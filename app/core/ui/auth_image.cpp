/*
 * Fetches server pictures through the API client and keeps their raw bytes in a process-wide
 * least-recently-used cache keyed by address. It shows them as rounded square thumbnails. On first
 * show a view checks the cache; otherwise, if the API is ready, it joins or starts the one running
 * request for its address. The reply is stored in the cache and handed to each waiting view, which
 * decodes its own copy. Clearing bumps a generation counter so replies for an earlier login are
 * dropped, and a left-button tap opens the address.
 */
#include "core/ui/auth_image.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <list>

#include "core/net/api.h"
#include "core/net/open_site.h"
#include "core/shell/theme.h"

namespace core {

namespace {

// Address exactly as the page passed it -> bytes, least recently used last.
class PictureCache {
  public:
    // A hit moves the address to the front of the recency list in constant time through the stored
    // iterator; the returned pointer is only good until the next put, drop or clear.
    const QByteArray* find(const QString& url) {
        auto it = entries_.find(url);
        if (it == entries_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->pos);
        return &it->bytes;
    }

    // Any older copy is removed first so total_ counts each address once; e.g. with the 32 MiB
    // limit a 40 MiB picture is not stored, and its older copy is gone too.
    void put(const QString& url, const QByteArray& bytes) {
        drop(url);
        if (bytes.size() > limit_) return;  // would push out everything else
        order_.push_front(url);
        entries_.insert(url, Entry{bytes, order_.begin()});
        total_ += bytes.size();
        trim();
    }

    void setLimit(qint64 bytes) {
        limit_ = bytes;
        trim();
    }

    // Forgets running requests as well and bumps the generation, so replies still on their way
    // neither store bytes nor touch the new login's inflight_ entries.
    void clear() {
        entries_.clear();
        order_.clear();
        total_ = 0;
        inflight_.clear();
        ++generation_;
    }

    // One request per address while it runs.
    ApiCall request(const QString& url) {
        // A second view asking for the same address while it runs gets the same call.
        if (auto it = inflight_.find(url); it != inflight_.end()) return *it;
        RequestOptions opt;
        opt.bytes = true;
        ApiCall call = apiClient().get(url, {}, opt);
        inflight_.insert(url, call);
        const quint64 gen = generation_;
        // Bound to the client, so the bytes are kept even when every view has gone.
        call.then(&apiClient(), [this, url, gen](const ApiResult& r) {
            if (gen != generation_) return;  // fetched for a login that has ended
            // Removed whatever the outcome, so after a failure the next view's fetch starts a
            // fresh request.
            inflight_.remove(url);
            if (r.ok) put(url, r.body);
        });
        return call;
    }

  private:
    // pos points into order_, letting find and drop move or erase the address without searching
    // the list.
    struct Entry {
        QByteArray bytes;
        std::list<QString>::iterator pos;
    };

    void drop(const QString& url) {
        auto it = entries_.find(url);
        if (it == entries_.end()) return;
        total_ -= it->bytes.size();
        order_.erase(it->pos);
        entries_.erase(it);
    }

    // Evicts from the back, the least recently used, until the total fits; setLimit(0) empties the
    // cache.
    void trim() {
        while (total_ > limit_ && !order_.empty()) drop(order_.back());
    }

    QHash<QString, Entry> entries_;
    std::list<QString> order_;
    qint64 total_ = 0;
    qint64 limit_ = kAuthImageCacheBytes;
    QHash<QString, ApiCall> inflight_;
    quint64 generation_ = 0;
};

// Function-local static: created on first use and shared by every view.
PictureCache& cache() {
    static PictureCache c;
    return c;
}

}  // namespace

void clearAuthImageCache() { cache().clear(); }
void setAuthImageCacheLimit(qint64 bytes) { cache().setLimit(bytes); }

// Asking the reader for a scaled size lets it decode small directly; e.g. a 4000×3000 picture at
// width 96 is read as 96×72. The later scaledToWidth covers a reader that knew no size or ignored
// the request. A width of 0 or less means no limit.
QImage decodeThumbnail(const QByteArray& bytes, int width) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && full.width() > width && width > 0)
        reader.setScaledSize(
            QSize(width, qMax(1, int(std::lround(double(full.height()) * width / full.width())))));
    QImage img = reader.read();
    // Bytes that are not a picture give a null image, which paintEvent takes as nothing to draw.
    if (img.isNull()) return {};
    if (img.width() > width && width > 0) img = img.scaledToWidth(width, Qt::SmoothTransformation);
    return img;
}

AuthImage::AuthImage(const QString& url, int size, QWidget* parent)
    : QWidget(parent), url_(url), size_(size) {
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
}

// started_ limits fetching to the first show; hiding and showing the same widget again does not
// refetch.
void AuthImage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!started_) {
        started_ = true;
        fetch();
    }
}

void AuthImage::fetch() {
    if (const QByteArray* bytes = cache().find(url_)) {
        take(*bytes);
        return;
    }
    // With the API not ready the square stays empty, and since started_ is already set this view
    // does not try again.
    if (!apiReady()) return;
    // A failed fetch leaves the square empty; a view shown later asks again.
    cache().request(url_).then(this, [this](const ApiResult& r) {
        if (r.ok) take(r.body);
    });
}

void AuthImage::take(const QByteArray& bytes) {
    loaded_ = true;
    // Decoded at twice the edge, e.g. at most 96 px wide for a 48 px square.
    picture_ = decodeThumbnail(bytes, int(std::lround(size_ * 2.0)));
    update();
}

void AuthImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on pixel centres.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outer, 4, 4);
    p.fillPath(shape, theme::kHeaderBand);
    if (!picture_.isNull()) {
        p.save();
        p.setClipPath(shape);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture sits 1 px inside the outline, centred; e.g. a 96×72 image in a 48 px square
        // (46 px inner) is scaled by 46/96 to about 46×34.5.
        const QRectF inner = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Scaled down to fit, never enlarged.
        const qreal scale =
            qMin(1.0, qMin(inner.width() / picture_.width(), inner.height() / picture_.height()));
        const QSizeF shown(picture_.width() * scale, picture_.height() * scale);
        const QRectF target(inner.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
        p.drawImage(target, picture_);
        p.restore();
    }
    // The outline is drawn last so it covers the edge of the picture.
    p.setPen(QPen(theme::kLine, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void AuthImage::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

// A tap needs a left press and a left release inside the widget; releasing outside cancels it.
// Both events are accepted so they do not reach the parent.
void AuthImage::mouseReleaseEvent(QMouseEvent* e) {
    const bool tap =
        pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (tap) openSite(url_);
}

}  // namespace core

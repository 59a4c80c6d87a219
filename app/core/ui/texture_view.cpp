#include "core/ui/texture_view.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <atomic>
#include <mutex>

#include "core/platform/platform.h"
#include "engine/engine.h"

namespace core {

// Shared with the frame listener, which runs on the host's decoding threads:
// it may outlive the view, and only posts while the view is alive.
struct TextureView::Link {
    std::mutex mutex;
    TextureView* view = nullptr;
    std::atomic<bool> pending{false};  // one repaint queued is enough
};

namespace {

engine::TextureRegistry* hostTextures() {
    engine::Engine* e = platform::hostEngine();
    return e ? &e->textures() : nullptr;
}

}  // namespace

TextureView::TextureView(QWidget* parent) : TextureView(hostTextures(), parent) {}

TextureView::TextureView(engine::TextureRegistry* textures, QWidget* parent)
    : QWidget(parent), textures_(textures), link_(std::make_shared<Link>()) {
    link_->view = this;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TextureView::~TextureView() {
    {
        std::lock_guard lock(link_->mutex);
        link_->view = nullptr;
    }
    stopListening();
}

void TextureView::setTextureId(std::int64_t id) {
    if (id == id_) return;
    stopListening();
    id_ = id;
    listen();
    update();
}

void TextureView::listen() {
    if (!textures_ || id_ < 0) return;
    std::weak_ptr<Link> weak = link_;
    textures_->setFrameListener(id_, [weak] {
        auto link = weak.lock();
        if (!link) return;
        std::lock_guard lock(link->mutex);
        if (!link->view || link->pending.exchange(true)) return;
        QMetaObject::invokeMethod(
            link->view,
            [link] {
                link->pending = false;
                std::lock_guard lock(link->mutex);
                if (link->view) link->view->update();
            },
            Qt::QueuedConnection);
    });
}

void TextureView::stopListening() {
    if (textures_ && id_ >= 0) textures_->setFrameListener(id_, {});
}

void TextureView::paintEvent(QPaintEvent*) {
    if (!textures_ || id_ < 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn while the registry holds the picture, so it cannot change underneath.
    textures_->withPixels(id_, std::size_t(width()), std::size_t(height()), [&](const engine::PixelBuffer& b) {
        const QImage image(b.rgba, int(b.width), int(b.height), int(b.width) * 4, QImage::Format_RGBA8888);
        painter.drawImage(rect(), image);
    });
}

}  // namespace core

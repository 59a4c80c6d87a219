#pragma once
// Shows a host texture by its id: the newest picture the host has for it,
// stretched over the view, redrawn whenever the host marks a new frame.
#include <QWidget>
#include <cstdint>
#include <memory>

namespace engine { class TextureRegistry; }

namespace core {

class TextureView : public QWidget {
    Q_OBJECT
public:
    // Shows textures of the host's engine (nothing when there is no host).
    explicit TextureView(QWidget* parent = nullptr);
    // Shows textures of `textures`, which must outlive the view.
    explicit TextureView(engine::TextureRegistry* textures, QWidget* parent = nullptr);
    ~TextureView() override;

    // -1: no texture.
    void setTextureId(std::int64_t id);
    std::int64_t textureId() const { return id_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Link;

    void listen();
    void stopListening();

    engine::TextureRegistry* textures_;
    std::int64_t id_ = -1;
    std::shared_ptr<Link> link_;
};

}  // namespace core

#pragma once
#include "core/shell/layer.h"

class QFrame;

namespace core {

// The outermost layer: while the server is down, a strip across the top of
// the window says so; the rest of the window stays usable.
class ServerDownBanner : public Layer {
    Q_OBJECT
public:
    static constexpr const char* kText = "The server is down for a moment (database unreachable). Retrying…";
    explicit ServerDownBanner(QWidget* child, QWidget* parent = nullptr);
    QFrame* strip() const { return strip_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void follow();
    QFrame* strip_;
};

}  // namespace core

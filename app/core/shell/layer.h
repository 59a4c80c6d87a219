#pragma once
// A layer of the root view: it shows its child across its whole area and may
// draw above it. Layers nest, outermost first.
#include <QWidget>

namespace core {

class Layer : public QWidget {
    Q_OBJECT
public:
    explicit Layer(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }

private:
    QWidget* child_;
};

}  // namespace core

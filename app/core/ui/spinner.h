/*
 * Declares a square widget whose size hint is its diameter both ways, painted with a stroke width
 * and colour and keeping an angle and a timer across show and hide.
 */
#pragma once
// A circular progress indicator: a turning arc.
#include <QColor>
#include <QWidget>

class QTimer;

namespace core {

class Spinner : public QWidget {
    Q_OBJECT
public:
    Spinner(int diameter, qreal stroke, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int diameter_;
    qreal stroke_;
    QColor color_;
    int angle_ = 0;
    QTimer* timer_;
};

}  // namespace core

#pragma once
// One line of text at a given size, scaled down (never up) to fit the width
// it gets, the way a stat card's value shrinks in a narrow card.
#include <QColor>
#include <QFont>
#include <QWidget>

#include "core/ui/text.h"

namespace core {

class FitText : public QWidget, public FindableText {
    Q_OBJECT
  public:
    FitText(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return text_; }
    const QFont& font() const { return font_; }
    void setPixelSize(int px);
    // The scale the text is drawn at in the current width (1 when it fits).
    qreal scale() const { return scaleFor(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QWidget* findWidget() override { return this; }
    QStringList findBlocks() const override { return {text_}; }
    QList<QRectF> findRects(int block, int start, int length) const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    qreal scaleFor(int width) const;
    QString text_;
    QFont font_;
    QColor color_;
};

}  // namespace core

#pragma once
// Cards laid out by a width rule: each child gets the width the rule gives for
// the space available, and the row wraps with fixed gaps across and down.
#include <QList>
#include <QWidget>
#include <functional>

namespace core {

class WidthRow : public QWidget {
public:
    // Widths of the children for an area `width` wide (and the window's width).
    using Rule = std::function<QList<double>(double width, double windowWidth)>;
    WidthRow(QList<QWidget*> children, Rule rule, int gap);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(w, false); }
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    int place(int width, bool apply) const;
    QList<QWidget*> children_;
    Rule rule_;
    int gap_;
};

}  // namespace core

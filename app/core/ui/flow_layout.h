#pragma once
// A row of widgets that wraps onto new lines, with gaps across and down.
// Items keep their own width (never wider than the line) unless an item width
// rule gives them one; height follows their height-for-width.
#include <QLayout>
#include <QList>
#include <functional>

namespace core {

class FlowLayout : public QLayout {
  public:
    // How the items of one line share the free width.
    enum class Spread { Start, End, Between };
    // The width of item `index` when the layout is `width` wide.
    using ItemWidth = std::function<int(int index, int width)>;

    explicit FlowLayout(QWidget* parent = nullptr, int across = 0, int down = 0);
    ~FlowLayout() override;

    void setSpread(Spread s) {
        spread_ = s;
        invalidate();
    }
    // Centre items of unequal height on their line (else top-aligned).
    void setCentreLines(bool on) {
        centre_ = on;
        invalidate();
    }
    void setItemWidth(ItemWidth rule) {
        itemWidth_ = std::move(rule);
        invalidate();
    }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items_.size()); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    int place(const QRect& rect, bool apply) const;
    int widthOf(int index, QLayoutItem* item, int lineWidth) const;

    QList<QLayoutItem*> items_;
    int across_, down_;
    Spread spread_ = Spread::Start;
    bool centre_ = false;
    ItemWidth itemWidth_;
};

}  // namespace core

#pragma once
// The white card of the pages: no outer margin, rounded corners and a soft
// shadow. The shadow lies outside the card's own rectangle, so the card paints
// it on its parent just before the parent paints.
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace core {

class Card : public QWidget {
    Q_OBJECT
  public:
    explicit Card(QWidget* parent = nullptr);
    ~Card() override;

    // The card's outline in the coordinates of `w` (a descendant), for
    // children that fill up to the rounded corners.
    QPainterPath outlineIn(const QWidget* w) const;
    // The nearest card around `w`, or nothing.
    static const Card* around(const QWidget* w);

  protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void watchParent();
    void updateShadowArea(const QRect& r);
    QPointer<QWidget> watched_;
};

// `siteCard`: the child inside a card, `padding` on every side.
QWidget* siteCard(QWidget* child, int padding = 16);
QWidget* siteCard(QWidget* child, const QMargins& padding);

}  // namespace core

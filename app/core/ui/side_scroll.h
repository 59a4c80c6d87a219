#pragma once
// A sideways-scrolling area for wide content: the content is as wide as the
// area or its least width, whichever is larger; the area is as high as the
// content. Vertical wheel turns pass on to the page's scroll area.
#include <QScrollArea>

namespace core {

class SideScroll : public QScrollArea {
    Q_OBJECT
  public:
    explicit SideScroll(QWidget* content, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void wheelEvent(QWheelEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    int contentMinWidth() const;
};

}  // namespace core

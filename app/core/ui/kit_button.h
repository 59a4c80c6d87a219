#pragma once
// The painted control behind the kit's buttons, pills and chips: a shape with
// an optional icon or dot and one line of text. A tap calls the callback; with
// no callback the control is inert and drawn in its inert look. Its text is
// findable like any Text.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QMargins>

class QPainter;
#include <optional>

#include "core/ui/action.h"
#include "core/ui/text.h"

namespace core {

class KitButton : public QAbstractButton, public FindableText {
    Q_OBJECT
  public:
    struct Look {
        QFont font{};
        QColor fg{};
        QColor bg = Qt::transparent;
        QColor border = Qt::transparent;  // 1 pixel when not transparent
        qreal radius = 0;
        bool stadium = false;  // fully rounded ends
        QMargins padding{};    // inside the shape
        QMargins outer{};      // free space around the shape, part of the control
        int minHeight = 0;     // of the shape
        int minWidth = 0;
        QString icon{};  // outline icon name, drawn in fg before the text
        int iconSize = 0;
        int gap = 8;  // between icon and text
        int dot = 0;  // diameter of a filled dot in fg before the text
        int dotGap = 4;
        // The inert look: whole-control opacity and colour replacements.
        qreal inertOpacity = 1;
        std::optional<QColor> inertFg{}, inertBg{}, inertBorder{};
        QColor hover{0, 0, 0, 10};
        QColor press{0, 0, 0, 28};
    };

    KitButton(const QString& text, const Look& look, Action onTap, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    bool inert() const { return !onTap_; }
    // The shape (without the outer space) in widget coordinates.
    QRect shapeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The drawing, shared with containers that draw buttons themselves.
    static QSize measure(const QString& text, const Look& look);
    // Where the text lies when the control fills `area` (outer space included).
    static QRectF textRectIn(const QRect& area, const QString& text, const Look& look);
    static void paint(QPainter& p, const QRect& area, const QString& text, const Look& look,
                      bool inert, bool hovered, bool down, bool focused, qreal dpr);

    QWidget* findWidget() override { return this; }
    QStringList findBlocks() const override;
    QList<QRectF> findRects(int block, int start, int length) const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    Look look_;
    Action onTap_;
    bool hovered_ = false;
};

// A button that its container draws (a table cell) instead of a widget of its
// own: thousands of rows of them stay cheap.
struct ButtonSpec {
    QString text{};
    KitButton::Look look{};
    Action onTap{};
    QString tip{};  // tooltip and accessible name
};

}  // namespace core

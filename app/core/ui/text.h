#pragma once
// The one text component of the pages. Text from the server is always plain
// (never guessed as rich text), and find-in-page reads every piece of text on
// screen through FindableText: Text implements it, and custom-painted widgets
// (charts, tables that paint their cells) implement it too.
#include <QLabel>
#include <QList>
#include <QRectF>

#include "core/shell/theme.h"

namespace core {

class FindableText {
public:
    virtual ~FindableText() = default;
    // The widget that shows the text (for visibility, mapping and scrolling).
    virtual QWidget* findWidget() = 0;
    // The text as shown, one string per block; block i's ranges index into it.
    virtual QStringList findBlocks() const = 0;
    // Rectangles in findWidget() coordinates covering characters [start, start+length) of block.
    virtual QList<QRectF> findRects(int block, int start, int length) const = 0;
};

class Text : public QLabel, public FindableText {
    Q_OBJECT
public:
    explicit Text(const QString& text = {}, QWidget* parent = nullptr);
    Text(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    Text* setColor(const QColor& c);
    Text* setFontSpec(int pixelSize, QFont::Weight weight = QFont::Normal);
    Text* setMono(int pixelSize = 13, QFont::Weight weight = QFont::Normal);
    Text* setWrap(bool wrap);
    // One line, cut with "…" when it does not fit.
    Text* setElide(bool elide);

    QWidget* findWidget() override { return this; }
    QStringList findBlocks() const override { return {shown()}; }
    QList<QRectF> findRects(int block, int start, int length) const override;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QString shown() const;
    bool elide_ = false;
    QColor color_;
};

// Where characters [start, start + length) of `text` lie when it is laid out
// in `area` with `font` and `align` (wrapping at the area's width when `wrap`),
// the way a label lays out its text: one rectangle per line touched.
QList<QRectF> textRects(const QString& text, const QFont& font, const QRectF& area, Qt::Alignment align,
                        bool wrap, int start, int length);

// Qt reads "&" in a button's text as a shortcut marker and drops it from the
// label; this doubles every "&" so the label shows as given.
inline QString buttonText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace core

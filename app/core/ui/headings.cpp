/*
 * Builds the page headings. h2 nests the heading and an optional info tip in a row, then that row
 * and an optional note in a column. It puts the result and an optional trailing widget in a
 * FlowLayout that pushes them to both ends and centres each line, so the trailing part drops below
 * when the width runs out. WideText lets the heading and note claim their full one-line width
 * before they wrap.
 */
#include "core/ui/headings.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/shell/page_icon.h"
#include "core/ui/flow_layout.h"
#include "core/ui/text.h"

namespace core {

namespace {

// Wrapping text that asks for its whole one-line width, so that a line of
// parts gives it all the room it may have before it wraps.
class WideText : public Text {
  public:
    using Text::Text;
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        // The hint is the whole text's one-line width plus the side margins, and the height is
        // taken for that width, so a line of parts is asked for enough room to show the text
        // unwrapped.
        const int w = fontMetrics().horizontalAdvance(text()) + 1 + m.left() + m.right();
        return {w, heightForWidth(w)};
    }
};

}  // namespace

QWidget* h2(const QString& text, const H2Args& args) {
    auto heading = new WideText(text);
    heading->setFontSpec(18, QFont::Bold)->setColor(theme::kText)->setWrap(true);

    QWidget* titleRow = heading;
    if (!args.info.isEmpty()) {
        titleRow = new QWidget;
        auto row = new QHBoxLayout(titleRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(heading);
        // The tip is centred vertically beside the heading, and the stretch after it keeps both
        // packed to the left.
        row->addWidget(infoTip(args.info), 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
    QWidget* left = titleRow;
    if (!args.note.isEmpty()) {
        left = new QWidget;
        auto col = new QVBoxLayout(left);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(titleRow);
        auto note = new WideText(args.note);
        note->setFontSpec(12)->setColor(theme::kSecondary)->setWrap(true);
        col->addWidget(note);
    }

    auto box = new QWidget;
    auto flow = new FlowLayout(box, 12, 8);
    flow->setSpread(FlowLayout::Spread::Between);
    flow->setCentreLines(true);
    flow->setContentsMargins(0, 0, 0, 12);
    flow->addWidget(left);
    if (args.trailing) flow->addWidget(args.trailing);
    return box;
}

QWidget* pageNote(const QString& text) {
    auto box = new QWidget;
    auto col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 20);
    auto note = new Text(text);
    note->setFontSpec(12)->setColor(theme::kSecondary)->setWrap(true);
    col->addWidget(note);
    return box;
}

Text* caps(const QString& text, std::optional<Qt::Alignment> align, const QColor& color) {
    QFont f = theme::font(10);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
    auto t = new Text(text.toUpper(), f, color);
    // AlignVCenter is added to any chosen horizontal alignment so the text is also centred
    // vertically; with no alignment the Text keeps its default.
    if (align) t->setAlignment(*align | Qt::AlignVCenter);
    return t;
}

}  // namespace core

/*
 * Draws a table of text lines, pills, buttons and child widgets, painting most cells itself. The
 * constructor flattens every cell into cells_, indexed grid row × columns + column, with grid row
 * 0 for the header; every text line goes into lines_ with a shared font slot. laid() turns a width
 * into column edges and row tops and keeps the last few results. Painting, hit tests, widget
 * placement and find rectangles all read those edges through contentRect. Line advances and
 * wrapped layouts are cached lazily, and child widgets stay hidden until their row nears the
 * painted area.
 */
#include "core/ui/table_grid.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "core/shell/theme.h"
#include "core/ui/card.h"

namespace core {

namespace {

// Pills inside cells: 12-pixel medium text, 8 across and 2 down, a 6-pixel dot and a 4 gap.
constexpr int kPillPadX = 8, kPillPadY = 2, kPillDot = 6, kPillDotGap = 4;
// Widget cells are shown when their row comes within this distance of what is drawn.
constexpr int kRevealMargin = 1200;
// At most this many layouts, one per width, are kept; a fourth width evicts the least recently
// used.
constexpr std::size_t kLaidKept = 3;

// A mono style switches to the theme's mono font at the style's size, or at the base pixel size
// when size is 0. Otherwise the base font is copied, only a positive size replaces its size, and
// the weight is always applied.
QFont styled(const QFont& base, const CellStyle& s) {
    QFont f = s.mono ? theme::mono(s.size > 0 ? s.size : base.pixelSize(), s.weight) : base;
    if (!s.mono) {
        if (s.size > 0) f.setPixelSize(s.size);
        f.setWeight(s.weight);
    }
    return f;
}

// Left x of something w wide inside box: right alignment wins over horizontal centring, and
// anything else sits at the left edge. Example: a box from 10 to 110 with w 40, centred, gives 40.
qreal alignedX(Qt::Alignment align, const QRectF& box, qreal w) {
    if (align & Qt::AlignRight) return box.right() - w;
    if (align & Qt::AlignHCenter) return box.left() + (box.width() - w) / 2;
    return box.left();
}

}  // namespace

// Rows are taken by value because widget cells are reparented into this table and widgets in cells
// past the last column are deleted. Grid row 0 is the header even when none is shown, so data row
// r always sits at grid row r + 1.
TableGrid::TableGrid(const QList<Column>& cols, QList<Row> rows,
                     const QList<std::optional<QColor>>& rowColors, const Style& style,
                     QWidget* parent)
    : QWidget(parent), cols_(cols), rows_(int(rows.size())), style_(style) {
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height for width lets layouts ask laid() for the height the wrapped text needs at a given
    // width.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);

    const int n = int(cols_.size());
    const int headerFont = fontSlot(style_.headerFont, style_.headerLineHeight);
    const int dataFont = fontSlot(style_.dataFont);
    cells_.resize((rows_ + 1) * n);
    lines_.reserve(rows_ * n + n);

    // Each header label becomes one line in the header font with its fixed line height; an empty
    // label leaves the cell without lines. Tappable columns are only noticed here, so without a
    // header hasTaps_ stays false.
    if (style_.header) {
        for (int c = 0; c < n; ++c) {
            CellData& cd = cells_[c];
            cd.firstLine = int(lines_.size());
            if (!cols_[c].label.isEmpty()) {
                lines_.append({cols_[c].label, headerFont, style_.headerColor, c});
                cd.lineCount = 1;
            }
            if (cols_[c].onTap) hasTaps_ = true;
        }
    }
    // Fonts of styled lines, looked up by what differs from the data font.
    QHash<quint64, int> styledSlots;
    // Plain data lines share the data font slot. Other styles are keyed by size in the high 32
    // bits, weight shifted left by one and mono in bit 0, so each distinct style builds its font
    // once. Example: size 14, weight 700, mono gives 14 << 32 | 1401.
    auto slotFor = [&](const CellStyle& s) {
        if (s.size == 0 && s.weight == QFont::Normal && !s.mono) return dataFont;
        const quint64 key = quint64(s.size) << 32 | quint64(s.weight) << 1 | quint64(s.mono);
        auto it = styledSlots.constFind(key);
        if (it != styledSlots.constEnd()) return *it;
        const int slot = fontSlot(styled(style_.dataFont, s));
        styledSlots.insert(key, slot);
        return slot;
    };
    for (int r = 0; r < rows_; ++r) {
        Row& row = rows[r];
        for (int c = 0; c < row.size(); ++c) {
            Cell& cell = row[c];
            if (c >= n) {
                // Cells beyond the last column are not shown.
                delete cell.widget;
                continue;
            }
            // The index skips the n header cells: with 4 columns, data row 2, column 1 is (2 + 1)
            // × 4 + 1 = 13.
            const int index = (r + 1) * n + c;
            CellData& cd = cells_[index];
            cd.pad = cell.pad;
            cd.firstLine = int(lines_.size());
            // setParent hands the widget to this table; the cell adds no lines.
            if (cell.widget) {
                cd.widget = cell.widget;
                cell.widget->setParent(this);
                // Shown when its row comes near the screen: thousands of rows stay cheap.
                cell.widget->hide();
                continue;
            }
            // Button cells record their index into controls_ and each button's measured size. Only
            // buttons with text become findable blocks, remembered as a cell index and a button
            // index.
            if (!cell.controls.isEmpty()) {
                cd.controls = int(controls_.size());
                QVector<QSize> sizes;
                for (int i = 0; i < cell.controls.size(); ++i) {
                    sizes << KitButton::measure(cell.controls[i].text, cell.controls[i].look);
                    if (!cell.controls[i].text.isEmpty()) controlBlocks_.append({index, i});
                }
                controls_.append(cell.controls);
                controlSizes_.append(sizes);
                continue;
            }
            // A pill shows only its first line, in a 12-pixel medium font slot created on first
            // use and coloured with the pill's foreground.
            if (cell.pill && !cell.lines.isEmpty()) {
                if (pillFont_ < 0) pillFont_ = fontSlot(theme::font(12, QFont::Medium));
                cd.pill = int(pills_.size());
                pills_.append(*cell.pill);
                lines_.append({cell.lines.first().text, pillFont_, cell.pill->fg, index});
                cd.lineCount = 1;
                continue;
            }
            // Each line gets its own font slot and colour, falling back to the table's data
            // colour.
            for (const Cell::Line& l : std::as_const(cell.lines))
                lines_.append(
                    {l.text, slotFor(l.style), l.style.color.value_or(style_.dataColor), index});
            cd.lineCount = int(cell.lines.size());
        }
    }
    // Missing or empty row colours become transparent, which rowColor() and painting treat as no
    // fill.
    rowColors_.resize(rows_);
    for (int r = 0; r < rows_; ++r)
        rowColors_[r] =
            r < rowColors.size() && rowColors[r] ? *rowColors[r] : QColor(Qt::transparent);

    // Intrinsic widths measure every shown cell, rounded up: the widget hint, summed button
    // widths, pill size or widest line, plus insets and padding. The header row counts only when
    // it is shown.
    if (style_.widths == Widths::Intrinsic) {
        QVector<int> widest(n, 0);
        for (int gr = style_.header ? 0 : 1; gr <= rows_; ++gr)
            for (int c = 0; c < n; ++c) {
                const CellData& cd = cells_[gr * n + c];
                qreal w = 0;
                if (cd.widget) w = cd.widget->sizeHint().width();
                if (cd.controls >= 0) w = controlsSize(cd.controls).width();
                if (cd.pill >= 0)
                    w = pillSize(cd.firstLine).width();
                else
                    for (int i = 0; i < cd.lineCount; ++i) w = qMax(w, advance(cd.firstLine + i));
                const QMargins m = insets(gr, c);
                widest[c] = qMax(widest[c], int(std::ceil(w)) + m.left() + m.right() +
                                                cd.pad.left() + cd.pad.right());
            }
        // The table's minimum width below is at least this sum of column maxima.
        for (int w : std::as_const(widest)) intrinsicWidth_ += w;
        // Kept as each column's width before the leftover is shared.
        for (int c = 0; c < n; ++c) cols_[c].px = widest[c];
    }
    setMinimumWidth(qMax(style_.minWidth, intrinsicWidth_));
    // Tracking is only needed to update the cursor and hovered button when something is clickable.
    if (hasTaps_ || !controls_.isEmpty()) setMouseTracking(true);
}

TableGrid::~TableGrid() = default;

// Returns an index into fonts_, reusing a slot with an equal font and, when lineHeight is
// positive, the same line height. A non-positive lineHeight matches any slot with that font; a new
// slot then takes the font's own height.
int TableGrid::fontSlot(const QFont& f, qreal lineHeight) {
    for (int i = 0; i < int(fonts_.size()); ++i)
        if (fonts_[i].font == f &&
            (lineHeight <= 0 || qFuzzyCompare(fonts_[i].lineHeight, lineHeight)))
            return i;
    QFontMetricsF fm(f);
    Font slot{f, fm, lineHeight > 0 ? lineHeight : fm.height(), {}};
    // Tables come and go with every fetch; the character widths of a font stay.
    static QHash<QString, std::array<float, 128>> asciiByFont;
    const QString key = f.toString();
    auto it = asciiByFont.constFind(key);
    if (it == asciiByFont.constEnd()) {
        // Only characters 32 to 127 are measured; control characters keep width 0.
        std::array<float, 128> a{};
        for (int ch = 32; ch < 128; ++ch) a[ch] = float(fm.horizontalAdvance(QString(QChar(ch))));
        it = asciiByFont.insert(key, a);
    }
    slot.ascii = *it;
    fonts_.push_back(slot);
    return int(fonts_.size()) - 1;
}

// Shaped width of a line, computed once and stored in the line's mutable advance; a negative value
// means it has not been measured.
qreal TableGrid::advance(int line) const {
    const LineData& l = lines_[line];
    if (l.advance < 0) l.advance = fonts_[l.font].metrics.horizontalAdvance(l.text);
    return l.advance;
}

// Tells whether a line fits in width without wrapping. An ASCII line whose summed character widths
// stay within width - 2 fits without shaping. A non-ASCII character, or a sum passing that limit,
// falls back to the exact shaped advance. Example: width 50 and summed widths of 49 pass the limit
// 48, so the shaped width decides and fits if it is at most 50.
bool TableGrid::fits(int line, qreal width) const {
    const LineData& l = lines_[line];
    if (l.advance >= 0) return l.advance <= width;
    // Most cells are short ASCII text: the sum of the characters' own
    // advances settles them without shaping the text.
    const Font& f = fonts_[l.font];
    const qreal limit = width - 2;  // room for kerning and rounding
    qreal sum = 0;
    for (QChar ch : l.text) {
        const ushort u = ch.unicode();
        if (u >= 128) return advance(line) <= width;
        sum += f.ascii[u];
        if (sum > limit) return advance(line) <= width;
    }
    return true;
}

// Header and data rows have their own insets; firstLeft, when not negative, replaces the left
// inset of column 0 in both.
QMargins TableGrid::insets(int gridRow, int col) const {
    QMargins m = gridRow == 0 ? style_.headerInsets : style_.dataInsets;
    if (col == 0 && style_.firstLeft >= 0) m.setLeft(style_.firstLeft);
    return m;
}

// The height is the line height plus 2 pixels above and below. The width adds 8 on each side and
// 10 for a dot, and is never less than the height, so a short label makes a circle. Example: line
// height 16 and a 3-pixel text give 19 wide, raised to 20 × 20.
QSizeF TableGrid::pillSize(int line) const {
    const Font& f = fonts_[lines_[line].font];
    const CellData& cd = cells_[lines_[line].cell];
    const bool dot = cd.pill >= 0 && pills_[cd.pill].dot;
    const qreal h = f.lineHeight + 2 * kPillPadY;
    const qreal w = advance(line) + 2 * kPillPadX + (dot ? kPillDot + kPillDotGap : 0);
    return {qMax(w, h), h};
}

// Buttons of a group sit side by side: their widths add up and the tallest sets the height.
QSize TableGrid::controlsSize(int group) const {
    QSize s(0, 0);
    for (const QSize& one : controlSizes_[group])
        s = QSize(s.width() + one.width(), qMax(s.height(), one.height()));
    return s;
}

// Gives the rectangles of a cell's buttons in layout l, starting at the aligned x of the whole
// group, each centred vertically against the tallest. Under RightOrLeft placement, centred columns
// put their buttons at the left. Cells without buttons give an empty list.
QList<QRect> TableGrid::controlRects(const Laid& l, int gr, int col) const {
    const CellData& cd = cells_[gr * cols_.size() + col];
    if (cd.controls < 0) return {};
    const QRectF box = contentRect(l, gr, col);
    const QSize all = controlsSize(cd.controls);
    Qt::Alignment a = cols_[col].align;
    if (style_.placement == Placement::RightOrLeft)
        a = (a & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
    int x = int(std::lround(alignedX(a, box, all.width())));
    const int y = int(std::lround(box.top()));
    QList<QRect> out;
    for (const QSize& one : controlSizes_[cd.controls]) {
        out << QRect(QPoint(x, y + (all.height() - one.height()) / 2), one);
        x += one.width();
    }
    return out;
}

// row is a data row index, the header excluded; the rectangles are in the current layout.
QList<QRect> TableGrid::buttonRects(int row, int col) const {
    const int gr = row + 1;
    if (gr < 1 || gr > rows_ || col < 0 || col >= cols_.size()) return {};
    return controlRects(current(), gr, col);
}

// Returns the grid cell index and button index under pos, or -1, -1. The header row is never
// searched, and only the row band holding pos is scanned, column by column.
std::pair<int, int> TableGrid::controlAt(const QPoint& pos) const {
    if (controls_.isEmpty()) return {-1, -1};
    const Laid& l = current();
    const int gr = rowAt(l, pos.y());
    if (gr < 1) return {-1, -1};
    const int n = int(cols_.size());
    for (int c = 0; c < n; ++c) {
        const QList<QRect> rects = controlRects(l, gr, c);
        for (int i = 0; i < rects.size(); ++i)
            if (rects[i].contains(pos)) return {gr * n + c, i};
    }
    return {-1, -1};
}

int TableGrid::heightForWidth(int width) const { return laid(width).height; }

// The preferred size is the minimum width, with the height the content needs at that width.
QSize TableGrid::sizeHint() const {
    const int w = minimumWidth();
    return {w, laid(w).height};
}

QSize TableGrid::minimumSizeHint() const { return {minimumWidth(), 0}; }

// Gives the wrapped layout of a line at a width, cached under both: the line index sits above bit
// 20 and the whole-pixel width in the low 20 bits. Lines stack at the font slot's line height, so
// wrapped and single lines share one spacing.
QTextLayout* TableGrid::wrapped(int line, qreal width) const {
    const qint64 key = qint64(line) << 20 | qint64(qMax(0, int(width)) & 0xFFFFF);
    auto it = wraps_.constFind(key);
    if (it != wraps_.constEnd()) return it->get();
    const LineData& l = lines_[line];
    const Font& f = fonts_[l.font];
    auto tl = std::make_shared<QTextLayout>(l.text, f.font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const int col = l.cell % int(cols_.size());
    opt.setAlignment(cols_[col].align & Qt::AlignHorizontal_Mask);
    tl->setTextOption(opt);
    tl->beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine tline = tl->createLine();
        if (!tline.isValid()) break;
        tline.setLineWidth(width);
        tline.setPosition(QPointF(0, y));
        y += f.lineHeight;
    }
    tl->endLayout();
    // The whole cache is dropped past 4096 entries, so a pointer returned earlier is good only
    // until a later call clears it.
    if (wraps_.size() > 4096) wraps_.clear();
    wraps_.insert(key, tl);
    return tl.get();
}

// Returns the layout for a width. A hit moves its entry to the front, so the least recently used
// entry is evicted first, and the returned reference is always the front entry.
const TableGrid::Laid& TableGrid::laid(int width) const {
    for (std::size_t i = 0; i < laid_.size(); ++i)
        if (laid_[i].width == width) {
            if (i > 0) std::rotate(laid_.begin(), laid_.begin() + i, laid_.begin() + i + 1);
            return laid_.front();
        }
    Laid l;
    l.width = width;
    const int n = int(cols_.size());

    // Column edges.
    l.colX.resize(n + 1);
    QVector<qreal> widths(n, 0);
    // Intrinsic columns keep their measured width plus an equal share of any extra room. Example:
    // width 500, intrinsic 400 and 4 columns give each column 25 more; a narrower width adds
    // nothing.
    if (style_.widths == Widths::Intrinsic) {
        const qreal extra = n > 0 ? qMax<qreal>(0, width - intrinsicWidth_) / n : 0;
        for (int c = 0; c < n; ++c) widths[c] = cols_[c].px.value_or(0) + extra;
    } else {
        // Otherwise fixed columns take their px, and the room left is shared by flex weight, with
        // negative weights counting as 0. Example: width 600, fixed 200, flex 1 and 3 get 100 and
        // 300.
        qreal fixed = 0, flex = 0;
        for (const Column& c : cols_) {
            if (c.px)
                fixed += *c.px;
            else
                flex += qMax<qreal>(0, c.flex);
        }
        const qreal free = qMax<qreal>(0, width - fixed);
        for (int c = 0; c < n; ++c)
            widths[c] = cols_[c].px ? *cols_[c].px
                                    : (flex > 0 ? free * qMax<qreal>(0, cols_[c].flex) / flex : 0);
    }
    // Edges round the running sum rather than each width, so rounding does not accumulate: three
    // widths of 33.4 give edges 0, 33, 67, 100.
    qreal x = 0;
    l.colX[0] = 0;
    for (int c = 0; c < n; ++c) {
        x += widths[c];
        l.colX[c + 1] = int(std::lround(x));
    }

    // Row heights.
    l.rowY.resize(rows_ + 2);
    l.lineH.resize(lines_.size());
    int y = 0;
    for (int gr = 0; gr <= rows_; ++gr) {
        l.rowY[gr] = y;
        // A hidden header keeps height 0, so rowY[0] and rowY[1] are equal.
        if (gr == 0 && !style_.header) continue;
        qreal tallest = 0;
        for (int c = 0; c < n; ++c) {
            const CellData& cd = cells_[gr * n + c];
            const QMargins m = insets(gr, c);
            // cw is the content width after insets and padding, never negative.
            const qreal cw = qMax(0, l.colX[c + 1] - l.colX[c] - m.left() - m.right() -
                                         cd.pad.left() - cd.pad.right());
            qreal h = 0;
            if (cd.widget) {
                const QSize hint = cd.widget->sizeHint();
                // Widgets are measured at their hint width capped to the column, the same width
                // placeWidgets() gives them.
                const int w = qMin(hint.width(), int(cw));
                h = cd.widget->hasHeightForWidth() ? cd.widget->heightForWidth(w) : hint.height();
            } else if (cd.controls >= 0) {
                h = controlsSize(cd.controls).height();
            } else if (cd.pill >= 0) {
                h = pillSize(cd.firstLine).height();
                // lineH stores each line's height at this width; painting and findRects read it to
                // stack lines and to tell wrapped lines from single ones.
                l.lineH[cd.firstLine] = float(h);
            } else {
                for (int i = 0; i < cd.lineCount; ++i) {
                    const int li = cd.firstLine + i;
                    const Font& f = fonts_[lines_[li].font];
                    // A line a little wider than the column reaches into the cell's
                    // far padding rather than breaking ("105" over "1").
                    const int slack = (cols_[c].align & Qt::AlignRight) ? m.left() : m.right();
                    const qreal lh = fits(li, cw + slack)
                                         ? f.lineHeight
                                         : wrapped(li, cw)->lineCount() * f.lineHeight;
                    l.lineH[li] = float(lh);
                    h += lh;
                }
            }
            // Empty cells without padding still give the row their insets' height, so a row of
            // empty cells does not collapse to 0.
            if (cd.widget || cd.lineCount > 0 || cd.controls >= 0 || !cd.pad.isNull())
                tallest = qMax(tallest, h + m.top() + m.bottom() + cd.pad.top() + cd.pad.bottom());
            else
                tallest = qMax<qreal>(tallest, m.top() + m.bottom());
        }
        // Rounding each row up keeps every rowY a whole pixel.
        y += int(std::ceil(tallest));
    }
    l.rowY[rows_ + 1] = y;
    l.height = y;
    laid_.insert(laid_.begin(), std::move(l));
    if (laid_.size() > kLaidKept) laid_.pop_back();
    return laid_.front();
}

// Row -1 addresses the header; the rectangle is the whole cell, insets included, in the current
// layout.
QRect TableGrid::cellRect(int row, int col) const {
    const Laid& l = current();
    const int gr = row + 1;
    if (gr < 0 || gr > rows_ || col < 0 || col >= cols_.size()) return {};
    return QRect(l.colX[col], l.rowY[gr], l.colX[col + 1] - l.colX[col],
                 l.rowY[gr + 1] - l.rowY[gr]);
}

// This is the cell rectangle minus its insets and the cell's own padding; text, pills, buttons and
// widgets are all placed inside it.
QRectF TableGrid::contentRect(const Laid& l, int gr, int col) const {
    const QMargins m = insets(gr, col);
    const CellData& cd = cells_[gr * cols_.size() + col];
    const QRect cell(l.colX[col], l.rowY[gr], l.colX[col + 1] - l.colX[col],
                     l.rowY[gr + 1] - l.rowY[gr]);
    return QRectF(cell).marginsRemoved(QMarginsF(m + cd.pad));
}

// Joins a cell's lines with newlines; widget and button cells give an empty string, and row -1
// gives the header label.
QString TableGrid::cellText(int row, int col) const {
    const int gr = row + 1;
    if (gr < 0 || gr > rows_ || col < 0 || col >= cols_.size()) return {};
    const CellData& cd = cells_[gr * cols_.size() + col];
    QStringList parts;
    for (int i = 0; i < cd.lineCount; ++i) parts << lines_[cd.firstLine + i].text;
    return parts.join(QLatin1Char('\n'));
}

QWidget* TableGrid::cellWidget(int row, int col) const {
    const int gr = row + 1;
    if (gr < 1 || gr > rows_ || col < 0 || col >= cols_.size()) return nullptr;
    return cells_[gr * cols_.size() + col].widget;
}

// A transparent stored colour means none, so a fully transparent colour passed in is reported as
// no colour.
std::optional<QColor> TableGrid::rowColor(int row) const {
    if (row < 0 || row >= rows_ || rowColors_[row].alpha() == 0) return std::nullopt;
    return rowColors_[row];
}

// Gives the rectangle of the header label's own text, narrowed to the text width and aligned like
// the column, not the whole header cell; tapColumnAt() uses it as the tap target.
QRect TableGrid::headerLabelRect(int col) const {
    if (!style_.header || col < 0 || col >= cols_.size() || cells_[col].lineCount == 0) return {};
    const Laid& l = current();
    const QRectF box = contentRect(l, 0, col);
    const int li = cells_[col].firstLine;
    const qreal w = qMin(advance(li), box.width());
    return QRectF(alignedX(cols_[col].align, box, w), box.top(), w, l.lineH[li]).toAlignedRect();
}

// Places widget cells inside their content boxes at the aligned x. placedWidth_ skips the work
// while the width is unchanged, and a layout request resets it to force a new pass.
void TableGrid::placeWidgets() {
    const Laid& l = current();
    if (placedWidth_ == width()) return;
    placedWidth_ = width();
    const int n = int(cols_.size());
    for (int gr = 1; gr <= rows_; ++gr)
        for (int c = 0; c < n; ++c) {
            const CellData& cd = cells_[gr * n + c];
            if (!cd.widget) continue;
            const QRectF box = contentRect(l, gr, c);
            const QSize hint = cd.widget->sizeHint();
            const int w = qMin(hint.width(), int(box.width()));
            const int h =
                cd.widget->hasHeightForWidth() ? cd.widget->heightForWidth(w) : hint.height();
            Qt::Alignment a = cols_[c].align;
            if (style_.placement == Placement::RightOrLeft)
                a = (a & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
            cd.widget->setGeometry(int(std::lround(alignedX(a, box, w))),
                                   int(std::lround(box.top())), w, h);
        }
}

// Shows the hidden widgets in the rows spanning fromY to toY; a revealed widget is not hidden
// again here. Row 0 is skipped because the header holds no widgets.
void TableGrid::reveal(int fromY, int toY) {
    const Laid& l = current();
    const int n = int(cols_.size());
    for (int gr = qMax(1, rowAt(l, fromY)); gr <= rowAt(l, toY); ++gr)
        for (int c = 0; c < n; ++c) {
            CellData& cd = cells_[gr * n + c];
            if (cd.widget && !cd.revealed) {
                cd.revealed = true;
                cd.widget->show();
            }
        }
}

void TableGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeWidgets();
}

// Tooltips come only from buttons, and the event is always accepted, so no other tip shows over
// the table.
bool TableGrid::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto help = static_cast<QHelpEvent*>(e);
        const std::pair<int, int> over = controlAt(help->pos());
        const QString tip =
            over.first >= 0 ? controls_[cells_[over.first].controls][over.second].tip : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else  // server words may reach a tip: shown exactly as given
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<p style=\"white-space:pre-wrap\">") +
                                   tip.toHtmlEscaped() + QStringLiteral("</p>"),
                               this);
        return true;
    }
    if (e->type() == QEvent::LayoutRequest) {
        // A widget cell changed its size.
        laid_.clear();
        // Every cached layout is dropped because widget heights feed row heights. placedWidth_ is
        // reset so placeWidgets() reruns even at an unchanged width.
        placedWidth_ = -1;
        placeWidgets();
        updateGeometry();
        update();
        return true;
    }
    return QWidget::event(e);
}

// upper_bound finds the first top past y, so the band before it holds y. Example: tops 0, 30, 50,
// 70 and y 30 give row 1; with a hidden header, y 0 gives row 1. Results are clamped to 0..rows_.
int TableGrid::rowAt(const Laid& l, int y) const {
    // The grid row whose band holds y.
    auto it = std::upper_bound(l.rowY.begin(), l.rowY.end(), y);
    return qBound(0, int(it - l.rowY.begin()) - 1, rows_);
}

void TableGrid::paintEvent(QPaintEvent* e) {
    const Laid& l = current();
    const QRect clip = e->rect();
    // Widgets within 1200 pixels of the repainted area are shown ahead of scrolling into view.
    reveal(clip.top() - kRevealMargin, clip.bottom() + kRevealMargin);
    QPainter p(this);
    const int n = int(cols_.size());
    const int w = width();

    // Fills that reach the card's rounded corners follow them.
    const Card* card = Card::around(this);
    const QPainterPath outline = card ? card->outlineIn(this) : QPainterPath();
    // inner is the card's bounding box minus one corner radius at top and bottom. Only fills
    // reaching past it are clipped to the rounded outline with antialiasing; the others use a
    // plain fill.
    const QRectF inner = outline.isEmpty() ? QRectF()
                                           : outline.boundingRect().adjusted(
                                                 0, theme::kCardRadius, 0, -theme::kCardRadius);
    auto fill = [&](const QRect& r, const QColor& c) {
        if (!outline.isEmpty() && (r.top() < inner.top() || r.bottom() + 1 > inner.bottom())) {
            QPainterPath path;
            path.addRect(QRectF(r));
            p.setRenderHint(QPainter::Antialiasing, true);
            p.fillPath(path.intersected(outline), c);
            p.setRenderHint(QPainter::Antialiasing, false);
        } else {
            p.fillRect(r, c);
        }
    };

    if (style_.header && style_.band && l.rowY[1] > 0)
        fill(QRect(0, 0, w, l.rowY[1]), *style_.band);

    // Only rows meeting the clip are drawn, and first may be the header row.
    const int first = rowAt(l, clip.top());
    const int last = rowAt(l, clip.bottom());
    for (int gr = qMax(1, first); gr <= last; ++gr) {
        const QRect band(0, l.rowY[gr], w, l.rowY[gr + 1] - l.rowY[gr]);
        if (rowColors_[gr - 1].alpha() > 0) fill(band, rowColors_[gr - 1]);
        // The rule is a 1-pixel line along the top of each data row.
        if (style_.rule.alpha() > 0) p.fillRect(QRect(0, l.rowY[gr], w, 1), style_.rule);
    }

    // lastFont avoids setting the painter font again for consecutive lines in the same slot.
    int lastFont = -1;
    for (int gr = first; gr <= last; ++gr) {
        if (gr == 0 && !style_.header) continue;
        for (int c = 0; c < n; ++c) {
            const CellData& cd = cells_[gr * n + c];
            // Columns entirely outside the clip are skipped.
            if (l.colX[c] > clip.right() || l.colX[c + 1] < clip.left()) continue;
            if (cd.controls >= 0) {
                const QList<QRect> rects = controlRects(l, gr, c);
                const QList<ButtonSpec>& specs = controls_[cd.controls];
                for (int i = 0; i < rects.size(); ++i) {
                    const std::pair<int, int> me{gr * n + c, i};
                    // A button is drawn pressed only while the pointer is still over it.
                    KitButton::paint(p, rects[i], specs[i].text, specs[i].look, !specs[i].onTap,
                                     hovered_ == me, pressed_ == me && hovered_ == me, false,
                                     devicePixelRatioF());
                }
                // Forces the next text line to set its font again after the buttons were painted.
                lastFont = -1;
                continue;
            }
            // Widget cells and empty cells have no lines to draw; widgets paint themselves.
            if (cd.lineCount == 0) continue;
            const QRectF box = contentRect(l, gr, c);
            if (cd.pill >= 0) {
                const int li = cd.firstLine;
                const PillLook& look = pills_[cd.pill];
                const Font& f = fonts_[pillFont_];
                const QSizeF size = pillSize(li);
                Qt::Alignment a = cols_[c].align;
                if (style_.placement == Placement::RightOrLeft)
                    a = (a & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
                const QRectF shape(alignedX(a, box, size.width()), box.top(), size.width(),
                                   size.height());
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(Qt::NoPen);
                p.setBrush(look.bg);
                // A corner radius of half the height makes the pill's ends round.
                p.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
                qreal tx = shape.left() + kPillPadX;
                if (look.dot) {
                    p.setBrush(look.fg);
                    p.drawEllipse(
                        QRectF(tx, shape.center().y() - kPillDot / 2.0, kPillDot, kPillDot));
                    tx += kPillDot + kPillDotGap;
                }
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setFont(f.font);
                lastFont = pillFont_;
                p.setPen(look.fg);
                // The baseline centres the font's own height inside the line height. Example: line
                // height 20, font height 16 and ascent 12 put it 14 below the line's top.
                const qreal baseline = shape.top() + kPillPadY +
                                       (f.lineHeight - f.metrics.height()) / 2 + f.metrics.ascent();
                p.drawText(QPointF(tx, baseline), lines_[li].text);
                continue;
            }
            qreal y = box.top();
            for (int i = 0; i < cd.lineCount; ++i) {
                const int li = cd.firstLine + i;
                const LineData& ld = lines_[li];
                const Font& f = fonts_[ld.font];
                if (ld.font != lastFont) {
                    p.setFont(f.font);
                    lastFont = ld.font;
                }
                p.setPen(ld.color);
                // A line taller than one line height by more than half a pixel was wrapped in
                // laid(), so it is drawn from the cached wrap at the same box width.
                if (l.lineH[li] > f.lineHeight + 0.5) {
                    wrapped(li, box.width())->draw(&p, QPointF(box.left(), y));
                } else {
                    // Left-aligned text needs no width, because alignedX returns the box's left
                    // edge. A line that fitted only through the slack starts past the box, in the
                    // inset.
                    const qreal tw =
                        (cols_[c].align & (Qt::AlignRight | Qt::AlignHCenter)) ? advance(li) : 0;
                    const qreal baseline =
                        y + (f.lineHeight - f.metrics.height()) / 2 + f.metrics.ascent();
                    p.drawText(QPointF(alignedX(cols_[c].align, box, tw), baseline), ld.text);
                }
                y += l.lineH[li];
            }
        }
    }
}

// Only the header label rectangle of a column with onTap counts; the result is -1 elsewhere or
// when no column is tappable.
int TableGrid::tapColumnAt(const QPoint& pos) const {
    if (!hasTaps_) return -1;
    for (int c = 0; c < cols_.size(); ++c)
        if (cols_[c].onTap && headerLabelRect(c).contains(pos)) return c;
    return -1;
}

// Repaints when the hovered button changes. A button alone decides the cursor, so a button without
// onTap shows the arrow.
void TableGrid::updateCursor(const QPoint& pos) {
    const std::pair<int, int> over = controlAt(pos);
    if (over != hovered_) {
        hovered_ = over;
        update();
    }
    bool hand = tapColumnAt(pos) >= 0;
    if (over.first >= 0) hand = bool(controls_[cells_[over.first].controls][over.second].onTap);
    if (hasTaps_ || !controls_.isEmpty())
        setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TableGrid::mouseMoveEvent(QMouseEvent* e) {
    updateCursor(e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

// Remembers what a left press landed on, a tappable header label or a tappable button; a press on
// neither goes to the base handler.
void TableGrid::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    pressedCol_ = -1;
    pressed_ = {-1, -1};
    if (e->button() == Qt::LeftButton) {
        pressedCol_ = tapColumnAt(pos);
        const std::pair<int, int> over = controlAt(pos);
        if (over.first >= 0 && controls_[cells_[over.first].controls][over.second].onTap) {
            pressed_ = over;
            hovered_ = over;
            update();
        }
    }
    if (pressedCol_ < 0 && pressed_.first < 0) QWidget::mousePressEvent(e);
}

// A click counts only when the release lands on the same button or header label as the press.
void TableGrid::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const int col = pressedCol_;
    const std::pair<int, int> button = pressed_;
    pressedCol_ = -1;
    pressed_ = {-1, -1};
    // The page fetches and redraws, which may replace this table: the
    // callback runs once the table has finished with the mouse.
    auto later = [this](const Action& fn) {
        QMetaObject::invokeMethod(
            this, [fn] { fn(); }, Qt::QueuedConnection);
    };
    // Once a button was pressed, the release is consumed even if it lands elsewhere, and the
    // button is repainted unpressed.
    if (button.first >= 0) {
        update();
        if (e->button() == Qt::LeftButton && controlAt(pos) == button)
            later(controls_[cells_[button.first].controls][button.second].onTap);
        return;
    }
    if (col >= 0 && e->button() == Qt::LeftButton && tapColumnAt(pos) == col) {
        later(cols_[col].onTap);
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

// Leaving clears the hover highlight and any cursor set by updateCursor().
void TableGrid::leaveEvent(QEvent* e) {
    if (hasTaps_ || !controls_.isEmpty()) unsetCursor();
    if (hovered_.first >= 0) {
        hovered_ = {-1, -1};
        update();
    }
    QWidget::leaveEvent(e);
}

// Block i below lines_.size() is line i; the blocks after it are buttons with text, in
// controlBlocks_ order, which findRects() relies on.
QStringList TableGrid::findBlocks() const {
    QStringList out;
    out.reserve(lines_.size());
    for (const LineData& l : lines_) out << l.text;
    for (const auto& [cell, i] : controlBlocks_) out << controls_[cells_[cell].controls][i].text;
    return out;
}

// Gives rectangles covering characters start to start + length of a block, in the current layout.
// The range is clipped to the text, and an empty range gives none.
QList<QRectF> TableGrid::findRects(int block, int start, int length) const {
    if (block < 0 || length <= 0) return {};
    const Laid& lay = current();
    if (block >= lines_.size()) {
        const int k = block - int(lines_.size());
        if (k >= controlBlocks_.size()) return {};
        const auto [cell, i] = controlBlocks_[k];
        const int n = int(cols_.size());
        const ButtonSpec& spec = controls_[cells_[cell].controls][i];
        // cell / n and cell % n turn the stored grid index back into grid row and column; value(i)
        // gives an empty rectangle when no such button exists.
        const QRect area = controlRects(lay, cell / n, cell % n).value(i);
        const int end = qMin(int(spec.text.size()), start + length);
        if (start >= end) return {};
        const QFontMetricsF fm(spec.look.font);
        const QRectF tr = KitButton::textRectIn(area, spec.text, spec.look);
        // Example: text "Delete" with start 1 and length 2 spans from the advance of "D" to that
        // of "Del".
        const qreal x1 = fm.horizontalAdvance(spec.text.left(start)),
                    x2 = fm.horizontalAdvance(spec.text.left(end));
        return {QRectF(tr.left() + x1, tr.top(), x2 - x1, tr.height())};
    }
    const LineData& l = lines_[block];
    const int n = int(cols_.size());
    const int gr = l.cell / n, c = l.cell % n;
    const CellData& cd = cells_[l.cell];
    const QRectF box = contentRect(lay, gr, c);
    const Font& f = fonts_[l.font];
    QList<QRectF> out;
    const int end = qMin(int(l.text.size()), start + length);
    if (start < 0 || start >= end) return out;
    const qreal x1 = f.metrics.horizontalAdvance(l.text.left(start));
    const qreal x2 = f.metrics.horizontalAdvance(l.text.left(end));
    // Pill text starts after the left padding and the dot, as in paintEvent.
    if (cd.pill >= 0) {
        const QSizeF size = pillSize(block);
        Qt::Alignment a = cols_[c].align;
        if (style_.placement == Placement::RightOrLeft)
            a = (a & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
        const bool dot = pills_[cd.pill].dot;
        const qreal tx =
            alignedX(a, box, size.width()) + kPillPadX + (dot ? kPillDot + kPillDotGap : 0);
        out << QRectF(tx + x1, box.top() + kPillPadY, x2 - x1, f.lineHeight);
        return out;
    }
    qreal y = box.top();
    // The line's top is the box top plus the heights of the cell's earlier lines in this layout.
    for (int i = cd.firstLine; i < block; ++i) y += lay.lineH[i];
    if (lay.lineH[block] > f.lineHeight + 0.5) {
        QTextLayout* tl = wrapped(block, box.width());
        // Each visual line of the wrap gets its own rectangle for the part of the range it holds;
        // qMin and qAbs keep the width positive when the range's end lies left of its start.
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine tline = tl->lineAt(i);
            const int ls = tline.textStart(), le = ls + tline.textLength();
            const int a = qMax(start, ls), b = qMin(end, le);
            if (a >= b) continue;
            const qreal ax = tline.cursorToX(a), bx = tline.cursorToX(b);
            out << QRectF(box.left() + qMin(ax, bx), y + tline.y(), qAbs(bx - ax), f.lineHeight);
        }
        return out;
    }
    const qreal tw = (cols_[c].align & (Qt::AlignRight | Qt::AlignHCenter)) ? advance(block) : 0;
    out << QRectF(alignedX(cols_[c].align, box, tw) + x1, y, x2 - x1, f.lineHeight);
    return out;
}

}  // namespace core

/*
 * Draws a month of daily bars as one painted canvas inside a card. A config, either outbound or
 * return, supplies the title, legend, totals, the day list in chart, the key of each day's value,
 * and callbacks that give bar segments and tooltip lines. layoutMonthChart turns the config, the
 * width and the window width into placed texts, swatches, rows and grid lines. The canvas
 * recomputes this layout for painting, sizing, find and hit tests. It shows a ChartTip in the
 * top-level window on hover and calls onDay with the row's date on a left-button tap.
 */
#include "core/ui/month_chart.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/shell/theme.h"
#include "core/ui/card.h"
#include "core/ui/formats.h"

namespace core {

namespace {

// ---- Colours of the two charts.
const QColor kCancel{0xEF, 0x44, 0x44};
const QColor kBlue{0x3B, 0x82, 0xF6};
const QColor kViolet{0x8B, 0x5C, 0xF6};
const QColor kGreen{0x22, 0xC5, 0x5E};
const QColor kAmber{0xF5, 0x9E, 0x0B};
const QColor kOrange{0xF9, 0x73, 0x16};
const QColor kEmerald{0x10, 0xB9, 0x81};
const QColor kCancelLabel{0xF8, 0x71, 0x71};
const QColor kQtyValue{0x1D, 0x4E, 0xD8};
const QColor kTrack{0xF3, 0xF4, 0xF6};

// A chart series: the JSON key of its count (which, with WidthPercent appended, is also the key of
// its bar width), its legend label and its colour.
struct Stage {
    const char* key;
    const char* label;
    QColor color;
};

// Outbound stages in drawing and legend order. The warehouse chart drops op and print from the
// legend only; segments and tooltips still show them whenever a day has their keys.
const Stage kStages[] = {
    {"op", "OP", kBlue},  {"print", "Print", kViolet}, {"wh", "WH", kGreen},
    {"qc", "QC", kAmber}, {"ob", "OB", kOrange},       {"pl", "PL", kEmerald},
};

const Stage kReturnSteps[] = {
    {"created", "Created", kBlue},
    {"wh", "Approved WH", kViolet},
    {"op", "Approved OP", kAmber},
    {"odoo", "Odoo sync", kEmerald},
};

// True only when the day is an object that holds the key, whatever the key's value.
bool has(const Json& day, const std::string& key) { return day.is_object() && day.contains(key); }

// A missing (or non-numeric) figure counts as 0.
Json figure(const Json& day, const std::string& key) {
    const Json& v = at(day, key);
    return v.is_number() ? v : Json(0);
}

// ---- Fonts of the chart.
QFont titleFont() {
    QFont f = theme::font(12, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return f;
}
QFont smallFont() { return theme::font(12); }
QFont capsFont() {
    QFont f = theme::font(10);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
    return f;
}
QFont totalFont() { return theme::font(18, QFont::Bold); }
QFont dayValueFont() { return theme::font(12, QFont::Bold); }
QFont tipValueFont() { return theme::font(12, QFont::DemiBold); }

// ---- Sizes.
constexpr qreal kHeaderGap = 8;  // between stacked header parts
constexpr qreal kBodyGap = 16;   // header to rows
constexpr qreal kLabelBox = 24;  // day label
constexpr qreal kValueBox = 48;  // day value
constexpr qreal kBarGap = 12;
constexpr qreal kBarHeight = 8;
constexpr qreal kRowPad = 2;
// kGridLeft and kGridRight inset the grid-line area, the width that the grid lines' percentages
// are taken of; its left edge matches the bar's left edge (24 + 12 = 36).
constexpr qreal kGridLeft = 36;
constexpr qreal kGridRight = 52;
constexpr qreal kGridLabelBox = 60;
constexpr qreal kGridLabelHeight = 16;
constexpr qreal kBelowRows = 20;
constexpr qreal kSwatch = 10;
constexpr qreal kSwatchGap = 6;
constexpr qreal kLegendSpacing = 12;
constexpr qreal kLegendRunGap = 6;
constexpr qreal kTotalsSpacing = 20;
// kTipColumn is the width of one tooltip line, with the label at its left and the value at its
// right.
constexpr qreal kTipColumn = 136;
constexpr qreal kTipPadX = 10;
constexpr qreal kTipPadY = 8;
constexpr qreal kTipLine = 18;
constexpr qreal kTipShadow = 6;

qreal advance(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }
qreal lineHeight(const QFont& f) { return std::ceil(QFontMetricsF(f).height()); }

// Legend entries laid into lines no wider than `maxWidth`; returns the height used.
qreal layLegend(MonthChartLayout& out, const QList<ChartLegend>& legend, qreal left, qreal top,
                qreal maxWidth, bool centred) {
    if (legend.isEmpty()) return 0;
    const QFont f = smallFont();
    const qreal lh = lineHeight(f);
    struct Item {
        qreal width;
        qreal label;
    };
    QList<QList<int>> lines{{}};
    QList<qreal> widths{0};
    QList<Item> items;
    for (int i = 0; i < legend.size(); ++i) {
        const qreal lw = advance(f, legend[i].label);
        const qreal w = kSwatch + kSwatchGap + lw;
        items << Item{w, lw};
        // A new line starts only when the current line already holds an entry, so an entry wider
        // than maxWidth still gets a line of its own.
        if (!lines.last().isEmpty() && widths.last() + kLegendSpacing + w > maxWidth) {
            lines.append(QList<int>{});
            widths.append(0);
        }
        widths.last() = lines.last().isEmpty() ? w : widths.last() + kLegendSpacing + w;
        lines.last() << i;
    }
    qreal y = top;
    for (int l = 0; l < lines.size(); ++l) {
        qreal x = centred ? left + (maxWidth - widths[l]) / 2 : left;
        for (int i : lines[l]) {
            out.swatches.append(
                {QRectF(x, y + (lh - kSwatch) / 2, kSwatch, kSwatch), legend[i].color});
            out.texts.append({legend[i].label,
                              QRectF(x + kSwatch + kSwatchGap, y, items[i].label, lh), f,
                              theme::kSecondary, Qt::AlignLeft});
            x += items[i].width + kLegendSpacing;
        }
        // The run gap goes only between lines, so the returned height is n line heights plus n − 1
        // gaps.
        y += lh + (l + 1 < lines.size() ? kLegendRunGap : 0);
    }
    return y - top;
}

struct TotalBox {
    qreal width;
    qreal height;
};

// The caps label sits above the value, 2 pixels apart, and the box is as wide as the wider of the
// two.
TotalBox measureTotal(const ChartTotal& t) {
    const QFont cf = capsFont(), vf = totalFont();
    return {qMax(advance(cf, t.label.toUpper()), advance(vf, t.value)),
            lineHeight(cf) + 2 + lineHeight(vf)};
}

void placeTotal(MonthChartLayout& out, const ChartTotal& t, qreal x, qreal y, qreal width) {
    const QFont cf = capsFont(), vf = totalFont();
    const qreal ch = lineHeight(cf);
    out.texts.append(
        {t.label.toUpper(), QRectF(x, y, width, ch), cf, t.labelColor, Qt::AlignRight});
    out.texts.append(
        {t.value, QRectF(x, y + ch + 2, width, lineHeight(vf)), vf, t.valueColor, Qt::AlignRight});
}

}  // namespace

// ---- The two configurations.

QString avg(const Json& value) {
    // A null average is shown as "-" and a number by fmt. Numeric text is read as a whole number
    // first, so "12" prints without a decimal while "12.0" keeps one. Other text is returned
    // unchanged, a boolean goes through text, and anything else is shown as its JSON dump.
    if (value.is_null()) return QStringLiteral("-");
    if (value.is_number()) return fmt(value);
    if (value.is_string()) {
        const QString s = qs(value.get<std::string>());
        const QString t = s.trimmed();
        bool ok = false;
        const qint64 whole = t.toLongLong(&ok);
        if (ok) return fmt(Json(whole));
        const double real = t.toDouble(&ok);
        // A parsed value that is not finite gives back the original, untrimmed text.
        if (ok && std::isfinite(real)) return fmt(Json(real));
        return s;
    }
    return value.is_boolean() ? text(value) : qs(value.dump());
}

MonthChartConfig outboundChartConfig(const Json& chart, const QString& monthLabel,
                                     const OutboundChartOptions& options) {
    MonthChartConfig c;
    c.title = options.title + QStringLiteral(" — ") + monthLabel;
    c.legend << ChartLegend{QStringLiteral("Cancel"), kCancel};
    for (const Stage& s : kStages) {
        const bool officeStage =
            std::string_view(s.key) == "op" || std::string_view(s.key) == "print";
        if (options.warehouse && officeStage) continue;
        c.legend << ChartLegend{QString::fromLatin1(s.label), s.color};
    }
    c.totals << ChartTotal{QStringLiteral("Total"), fmt(figure(chart, "total")), theme::kMuted,
                           theme::kText}
             << ChartTotal{QStringLiteral("Cancel"), fmt(figure(chart, "cancelledTotal")),
                           kCancelLabel, theme::kError}
             << ChartTotal{QStringLiteral("Avg/day"), avg(at(chart, "average")), theme::kMuted,
                           theme::kText};
    // The Qty total appears only when the chart's showQty flag is set.
    if (flag(chart, "showQty"))
        c.totals << ChartTotal{QStringLiteral("Qty"), fmt(figure(chart, "qtyTotal")), kBlue,
                               kQtyValue};
    c.chart = chart;
    c.valueKey = QStringLiteral("total");
    // Cancel is always the first segment and starts at 0. Each stage the day holds starts where
    // cancel ends, so all stages share one left edge and later stages paint over earlier ones.
    c.segments = [](const Json& day) {
        const double cancel = num(day, "cancelledWidthPercent");
        QList<ChartSegment> out{{kCancel, 0, cancel}};
        for (const Stage& s : kStages) {
            const std::string key = std::string(s.key) + "WidthPercent";
            if (has(day, key)) out << ChartSegment{s.color, cancel, num(day, key.c_str())};
        }
        return out;
    };
    // The Total and Cancel lines are always present, and a stage line is added only when the day
    // has that stage's key; only Cancel carries a colour.
    c.tooltipLines = [](const Json& day) {
        QList<ChartTipLine> out{
            {QStringLiteral("Total"), fmt(figure(day, "total")), std::nullopt},
            {QStringLiteral("Cancel"), fmt(figure(day, "cancelled")), theme::kError}};
        for (const Stage& s : kStages)
            if (has(day, s.key))
                out << ChartTipLine{QString::fromLatin1(s.label), fmt(figure(day, s.key)),
                                    std::nullopt};
        return out;
    };
    c.onDay = options.onDay;
    return c;
}

MonthChartConfig returnChartConfig(const Json& chart, const QString& monthLabel, DayAction onDay) {
    MonthChartConfig c;
    c.title = QStringLiteral("Returns created — ") + monthLabel;
    for (const Stage& s : kReturnSteps)
        c.legend << ChartLegend{QString::fromLatin1(s.label), s.color};
    c.totals << ChartTotal{QStringLiteral("Total"), fmt(figure(chart, "total")), theme::kMuted,
                           theme::kText}
             << ChartTotal{QStringLiteral("Avg/day"), avg(at(chart, "average")), theme::kMuted,
                           theme::kText};
    c.chart = chart;
    c.valueKey = QStringLiteral("created");
    // Every return step starts at 0, so each bar is drawn from the left edge over the previous
    // one; a width that is not above 0 draws nothing in barPieces.
    c.segments = [](const Json& day) {
        QList<ChartSegment> out;
        for (const Stage& s : kReturnSteps)
            out << ChartSegment{s.color, 0,
                                num(day, (std::string(s.key) + "WidthPercent").c_str())};
        return out;
    };
    // Every step gets a tooltip line, and a missing count is shown as 0.
    c.tooltipLines = [](const Json& day) {
        QList<ChartTipLine> out;
        for (const Stage& s : kReturnSteps)
            out << ChartTipLine{QString::fromLatin1(s.label), fmt(figure(day, s.key)),
                                std::nullopt};
        return out;
    };
    c.onDay = std::move(onDay);
    return c;
}

// ---- Layout.

QList<BarPiece> barPieces(const QList<ChartSegment>& segments, const QRectF& bar) {
    QList<BarPiece> out;
    const qreal w = bar.width();
    for (const ChartSegment& s : segments) {
        // Widths are percentages of the bar: left 20 and width 30 on a 200-pixel bar cover x 40 to
        // 100 from the bar's left. Zero, negative and NaN widths are skipped, and only a piece
        // that does not start above 0 is marked to round its left end.
        if (!(s.width > 0)) continue;
        const qreal x0 = bar.left() + w * s.left / 100;
        const qreal x1 = bar.left() + w * (s.left + s.width) / 100;
        out << BarPiece{QRectF(x0, bar.top(), x1 - x0, bar.height()), s.color, !(s.left > 0)};
    }
    return out;
}

// The window width picks the class: below 640 is mobile, 640 to 1023 is tablet, and anything wider
// is desktop; the class names the gridLines entry to use.
QString gridClass(int windowWidth) {
    if (windowWidth < 640) return QStringLiteral("mobile");
    if (windowWidth < 1024) return QStringLiteral("tablet");
    return QStringLiteral("desktop");
}

MonthChartLayout layoutMonthChart(const MonthChartConfig& config, int width, int windowWidth) {
    MonthChartLayout out;
    const qreal W = qMax(0, width);
    // Narrow charts stack the title, legend and totals, while wide ones put them on one line.
    out.stacked = width < MonthChartLayout::kWideHeader;

    // Header.
    const QFont tf = titleFont();
    const QString title = config.title.toUpper();
    const qreal tw = advance(tf, title), th = lineHeight(tf);
    QList<TotalBox> boxes;
    for (const ChartTotal& t : config.totals) boxes << measureTotal(t);

    qreal headerH = 0;
    if (!out.stacked) {
        qreal totalsW = 0, totalsH = 0;
        for (const TotalBox& b : boxes) {
            totalsW += b.width;
            totalsH = qMax(totalsH, b.height);
        }
        if (boxes.size() > 1) totalsW += kTotalsSpacing * (boxes.size() - 1);
        // The legend gets the room between the title and the totals, 24 pixels from each.
        const qreal legendLeft = tw + 24, legendRight = W - totalsW - 24;
        // Measure the legend first to centre everything on one line height.
        MonthChartLayout probe;
        // The probe layout is thrown away; only its height is kept, for the vertical centring in
        // the real pass.
        const qreal legendH = layLegend(probe, config.legend, legendLeft, 0,
                                        qMax<qreal>(0, legendRight - legendLeft), true);
        // Example: title 16, a two-line legend 40 and totals 36 make the header 40 high, with the
        // title placed 12 down.
        headerH = qMax(th, qMax(legendH, totalsH));
        out.texts.append(
            {title, QRectF(0, (headerH - th) / 2, tw, th), tf, theme::kSecondary, Qt::AlignLeft});
        layLegend(out, config.legend, legendLeft, (headerH - legendH) / 2,
                  qMax<qreal>(0, legendRight - legendLeft), true);
        // Totals are packed against the right edge, kTotalsSpacing apart, in config order from
        // left to right.
        qreal x = W - totalsW;
        for (int i = 0; i < config.totals.size(); ++i) {
            placeTotal(out, config.totals[i], x, (headerH - totalsH) / 2, boxes[i].width);
            x += boxes[i].width + kTotalsSpacing;
        }
    } else {
        out.texts.append({title, QRectF(0, 0, tw, th), tf, theme::kSecondary, Qt::AlignLeft});
        qreal y = th;
        // When stacked, the legend uses the full width, left-aligned, and starts one gap below the
        // title.
        if (!config.legend.isEmpty())
            y += kHeaderGap + layLegend(out, config.legend, 0, y + kHeaderGap, W, false);
        if (!config.totals.isEmpty()) {
            y += kHeaderGap;
            qreal x = 0, runH = 0;
            for (int i = 0; i < config.totals.size(); ++i) {
                // Totals wrap like words: a box that would pass the right edge starts a new run,
                // unless it is the first box in its run.
                if (x > 0 && x + boxes[i].width > W) {
                    x = 0;
                    y += runH + kHeaderGap;
                    runH = 0;
                }
                placeTotal(out, config.totals[i], x, y, boxes[i].width);
                x += boxes[i].width + kTotalsSpacing;
                runH = qMax(runH, boxes[i].height);
            }
            y += runH;
        }
        headerH = y;
    }

    // Day rows.
    const QFont lf = smallFont(), vf = dayValueFont();
    const qreal textH = qMax(lineHeight(lf), lineHeight(vf));
    // Each row is the taller of the text and the bar, plus 2 pixels above and below.
    const qreal rowH = kRowPad + qMax(textH, kBarHeight) + kRowPad;
    const qreal rowsTop = headerH + kBodyGap;
    qreal y = rowsTop;
    const Json& days = list(config.chart, "days");
    for (const Json& day : days) {
        ChartRow row;
        row.date = text(day, "date");
        row.rect = QRectF(0, y, W, rowH);
        const qreal mid = y + rowH / 2;
        out.texts.append({text(day, "label"), QRectF(0, mid - textH / 2, kLabelBox, textH), lf,
                          theme::kSecondary, Qt::AlignRight});
        const qreal barLeft = kLabelBox + kBarGap;
        const qreal barRight = W - kValueBox - kBarGap;
        row.bar =
            QRectF(barLeft, mid - kBarHeight / 2, qMax<qreal>(0, barRight - barLeft), kBarHeight);
        if (config.segments) row.pieces = barPieces(config.segments(day), row.bar);
        // This is the index the value text gets in texts, since it is appended next.
        row.valueText = int(out.texts.size());
        // The value comes from the configured key (total or created); a missing value is shown as
        // 0.
        out.texts.append({fmt(figure(day, ss(config.valueKey))),
                          QRectF(W - kValueBox, mid - textH / 2, kValueBox, textH), vf,
                          theme::kText, Qt::AlignRight});
        out.rows << row;
        y += rowH;
    }

    // Grid lines over the rows, labels in the room kept below them.
    out.gridLayer =
        QRectF(kGridLeft, rowsTop, qMax<qreal>(0, W - kGridLeft - kGridRight), y - rowsTop);
    // Grid lines come from chart.gridLines, under the class picked by the window's width rather
    // than the chart's. Each line gives a percent of the grid area's width and a label that is
    // centred under the line.
    const Json& lines = at(obj(config.chart, "gridLines"), ss(gridClass(windowWidth)));
    if (lines.is_array()) {
        QFont gf = theme::font(11);
        for (const Json& g : lines) {
            // Example: at width 600 the area runs from 36 over 512 pixels, so percent 50 puts the
            // line at 36 + 256 = 292.
            const qreal x = out.gridLayer.left() + out.gridLayer.width() * num(g, "percent") / 100;
            const QString label = text(g, "label");
            out.gridLines << ChartGridLine{x, label};
            out.texts.append({label,
                              QRectF(x - kGridLabelBox / 2, out.gridLayer.bottom(), kGridLabelBox,
                                     kGridLabelHeight),
                              gf, theme::kSecondary, Qt::AlignHCenter | Qt::AlignBottom});
        }
    }
    out.height = y + kBelowRows;
    return out;
}

// ---- The tooltip.

namespace {

// A painted tooltip placed as a child of the window; mouse events pass through it, so hovering the
// chart underneath keeps working.
class ChartTip : public QWidget {
  public:
    explicit ChartTip(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("MonthChartTip"));
    }

    void setLines(const QList<ChartTipLine>& lines) {
        lines_ = lines;
        // The size is one column of lines plus padding and the shadow margin on every side.
        // Example: 3 lines give 136 + 32 wide and 54 + 28 high.
        resize(int(kTipColumn + 2 * (kTipPadX + kTipShadow)),
               int(lines.size() * kTipLine + 2 * (kTipPadY + kTipShadow)));
        update();
    }
    const QList<ChartTipLine>& lines() const { return lines_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box =
            QRectF(rect()).adjusted(kTipShadow, kTipShadow, -kTipShadow, -kTipShadow);
        // A soft shadow: a few widening rings, fainter outwards, a little lower than the box.
        for (int i = int(kTipShadow); i >= 1; --i) {
            QColor c(0, 0, 0, 6);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), 4 + i, 4 + i);
        }
        p.setBrush(Qt::white);
        p.setPen(QPen(theme::kLine, 1));
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const QFont lf = smallFont(), vf = tipValueFont();
        qreal y = box.top() + kTipPadY;
        for (const ChartTipLine& l : lines_) {
            const QRectF r(box.left() + kTipPadX, y, kTipColumn, kTipLine);
            p.setFont(lf);
            // A line's colour, when given, tints both its label and its value; otherwise the label
            // is secondary and the value is the text colour.
            p.setPen(l.color.value_or(theme::kSecondary));
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.label);
            p.setFont(vf);
            p.setPen(l.color.value_or(theme::kText));
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, l.value);
            y += kTipLine;
        }
    }

  private:
    QList<ChartTipLine> lines_;
};

}  // namespace

// ---- The canvas.

MonthChartCanvas::MonthChartCanvas(MonthChartConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
    // Mouse tracking delivers moves without a pressed button, which the hover tooltip needs.
    setMouseTracking(true);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// tip_ is parented to the window, not to this widget, so it is deleted here explicitly.
MonthChartCanvas::~MonthChartCanvas() { delete tip_.data(); }

int MonthChartCanvas::windowWidth() const { return window()->width(); }

MonthChartLayout MonthChartCanvas::currentLayout() const {
    return layoutMonthChart(config_, width(), windowWidth());
}

QWidget* MonthChartCanvas::tooltip() const {
    return tip_ && tip_->isVisible() ? tip_.data() : nullptr;
}

QList<ChartTipLine> MonthChartCanvas::tooltipShown() const {
    if (!tooltip()) return {};
    return static_cast<ChartTip*>(tip_.data())->lines();
}

int MonthChartCanvas::heightForWidth(int w) const {
    return int(std::ceil(layoutMonthChart(config_, w, windowWidth()).height));
}

QSize MonthChartCanvas::sizeHint() const { return {640, heightForWidth(640)}; }
QSize MonthChartCanvas::minimumSizeHint() const { return {160, 0}; }

// Find sees every laid-out text as its own block, in layout order: title, legend, totals, day
// labels and values, then grid labels.
QStringList MonthChartCanvas::findBlocks() const {
    QStringList out;
    for (const ChartText& t : currentLayout().texts) out << t.text;
    return out;
}

QList<QRectF> MonthChartCanvas::findRects(int block, int start, int length) const {
    const MonthChartLayout l = currentLayout();
    if (block < 0 || block >= l.texts.size() || length <= 0) return {};
    const ChartText& t = l.texts[block];
    if (start < 0 || start + length > t.text.size()) return {};
    const QFontMetricsF fm(t.font);
    const qreal full = fm.horizontalAdvance(t.text);
    qreal x0 = t.rect.left();
    // The text's left edge follows its alignment within the rect and uses the text's full,
    // unclipped width.
    if (t.align & Qt::AlignRight)
        x0 = t.rect.right() - full;
    else if (t.align & Qt::AlignHCenter)
        x0 = t.rect.center().x() - full / 2;
    const qreal a = fm.horizontalAdvance(t.text.left(start));
    const qreal b = fm.horizontalAdvance(t.text.left(start + length));
    const qreal h = fm.height();
    qreal top = t.rect.top() + (t.rect.height() - h) / 2;
    // Bottom-aligned texts (the grid labels) sit at the rect's bottom, and all others are centred
    // vertically, matching how paintEvent draws them.
    if (t.align & Qt::AlignBottom) top = t.rect.bottom() - h;
    return {QRectF(x0 + a, top, b - a, h)};
}

void MonthChartCanvas::paintEvent(QPaintEvent*) {
    const MonthChartLayout l = currentLayout();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(Qt::NoPen);
    for (const auto& [r, c] : l.swatches) {
        p.setBrush(c);
        p.drawRoundedRect(r, 2, 2);
    }

    for (const ChartRow& row : l.rows) {
        QPainterPath pill;
        // The track pill is drawn first, then the pieces clipped to it, so their ends never go
        // past the rounded track.
        pill.addRoundedRect(row.bar, row.bar.height() / 2, row.bar.height() / 2);
        p.fillPath(pill, kTrack);
        p.save();
        p.setClipPath(pill);
        for (const BarPiece& piece : row.pieces) {
            const QRectF r = piece.rect;
            // The radius is at most half the height. A piece that rounds only its right end may
            // use its whole width, and one that rounds both ends at most half its width.
            const qreal rad = qMin(r.height() / 2, piece.roundLeft ? r.width() / 2 : r.width());
            QPainterPath path;
            if (piece.roundLeft) {
                path.addRoundedRect(r, rad, rad);
            } else {
                // A piece that does not start at 0 gets a square left end and a right end drawn as
                // a half-circle arc.
                path.moveTo(r.topLeft());
                path.lineTo(r.right() - rad, r.top());
                path.arcTo(QRectF(r.right() - 2 * rad, r.top(), 2 * rad, r.height()), 90, -180);
                path.lineTo(r.bottomLeft());
                path.closeSubpath();
            }
            p.fillPath(path, piece.color);
        }
        p.restore();
    }

    for (const ChartText& t : l.texts) {
        p.setFont(t.font);
        p.setPen(t.color);
        // Bottom-aligned texts keep their alignment while the rest are centred vertically;
        // TextDontClip lets text run past a narrow rect.
        const Qt::Alignment v = (t.align & Qt::AlignBottom) ? Qt::Alignment() : Qt::AlignVCenter;
        p.drawText(t.rect, int(t.align | v) | Qt::TextSingleLine | Qt::TextDontClip, t.text);
    }

    // Dashed grid lines: 3 on, 3 off from the top, the last dash cut at the bottom.
    if (!l.gridLines.isEmpty() && l.gridLayer.height() > 0) {
        QColor c = theme::kMuted;
        c.setAlphaF(0.6f);
        p.setPen(QPen(c, 1));
        // Antialiasing is off so the 1-pixel dashes stay sharp.
        p.setRenderHint(QPainter::Antialiasing, false);
        const qreal top = l.gridLayer.top(), bottom = l.gridLayer.bottom();
        for (const ChartGridLine& g : l.gridLines)
            for (qreal y = top; y < bottom; y += 6)
                p.drawLine(QPointF(g.x, y), QPointF(g.x, qMin(y + 3, bottom)));
    }
}

// Recomputes the layout and returns the index of the row whose full-width rect holds the point, or
// -1.
int MonthChartCanvas::rowAt(const QPointF& pos) const {
    const MonthChartLayout l = currentLayout();
    for (int i = 0; i < l.rows.size(); ++i)
        if (l.rows[i].rect.contains(pos)) return i;
    return -1;
}

void MonthChartCanvas::hover(int row, const QPointF& pos) {
    // Row -1 hides the tip. The hand cursor shows only when a row is under the pointer and days
    // can be clicked.
    hovered_ = row;
    setCursor(row >= 0 && config_.onDay ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (row < 0 || !config_.tooltipLines) {
        if (tip_) tip_->hide();
        return;
    }
    const Json& days = list(config_.chart, "days");
    auto tip = static_cast<ChartTip*>(tip_.data());
    if (!tip) {
        // The tip is created once, as a child of the window so it can overlap neighbouring
        // widgets, and later hovers reuse it.
        tip = new ChartTip(window());
        tip_ = tip;
    }
    // Row indexes match days because the layout adds one row per day, in order.
    tip->setLines(config_.tooltipLines(days[size_t(row)]));
    // Below the row at the pointer, above it when the window ends first; always inside the window.
    QWidget* win = window();
    const QRectF rowRect = currentLayout().rows[row].rect;
    const QPoint below = mapTo(win, QPoint(int(pos.x()), int(rowRect.bottom()) + 2));
    const QPoint above = mapTo(win, QPoint(int(pos.x()), int(rowRect.top()) - 2));
    int x = below.x() - tip->width() / 2;
    // The shadow margin is subtracted so the visible box, not the widget's edge, sits 2 pixels
    // below the row.
    int y = below.y() - int(kTipShadow);
    // Example: a tip 82 high under a row ending at y 560 in a 600-high window would reach 638, so
    // it flips above the row.
    if (y + tip->height() > win->height()) y = above.y() - tip->height() + int(kTipShadow);
    // The tip is then kept within the window on both sides and at the top.
    x = qBound(0, x, qMax(0, win->width() - tip->width()));
    y = qMax(0, y);
    tip->move(x, y);
    tip->show();
    tip->raise();
}

void MonthChartCanvas::mouseMoveEvent(QMouseEvent* e) {
    hover(rowAt(e->position()), e->position());
    QWidget::mouseMoveEvent(e);
}

void MonthChartCanvas::mousePressEvent(QMouseEvent* e) {
    // A press counts only with the left button and when days can be clicked; any other press goes
    // to the base class.
    pressed_ = e->button() == Qt::LeftButton && config_.onDay ? rowAt(e->position()) : -1;
    if (pressed_ >= 0)
        e->accept();
    else
        QWidget::mousePressEvent(e);
}

void MonthChartCanvas::mouseReleaseEvent(QMouseEvent* e) {
    const int row = rowAt(e->position());
    // A tap needs the release to land on the same row as the press.
    const bool tap = pressed_ >= 0 && row == pressed_ && e->button() == Qt::LeftButton;
    pressed_ = -1;
    if (!tap || !config_.onDay) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    const QString date = currentLayout().rows[row].date;
    DayAction action = config_.onDay;  // the page may rebuild and drop this chart
    action(date);
}

void MonthChartCanvas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Containers that ignore height-for-width still give the rows their room.
    const int h = heightForWidth(width());
    if (minimumHeight() != h) setMinimumHeight(h);
}

void MonthChartCanvas::leaveEvent(QEvent* e) {
    hover(-1, {});
    QWidget::leaveEvent(e);
}

void MonthChartCanvas::hideEvent(QHideEvent* e) {
    // The tip is not a child of this widget, so hiding the chart does not hide the tip on its own.
    if (tip_) tip_->hide();
    QWidget::hideEvent(e);
}

void MonthChartCanvas::showEvent(QShowEvent* e) {
    // The window is checked on every show, because the chart may have been moved into another
    // window.
    watchWindow();
    QWidget::showEvent(e);
}

void MonthChartCanvas::watchWindow() {
    QWidget* win = window();
    if (win == window_) return;
    if (window_) window_->removeEventFilter(this);
    // A tip parented to the previous window is deleted, and the next hover makes a new one in the
    // new window.
    if (tip_ && tip_->parentWidget() != win) delete tip_.data();  // it lives in the old window
    window_ = win;
    // A chart with no parent is its own window, so there is no separate window to watch.
    if (win != this) win->installEventFilter(this);
}

bool MonthChartCanvas::eventFilter(QObject* watched, QEvent* e) {
    // The grid lines follow the window's width class, not the chart's.
    if (watched == window_ && e->type() == QEvent::Resize) update();
    return QWidget::eventFilter(watched, e);
}

// ---- The card.

MonthChart::MonthChart(MonthChartConfig config, QWidget* parent)
    : QWidget(parent), canvas_(new MonthChartCanvas(std::move(config))) {
    auto lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(siteCard(canvas_));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

MonthChart* outboundMonthChart(const Json& chart, const QString& monthLabel,
                               const OutboundChartOptions& options, QWidget* parent) {
    return new MonthChart(outboundChartConfig(chart, monthLabel, options), parent);
}

MonthChart* returnMonthChart(const Json& chart, const QString& monthLabel, DayAction onDay,
                             QWidget* parent) {
    return new MonthChart(returnChartConfig(chart, monthLabel, std::move(onDay)), parent);
}

}  // namespace core

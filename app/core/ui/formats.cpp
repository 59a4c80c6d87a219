/*
 * Turns numbers, rupiah amounts and ISO timestamps into display text, and builds a pager row, a
 * search field and a progress bar. Numbers are written as plain digits by the standard library and
 * then grouped, with commas for fmt and dots for rp. Timestamps go through parseInstant to Unix
 * seconds, are moved seven hours ahead and are split into calendar fields by day-count arithmetic.
 * wib, siteTime or logTime then lays them out, and text that does not parse is returned unchanged.
 */
#include "core/ui/formats.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

#include "core/shell/theme.h"
#include "core/ui/icons.h"
#include "core/ui/text.h"

namespace core {

namespace {

// "," between every three digits of the integer part; the one decimal never
// gets one (the rule of \B(?=(\d{3})+(?!\d)) on text with at most one decimal).
QString group(const std::string& digits, QChar sep) {
    // Counts digits from the right end of the integer part, so "1234567.5" gives "1,234,567.5".
    QString out;
    const size_t dot = digits.find('.');
    const size_t intLen = dot == std::string::npos ? digits.size() : dot;
    for (size_t i = 0; i < intLen; ++i) {
        if (i > 0 && (intLen - i) % 3 == 0) out += sep;
        out += QChar(digits[i]);
    }
    if (dot != std::string::npos) out += QString::fromLatin1(digits.c_str() + dot);
    return out;
}

QString groupedInteger(qint64 n, QChar sep) {
    if (n < 0) {
        // The magnitude of the smallest qint64 does not fit a qint64.
        const quint64 m = quint64(0) - quint64(n);
        return QStringLiteral("-") + group(std::to_string(m), sep);
    }
    return group(std::to_string(n), sep);
}

// The exact value of x >= 0 taken to the nearest tenth, exact ties upwards.
std::string tenths(double x) {
    // A double lies exactly halfway between two tenths only when its fraction
    // is .25 or .75; to_chars rounds those to even, so they are done by hand.
    if (std::fmod(x, 0.5) == 0.25) {
        const auto quarters = static_cast<unsigned long long>(x * 4);  // exact: x < 2^51 here
        // quarters is odd here, so 5*quarters is odd and adding 1 before halving rounds up. For
        // example, 2.25 is 9 quarters, n = 23, "2.3"; 0.75 is 3 quarters, n = 8, "0.8".
        const unsigned long long n = (5 * quarters + 1) / 2;             // ceil(x * 10)
        return std::to_string(n / 10) + "." + std::to_string(n % 10);
    }
    // 512 bytes hold the longest fixed double, which is 309 integer digits plus one decimal.
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

qint64 roundAway(double v) {
    const double r = std::round(v);  // halves away from zero
    // Only NaN fails r == r, and it gives 0; results at or past ±2^63 saturate.
    if (!(r == r)) return 0;
    if (r >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
    return qint64(r);
}

// Pads 0 to 9 with a leading zero; other values are written as they are.
QString two(int n) { return n < 10 && n >= 0 ? QStringLiteral("0") + QString::number(n) : QString::number(n); }

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
    // Counts years from March so that the leap day falls last. For the epoch day: y 1969, era 4,
    // yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Floor division, so negative years fall in the era below.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

struct Civil {
    qint64 year;
    int month, day, hour, minute, second;
};

Civil civilFromSeconds(qint64 secs) {
    // Seconds are floored to whole days: -1 becomes day -1 with 86399 left over, which is 23:59:59
    // of the day before the epoch.
    qint64 days = secs / 86400;
    qint64 rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // 719468 moves day 0 to the start of a March-based era, undoing the shift in daysFromCivil.
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Removes the leap days counted so far, giving the year of the era, from 0 to 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // Turns the March-based index 0..11 back into 1..12; January and February belong to the next
    // year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const qint64 y = qint64(yoe) + era * 400 + (m <= 2);
    return {y, int(m), int(d), int(rem / 3600), int(rem % 3600 / 60), int(rem % 60)};
}

// The display zone is a fixed seven hours ahead of UTC, with no daylight saving.
constexpr qint64 kWibOffset = 7 * 3600;

std::optional<Civil> wibFields(const QString& iso) {
    const auto secs = parseInstant(iso);
    if (!secs) return std::nullopt;
    return civilFromSeconds(*secs + kWibOffset);
}

// A non-string Json gives an empty string, which the formatters treat as empty input.
QString isoText(const Json& j) { return j.is_string() ? qs(j.get<std::string>()) : QString(); }

}  // namespace

QString fmt(qint64 n) { return groupedInteger(n, u','); }

QString fmt(double n) {
    if (std::isnan(n)) return QStringLiteral("NaN");
    if (std::isinf(n)) return n > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // For example, -1234.56 gives the digits 1234.6 and then "-1,234.6".
    const std::string digits = tenths(std::fabs(n));
    // The sign stays on values that round to zero (-0.04 gives -0.0).
    return (std::signbit(n) ? QStringLiteral("-") : QString()) + group(digits, u',');
}

QString fmt(const Json& n) {
    // Unsigned is checked first so that values above the int64 range keep their digits; anything
    // that is not a number reads "0".
    if (n.is_number_unsigned()) return group(std::to_string(n.get<std::uint64_t>()), u',');
    if (n.is_number_integer()) return fmt(qint64(n.get<std::int64_t>()));
    if (n.is_number_float()) return fmt(n.get<double>());
    return QStringLiteral("0");
}

// Halves round away from zero: 1500.5 gives "Rp 1.501" and -2.5 gives "Rp -3".
QString rp(double n) { return QStringLiteral("Rp ") + groupedInteger(roundAway(n), u'.'); }

QString rp(const Json& n) {
    if (n.is_number_unsigned()) return QStringLiteral("Rp ") + group(std::to_string(n.get<std::uint64_t>()), u'.');
    if (n.is_number_integer()) return QStringLiteral("Rp ") + groupedInteger(n.get<std::int64_t>(), u'.');
    if (n.is_number_float()) return rp(n.get<double>());
    // A value that is not a number reads "-".
    return QStringLiteral("-");
}

std::optional<qint64> parseInstant(const QString& iso, int* ms) {
    // Compiled once. Accepts a signed year of 4 to 6 digits with optional dashes and colons, an
    // optional time after T or a space with an optional fraction, and then Z or a ±hh[:mm] offset.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(iso);
    if (!m.hasMatch()) return std::nullopt;
    const qint64 year = m.captured(1).toLongLong();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 59)
        return std::nullopt;
    // Milliseconds come from the first three fraction digits, padded on the right: ".5" gives 500
    // and ".12345" gives 123.
    if (ms) *ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const qint64 clock = qint64(hour) * 3600 + minute * 60 + second;
    if (!m.captured(8).isEmpty()) {
        qint64 offset = 0;
        if (!m.captured(9).isEmpty()) {
            // For example, 10:00 at +07:00 gives a clock of 36000 minus 25200, which leaves 03:00
            // UTC. A bare Z leaves the offset at 0.
            offset = m.captured(10).toInt() * 3600 + m.captured(11).toInt() * 60;
            if (m.captured(9) == u"-") offset = -offset;
        }
        return daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + clock - offset;
    }
    // No zone designator: the computer's local time, as the server's texts
    // never are; the zone is read afresh (TZ may have changed).
    tzset();
    std::tm t{};
    t.tm_year = int(year - 1900);
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets the C library decide whether daylight saving applies.
    t.tm_isdst = -1;
    const std::time_t secs = std::mktime(&t);
    // -1 is also mktime's error value. It counts as an error except on the last day of 1969, where
    // -1 can be a real time.
    if (secs == std::time_t(-1) && !(t.tm_year == 69 && t.tm_mon == 11 && t.tm_mday == 31)) return std::nullopt;
    return qint64(secs);
}

QString wib(const QString& iso) {
    if (iso.isEmpty()) return QStringLiteral("-");
    // For example, an instant at 17:30 UTC reads 00:30 on the next day.
    const auto c = wibFields(iso);
    if (!c) return iso;
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(QString::number(c->year), two(c->month), two(c->day), two(c->hour), two(c->minute));
}

QString siteTime(const QString& iso) {
    if (iso.isEmpty()) return {};
    const auto c = wibFields(iso);
    if (!c) return iso;
    // civilFromSeconds gives a month from 1 to 12, so month - 1 always indexes within this table.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1 %2 %3, %4:%5")
        .arg(two(c->day), QString::fromLatin1(months[c->month - 1]), QString::number(c->year), two(c->hour),
             two(c->minute));
}

QString logTime(const QString& iso) {
    if (iso.isEmpty()) return {};
    const auto c = wibFields(iso);
    if (!c) return iso;
    // Uses day/month/year order with seconds, unlike the year-first form of wib.
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(two(c->day), two(c->month), QString::number(c->year), two(c->hour), two(c->minute), two(c->second));
}

QString wib(const Json& iso) { return wib(isoText(iso)); }
QString siteTime(const Json& iso) { return siteTime(isoText(iso)); }
QString logTime(const Json& iso) { return logTime(isoText(iso)); }

// --- controls ---------------------------------------------------------------

QWidget* pager(const QString& text, std::function<void()> previous, std::function<void()> next, QWidget* parent) {
    auto row = new QWidget(parent);
    row->setObjectName(QStringLiteral("Pager"));
    auto box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    // A button with no callback is disabled, and a missing icon falls back to a text glyph.
    auto button = [row](const char* icon, const QString& tip, const QString& fallback, std::function<void()> fn) {
        auto b = new QToolButton(row);
        const QIcon i = core::icon(QString::fromLatin1(icon), theme::kText, 24);
        if (i.isNull())
            b->setText(fallback);
        else
            b->setIcon(i);
        b->setIconSize({24, 24});
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAutoRaise(true);
        b->setEnabled(bool(fn));
        if (fn) QObject::connect(b, &QToolButton::clicked, row, [fn] { fn(); });
        return b;
    };
    box->addWidget(button("chevron-left", QStringLiteral("Previous"), QStringLiteral("‹"), std::move(previous)));
    auto label = new Text(text, row);
    label->setAlignment(Qt::AlignCenter);
    // The label takes the stretch, which pushes the chevrons to the two ends.
    box->addWidget(label, 1);
    box->addWidget(button("chevron-right", QStringLiteral("Next"), QStringLiteral("›"), std::move(next)));
    return row;
}

QWidget* searchField(QLineEdit* controller, const QString& label, std::function<void(const QString&)> onSubmit,
                     QWidget* parent) {
    auto wrap = new QWidget(parent);
    wrap->setObjectName(QStringLiteral("SearchField"));
    auto box = new QVBoxLayout(wrap);
    box->setContentsMargins(0, 8, 0, 8);
    // wrap becomes the line edit's parent, so the edit is deleted along with it.
    controller->setParent(wrap);
    controller->setPlaceholderText(label);
    controller->setAccessibleName(label);
    controller->setToolTip(label);
    controller->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 8px 8px; "
                                             "background: %2; } QLineEdit:focus { border-color: %3; }")
                                  .arg(theme::hex(theme::kSecondary), theme::hex(theme::kWhite),
                                       theme::hex(theme::kSeed)));
    const QIcon icon = core::icon(QStringLiteral("search"), theme::kSecondary, 20);
    if (!icon.isNull()) controller->addAction(icon, QLineEdit::LeadingPosition);
    // Enter submits the current text, and wrap is the connection context.
    QObject::connect(controller, &QLineEdit::returnPressed, wrap, [controller, fn = std::move(onSubmit)] {
        if (fn) fn(controller->text());
    });
    box->addWidget(controller);
    return wrap;
}

namespace {

class Bar : public QWidget {
public:
    Bar(double fraction, QWidget* parent) : QWidget(parent), fraction_(std::clamp(fraction, 0.0, 1.0)) {
        // std::clamp passes NaN through unchanged, so NaN is set to 0 here.
        if (std::isnan(fraction)) fraction_ = 0;
        setObjectName(QStringLiteral("ProgressBar"));
        setFixedHeight(12);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {100, 12}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QPainterPath clip;
        clip.addRoundedRect(rect(), 6, 6);
        p.setClipPath(clip);
        // Paints a grey track and then the amber fill; the 6-pixel corner clip on the 12-pixel bar
        // rounds the bar's ends.
        p.fillRect(rect(), QColor(0, 0, 0, 31));
        p.fillRect(QRectF(0, 0, width() * fraction_, height()), QColor(0xF5, 0x9E, 0x0B));
    }

private:
    double fraction_;
};

}  // namespace

QWidget* bar(double fraction, QWidget* parent) { return new Bar(fraction, parent); }

}  // namespace core

// How long a page with a SiteTable of 100, 1,000 and 5,000 rows takes from the
// reply's bytes to a drawn screen: parse the document, build the table's rows,
// lay the page out in a 1280 x 720 window and draw what the window shows.
// The window exists already, as it does when a page fetches its document.
// Prints the median of several runs for four kinds of rows: text only, a
// status pill in each, a pill and two icon buttons drawn by the table, and
// the same with the two buttons as widgets. Target: 1,000 rows under 100 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/json/json.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/chips.h"
#include "core/ui/formats.h"
#include "core/ui/site_table.h"

using namespace core;

namespace {

// Builds a reply of n rows whose fields vary by index: every seventh row (i % 7 == 0) has a null
// koli total, so the dash branch is drawn; every fourth row is done; and every third row, starting
// at row 0, has the other courier group.
QByteArray document(int rows) {
    Json list = Json::array();
    for (int i = 0; i < rows; ++i) {
        list.push_back({{"number", 100000 + i},
                        {"pallet", "PLT-" + std::to_string(4000 + i)},
                        {"courierGroup", i % 3 ? "JNE Regular" : "SiCepat Halu"},
                        {"doCount", 10 + i % 90},
                        {"koliTotal", i % 7 ? Json(3 * i) : Json()},
                        {"status", i % 4 ? "open" : "done"},
                        {"createdLabel", "07 Mar 2025, 14:05"},
                        {"createdBy", "operator" + std::to_string(i % 40)}});
    }
    // The rows sit under data together with an empty query and a single-page pager, the shape the
    // page reads.
    Json doc = {{"data",
                 {{"q", ""},
                  {"rows", list},
                  {"pager",
                   {{"total", rows},
                    {"page", 1},
                    {"totalPages", 1},
                    {"prevHref", nullptr},
                    {"nextHref", nullptr}}}}}};
    return QByteArray::fromStdString(doc.dump());
}

// One column spec for each of the eight cells in every Row built below, in the same order; the
// last, unnamed column holds the tool cell.
QList<Col> columns() {
    return {{"#", Qt::AlignLeft, 1, 56},           {"Pallet", Qt::AlignLeft, 1.4},
            {"Courier group", Qt::AlignLeft, 1.4}, {"DOs", Qt::AlignRight, 1, 64},
            {"Koli", Qt::AlignRight, 1, 64},       {"Status", Qt::AlignLeft, 1, 80},
            {"Created", Qt::AlignLeft, 1.4},       {"", Qt::AlignRight, 1, 104}};
}

// Chooses what the status cell and the last cell hold, from plain text up to real widgets.
enum class Kind { Text, Pill, Buttons, Widgets };

// One run: bytes to a drawn window. Returns milliseconds.
double run(QScrollArea& window, const QByteArray& bytes, Kind kind) {
    // The timer starts before parsing, so each figure runs from the raw bytes to the drawn window.
    QElapsedTimer t;
    t.start();
    const std::optional<Json> doc = parseJson(bytes);
    const Json& page = at(*doc, "data");
    QList<Row> rows;
    const Json& items = list(page, "rows");
    rows.reserve(int(items.size()));
    const CellStyle mono{0, QFont::Normal, true, std::nullopt};
    const CellStyle code{0, QFont::DemiBold, true, theme::kText};
    const CellStyle small{12, QFont::Normal, false, theme::kSecondary};
    for (const Json& r : items) {
        const QString status = str(r, "status");
        Cell statusCell = kind == Kind::Text ? Cell(status) : pillCell(status);
        // The last cell stays an empty text cell unless kind is Buttons or Widgets.
        Cell last(QString{});
        if (kind == Kind::Buttons)
            last = Cell::buttons(
                {iconSpec(
                     QStringLiteral("eye"), [] {}, QStringLiteral("Detail")),
                 iconSpec(
                     QStringLiteral("printer"), [] {}, QStringLiteral("Print handover"))});
        if (kind == Kind::Widgets) {
            // This builds a widget with its own layout and two icon buttons for every row, which
            // is the cost this kind adds.
            auto tools = new QWidget;
            auto row = new QHBoxLayout(tools);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            row->addWidget(iconButton(
                QStringLiteral("eye"), [] {}, QStringLiteral("Detail")));
            row->addWidget(iconButton(
                QStringLiteral("printer"), [] {}, QStringLiteral("Print handover")));
            last = Cell(tools);
        }
        // Eight cells in column order; the koli cell shows a dash whenever the value is not a
        // number.
        rows << Row{Cell(text(at(r, "number")), code),
                    Cell(str(r, "pallet"), mono),
                    str(r, "courierGroup"),
                    fmt(at(r, "doCount")),
                    at(r, "koliTotal").is_number() ? fmt(at(r, "koliTotal")) : QStringLiteral("—"),
                    statusCell,
                    Cell(str(r, "createdLabel")).line(str(r, "createdBy"), small),
                    last};
    }

    auto body = new QWidget;
    auto col = new QVBoxLayout(body);
    col->setContentsMargins(24, 24, 24, 24);
    col->addWidget(new SiteTable({.cols = columns(),
                                  .rows = std::move(rows),
                                  .empty = "No tickets yet.",
                                  .minWidth = 820,
                                  .plainHeader = true}));
    // The previous body is taken out and deleted, so widgets do not pile up from run to run; on
    // the first run takeWidget gives null, and deleting null does nothing.
    delete window.takeWidget();
    window.setWidget(body);
    // Pending events are processed so layout happens before rendering; render then draws the
    // window into an image the size of the window.
    QCoreApplication::processEvents();
    QImage shot(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&shot);
    return t.nsecsElapsed() / 1e6;
}

// Returns the upper middle value: index 4 of nine runs, and index 1 of three.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Qt is set to draw offscreen unless the caller picked a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app);
    QScrollArea window;
    // The window is shown so it gets a real layout at 1280 by 720, but it is kept off the screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setWidgetResizable(true);
    window.resize(1280, 720);
    window.show();
    QCoreApplication::processEvents();

    std::printf(
        "SiteTable page: parse + build + lay out + draw in a 1280x720 window (median ms)\n");
    std::printf("%8s %10s %10s %20s %20s\n", "rows", "text", "+ pill", "+ 2 drawn buttons",
                "+ 2 button widgets");
    for (int n : {100, 1000, 5000}) {
        const QByteArray bytes = document(n);
        // 5,000 rows get five runs, and only three for the widget kind, to keep the total time
        // down.
        const int runs = n >= 5000 ? 5 : 9;
        // One untimed Widgets run first, so later timings do not include first-use loading.
        run(window, bytes, Kind::Widgets);  // warm caches (fonts, glyphs, icons)
        std::vector<double> text, pill, buttons, widgets;
        for (int i = 0; i < runs; ++i) text.push_back(run(window, bytes, Kind::Text));
        for (int i = 0; i < runs; ++i) pill.push_back(run(window, bytes, Kind::Pill));
        for (int i = 0; i < runs; ++i) buttons.push_back(run(window, bytes, Kind::Buttons));
        for (int i = 0; i < (n >= 5000 ? 3 : runs); ++i)
            widgets.push_back(run(window, bytes, Kind::Widgets));
        std::printf("%8d %10.1f %10.1f %20.1f %20.1f\n", n, median(text), median(pill),
                    median(buttons), median(widgets));
    }
    return 0;
}

// The small components of the site kit: buttons, pills, chips, stat cards,
// the month switcher, the pager bar, the search fields and the filter rule,
// headings, cards and icons. A gallery of them is rendered for review.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/card.h"
#include "core/ui/chips.h"
#include "core/ui/fit_text.h"
#include "core/ui/headings.h"
#include "core/ui/icons.h"
#include "core/ui/search_field.h"
#include "core/ui/site_pager.h"
#include "core/ui/stat_cards.h"
#include "core/ui/text.h"
#include "support/look.h"
#include "support/testenv.h"
#include "support/widgets.h"

using namespace core;
using testenv::framed;

namespace {

// The widget drawn on white, as a page card would show it.
QImage drawn(QWidget* w) {
    // Only DrawChildren is passed, without DrawWindowBackground, so the widget's own background is
    // not filled and white shows wherever the widget paints nothing.
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Compares red, green and blue within a tolerance and ignores alpha; the default 3 absorbs
// rounding in antialiased edges and blended colours.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Mixes over onto under per channel as over × alpha + under × (1 − alpha); kLine at 0.3 over white
// gives each channel 0.3 × line + 0.7 × 1.0, the look of a 30 % opacity outline.
QColor blend(const QColor& over, const QColor& under, qreal alpha) {
    return QColor::fromRgbF(over.redF() * alpha + under.redF() * (1 - alpha),
                            over.greenF() * alpha + under.greenF() * (1 - alpha),
                            over.blueF() * alpha + under.blueF() * (1 - alpha));
}

}  // namespace

class ComponentsKitTest : public QObject {
    Q_OBJECT
  private slots:
    // Loads the look before any slot, so theme fonts, colours and icons are in place for every
    // check.
    void initTestCase() { testenv::loadLook(); }

    // Figures in columns and counters line up: the bundled face's digits all
    // have one width (Qt 6.4 cannot ask for tabular figures by feature).
    void tabularFigures() {
        // At 22 px and each of four weights, the resolved family must be the bundled one; on
        // failure the message prints the family actually found.
        for (QFont::Weight w : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
            const QFont f = theme::font(22, w);
            QVERIFY2(QFontInfo(f).family().contains(QLatin1String("Plex")), qPrintable(QFontInfo(f).family()));
            const QFontMetricsF fm(f);
            const qreal zero = fm.horizontalAdvance(QLatin1Char('0'));
            // Digits 1 to 9 must each advance exactly as far as 0, with no tolerance.
            for (char c = '1'; c <= '9'; ++c) QCOMPARE(fm.horizontalAdvance(QLatin1Char(c)), zero);
        }
    }

    // A tap reaches the callback once; without one the button is inert.
    void buttonTaps_data() {
        // Each row names a factory call below; every kind is then tried both with and without a
        // callback.
        QTest::addColumn<QString>("kind");
        QTest::newRow("small") << "small";
        QTest::newRow("small danger") << "danger";
        QTest::newRow("blue") << "blue";
        QTest::newRow("blue secondary") << "secondary";
        QTest::newRow("arrow") << "arrow";
        QTest::newRow("pill") << "pill";
    }
    void buttonTaps() {
        QFETCH(QString, kind);
        for (bool withTap : {true, false}) {
            int taps = 0;
            // An empty Action means no callback.
            Action fn = withTap ? Action([&] { ++taps; }) : Action();
            // The pill takes its callback through the onTap field of its options.
            KitButton* b = kind == "small"       ? smallButton("Prev", fn)
                           : kind == "danger"    ? smallButton("Delete", fn, true)
                           : kind == "blue"      ? blueButton("New ticket", "plus", fn)
                           : kind == "secondary" ? blueButton("Export", "download", fn, true)
                           : kind == "arrow"     ? arrowButton("chevron-right", fn, "Next month")
                                                 : pill("Open", {.onTap = fn});
            auto win = framed(b, 300, 80);
            // Clicks the centre of shapeRect, the drawn surface, which can sit inside the widget's
            // bounds, like the blue button's 6-pixel margins or the arrow's 3.
            QTest::mouseClick(b, Qt::LeftButton, {}, b->shapeRect().center());
            // The short wait and event pass let a callback delivered through the event loop run
            // before counting.
            QTest::qWait(1);
            QCoreApplication::processEvents();
            QCOMPARE(taps, withTap ? 1 : 0);
            // A button is enabled exactly when it was given a callback, so an inert one also
            // ignores the click.
            QCOMPARE(b->isEnabled(), withTap);
        }
    }

    // What the user sees of each button: surface, outline, fading.
    void buttonLooks() {
        // row owns every button once setParent runs, so all are freed when row leaves scope.
        QWidget row;
        KitButton* small = smallButton("Prev", [] {});
        KitButton* smallInert = smallButton("Prev", {});
        KitButton* danger = smallButton(
            "Delete", [] {}, true);
        KitButton* blue = blueButton("New", "plus", [] {});
        KitButton* secondary = blueButton(
            "Export", "download", [] {}, true);
        KitButton* blueInert = blueButton("New", "plus", {});
        KitButton* arrow = arrowButton(
            "chevron-left", [] {}, "Previous month");
        KitButton* arrowInert = arrowButton("chevron-right", {}, "Next month");
        for (KitButton* b :
             {small, smallInert, danger, blue, secondary, blueInert, arrow, arrowInert}) {
            b->setParent(&row);
            // Sized to its hint, as a layout would size it, so shapeRect sits where it would on a
            // page.
            b->resize(b->sizeHint());
        }

        auto edge = [](KitButton* b) {  // the outline, half-way down the left side
            const QRect s = b->shapeRect();
            return drawn(b).pixelColor(s.left(), s.center().y());
        };
        auto surface = [](KitButton* b) {  // just inside the left side
            const QRect s = b->shapeRect();
            return drawn(b).pixelColor(s.left() + 3, s.center().y());
        };
        QVERIFY(near(edge(small), theme::kLine));
        QVERIFY(near(edge(danger), theme::kDangerLine));
        // An inert small button is drawn at 30 % opacity, so its outline is kLine blended onto
        // white at 0.3.
        QVERIFY(near(edge(smallInert), blend(theme::kLine, Qt::white, 0.3)));  // 30 % opacity
        QVERIFY(near(surface(small), Qt::white));
        QVERIFY(near(surface(blue), theme::kPrimary));
        QVERIFY(near(surface(secondary), Qt::white));
        QVERIFY(near(edge(secondary), theme::kBorder));
        // The inert blue button must differ from kPrimary by more than 40 in some channel, so its
        // fading is plainly visible.
        QVERIFY(!near(surface(blueInert), theme::kPrimary, 40));
        // The arrow is filled blue when active and kLine grey when inert.
        QVERIFY(near(surface(arrow), theme::kPrimary));
        QVERIFY(near(surface(arrowInert), theme::kLine));

        // Sizes: the blue button is at least 34 high with 6 free on each side;
        // the arrow is a 28 square (16 icon, 6 around) with 3 free on each side.
        QVERIFY(blue->sizeHint().height() >= 34);
        // Example: a hint 120 wide with shapeRect right at 113 gives 120 − 113 − 1 = 6 free on the
        // right.
        QCOMPARE(blue->shapeRect().left(), 6);
        QCOMPARE(blue->sizeHint().width() - blue->shapeRect().right() - 1, 6);
        // 34 = 3 + 28 + 3 across, and the 28 square is 6 + 16 + 6 around the icon.
        QCOMPARE(arrow->sizeHint(), QSize(34, 28));
        QCOMPARE(arrow->shapeRect(), QRect(3, 0, 28, 28));
        QCOMPARE(arrow->accessibleName(), QStringLiteral("Previous month"));
        // The small button: 12-pixel text padded 8 across and 4 down.
        const QFontMetricsF fm(theme::font(12));
        // Width is the text advance plus 8 on each side, height the line height plus 4 above and
        // below, each within a pixel for rounding.
        QVERIFY(qAbs(small->sizeHint().width() - (fm.horizontalAdvance("Prev") + 16)) <= 1);
        QVERIFY(qAbs(small->sizeHint().height() - (fm.height() + 8)) <= 1);
    }

    // Default green, the dot before the text, fully rounded ends.
    void pills() {
        // With no options a pill uses kPillBg and kPillFg.
        KitButton* plain = pill("Done");
        KitButton* dotted = pill("Done", {.dot = true});
        const QColor bg(0xDB, 0xEA, 0xFE), fg(0x1E, 0x40, 0xAF);
        KitButton* blue = pill("Open", {.bg = bg, .fg = fg});
        for (KitButton* p : {plain, dotted, blue}) p->resize(p->sizeHint());
        QCOMPARE(dotted->sizeHint().width() - plain->sizeHint().width(), 10);  // 6 dot + 4 gap
        const QImage a = drawn(plain), b = drawn(dotted), c = drawn(blue);
        // x 4 lies in the left padding, before any text.
        QVERIFY(near(a.pixelColor(4, a.height() / 2), theme::kPillBg));  // before the text
        QVERIFY(
            near(b.pixelColor(8 + 3, b.height() / 2), theme::kPillFg, 30));  // centre of the dot
        QVERIFY(near(c.pixelColor(5, c.height() / 2), bg));
        // The rounded ends leave the top-left corner unpainted, so drawn's white shows there.
        QVERIFY(near(a.pixelColor(0, 0), Qt::white));  // round ends leave the corners empty
        QCOMPARE(plain->findBlocks(), QStringList{"Done"});
        // Not tappable without onTap, yet drawn at full strength.
        QVERIFY(!plain->isEnabled());
    }

    // count is JSON text parsed for each row: null shows the label alone, integers get comma
    // thousands separators, and a real keeps the form it was sent in.
    void chipText_data() {
        QTest::addColumn<QString>("count");  // JSON text
        QTest::addColumn<QString>("shown");
        QTest::newRow("no count") << "null"
                                  << "Paid";
        QTest::newRow("thousands") << "1234"
                                   << "Paid 1,234";
        QTest::newRow("zero") << "0"
                              << "Paid 0";
        QTest::newRow("real kept as sent") << "12.0"
                                           << "Paid 12.0";
        QTest::newRow("millions") << "1234567"
                                  << "Paid 1,234,567";
    }
    void chipText() {
        QFETCH(QString, count);
        QFETCH(QString, shown);
        QCOMPARE(core::chipText({"Paid", Json::parse(count.toStdString())}), shown);
    }

    // Chips wrap 6 apart with 12 under the whole; the active one is blue.
    void chipsRow() {
        int taps = 0;
        QList<FilterChip> chips;
        // Eight chips with counts 0 to 700, the third active, all sharing one counter; a ninth has
        // no count and no callback.
        for (int i = 0; i < 8; ++i)
            chips.append(
                {QStringLiteral("Courier %1").arg(i), Json(i * 100), i == 2, [&] { ++taps; }});
        chips.append({"Inert", Json(), false, {}});
        QWidget* row = filterChips(chips);
        // A 360-pixel frame is narrow enough to force the chips onto several lines.
        auto win = framed(row, 360);
        const QList<KitButton*> kids = row->findChildren<KitButton*>();
        QCOMPARE(kids.size(), 9);
        // Neighbours on one line are 6 apart.
        QCOMPARE(kids[1]->x() - kids[0]->geometry().right() - 1, 6);
        int lines = 1;
        // Each time a chip sits lower than the one before it, a line has begun: it starts at x 0,
        // 6 below the previous chip.
        for (int i = 1; i < kids.size(); ++i)
            if (kids[i]->y() > kids[i - 1]->y()) {
                ++lines;
                QCOMPARE(kids[i]->y() - kids[i - 1]->geometry().bottom() - 1, 6);
                QCOMPARE(kids[i]->x(), 0);
            }
        QVERIFY(lines >= 3);
        // 12 pixels are left free under the last line.
        QCOMPARE(row->height(), kids.last()->geometry().bottom() + 1 + 12);
        // x 3 is inside the chip's surface: blue for the active chip, white for the others.
        QVERIFY(near(drawn(kids[2]).pixelColor(3, kids[2]->height() / 2), theme::kPrimary));
        QVERIFY(near(drawn(kids[1]).pixelColor(3, kids[1]->height() / 2), Qt::white));
        // kids[5] has a callback and kids[8] is the inert chip, so two clicks make one tap.
        QTest::mouseClick(kids[5], Qt::LeftButton);
        QTest::mouseClick(kids[8], Qt::LeftButton);
        QTRY_COMPARE(taps, 1);
    }

    // Cards a row and value size follow the window's width.
    void statCardsLayout_data() {
        // By window width: two cards a row below 1024 and four from 1024; values at 20 px except
        // below 640, where they drop to 16.
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<int>("valueSize");
        QTest::newRow("1000: two of 20") << 1000 << 2 << 20;
        QTest::newRow("1024: four") << 1024 << 4 << 20;
        QTest::newRow("800: two") << 800 << 2 << 20;
        QTest::newRow("639: small values") << 639 << 2 << 16;
        QTest::newRow("640") << 640 << 2 << 20;
    }
    void statCardsLayout() {
        QFETCH(int, windowWidth);
        QFETCH(int, perRow);
        QFETCH(int, valueSize);
        QList<StatCard> cards;
        // Five cards, so with either two or four per row a second row exists for the checks below.
        for (int i = 0; i < 5; ++i)
            cards.append({QStringLiteral("Label %1").arg(i), QStringLiteral("%1").arg(i * 1111),
                          "sub", theme::kPrimary});
        StatCards* grid = statCards(cards);
        auto win = framed(grid, windowWidth, 700);
        const QList<Card*> boxes = grid->findChildren<Card*>();
        QCOMPARE(boxes.size(), 5);
        // Cards share the width minus 12-pixel gaps: 1024 with four per row gives (1024 − 36) / 4
        // = 247, and 800 with two gives (800 − 12) / 2 = 394.
        const int w = (windowWidth - (perRow - 1) * 12) / perRow;
        for (Card* b : boxes) QCOMPARE(b->width(), w);
        for (int i = 1; i < perRow; ++i) {
            QCOMPARE(boxes[i]->y(), boxes[0]->y());
            QCOMPARE(boxes[i]->x() - boxes[i - 1]->geometry().right() - 1, 12);
        }
        // The first card after a full row starts the next row at x 0, 12 below.
        QCOMPARE(boxes[perRow]->x(), 0);
        QCOMPARE(boxes[perRow]->y() - boxes[0]->geometry().bottom() - 1, 12);
        // Every value widget carries the row's font size.
        for (FitText* v : grid->values()) QCOMPARE(v->font().pixelSize(), valueSize);
    }

    // Resizing the window across 1024 re-lays the cards.
    void statCardsFollowWindow() {
        QList<StatCard> cards;
        for (int i = 0; i < 4; ++i) cards.append({"L", "1", "s", theme::kText});
        StatCards* grid = statCards(cards);
        // At 1000 the four cards take two rows.
        auto win = framed(grid, 1000);
        const QList<Card*> boxes = grid->findChildren<Card*>();
        QVERIFY(boxes[2]->y() > boxes[0]->y());
        // Crossing 1024 must re-lay the grid on its own; QTRY allows for a deferred relayout.
        win->resize(1100, 400);
        QCoreApplication::processEvents();
        QTRY_COMPARE(boxes[3]->y(), boxes[0]->y());
    }

    // A value wider than its card is scaled down to fit, never up; caps upper-cases the label.
    void statValueFits() {
        // The second argument true is what upper-cases the label checked at the end.
        StatCards* grid =
            statCards({{"Paid out", "Rp 1.234.567.890.123", "this month", theme::kText}}, true);
        auto win = framed(grid, 300);
        FitText* v = grid->values().first();
        // The long value in a 300-pixel window must be shrunk.
        QVERIFY(v->scale() < 1.0);
        // Scaled width is the natural advance times scale, which must fit the widget, with half a
        // pixel for rounding.
        QVERIFY(QFontMetricsF(v->font()).horizontalAdvance(v->text()) * v->scale() <=
                v->width() + 0.5);
        // The widget's height shrinks with the scale too, staying under the unscaled line height.
        QVERIFY(v->height() < QFontMetricsF(v->font()).height());
        const QList<QRectF> r = v->findRects(0, 0, 2);
        // The rectangles reported for the text also end inside the widget.
        QVERIFY(!r.isEmpty() && r[0].right() <= v->width());
        QVERIFY(grid->findChild<Text*>()->text() == QStringLiteral("PAID OUT"));

        // A short value in a wide window keeps scale at exactly 1.0 rather than growing to fill
        // the room.
        StatCards* roomy = statCards({{"x", "12", "", theme::kText}});
        auto win2 = framed(roomy, 1200);
        QCOMPARE(roomy->values().first()->scale(), 1.0);
    }

    // Previous only with its callback; next always, grey and inert without.
    void monthSwitcher_data() {
        // views: the label and next button always, plus a previous button only when its callback
        // is given.
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("views");
        QTest::newRow("both") << true << true << 3;
        QTest::newRow("no previous") << false << true << 2;
        QTest::newRow("no next") << true << false << 3;
        QTest::newRow("neither") << false << false << 2;
    }
    void monthSwitcher() {
        QFETCH(bool, prev);
        QFETCH(bool, next);
        QFETCH(int, views);
        const QList<QWidget*> v = core::monthSwitcher("March 2025", prev ? Action([] {}) : Action(),
                                                      next ? Action([] {}) : Action());
        QCOMPARE(v.size(), views);
        // The label's index depends on whether a previous button leads the list.
        auto label = qobject_cast<Text*>(v[prev ? 1 : 0]);
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("March 2025"));
        // The label is at least 128 wide whatever the month text.
        QVERIFY(label->minimumWidth() >= 128);
        auto last = qobject_cast<KitButton*>(v.last());
        QCOMPARE(last->accessibleName(), QStringLiteral("Next month"));
        // The next button is always present but enabled only with a callback.
        QCOMPARE(last->isEnabled(), next);
        if (prev) QCOMPARE(v.first()->accessibleName(), QStringLiteral("Previous month"));
        // The caller owns the returned widgets, so they are freed here.
        qDeleteAll(v);
    }

    // No pager: no room taken. Otherwise the numbers as sent and the links behind the buttons.
    void sitePagerBar() {
        // A null pager yields a widget 0 high, taking no room in a layout.
        QWidget* none = sitePager(Json(), {});
        auto w0 = framed(none, 500);
        QCOMPARE(none->height(), 0);

        QStringList asked;
        int followed = 0;
        const Json pager = Json::parse(
            R"({"total":1234,"page":2,"totalPages":7,"prevHref":null,"nextHref":"/outbound/handover?page=3"})");
        // The link factory is asked once per href, prev first; a non-string href gets an empty
        // Action, which leaves that button disabled.
        QWidget* bar = sitePager(pager, [&](const Json& href) -> Action {
            asked << (href.is_string() ? qs(href.get<std::string>()) : QStringLiteral("<none>"));
            if (!href.is_string()) return {};
            return [&] { ++followed; };
        });
        auto w1 = framed(bar, 500);
        QStringList texts;
        for (Text* t : bar->findChildren<Text*>()) texts << t->text();
        // The numbers appear as the pager sent them: the total with "total", then page /
        // totalPages.
        QCOMPARE(texts, (QStringList{"1234 total", "2 / 7"}));
        QCOMPARE(asked, (QStringList{"<none>", "/outbound/handover?page=3"}));
        const QList<KitButton*> buttons = bar->findChildren<KitButton*>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->text(), QStringLiteral("Prev"));
        QVERIFY(!buttons[0]->isEnabled());
        QVERIFY(buttons[1]->isEnabled());
        // The disabled Prev ignores its click, so only Next runs its action.
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QTRY_COMPARE(followed, 1);
        // The total takes the free width; the buttons sit at the right end, 12 from the edge.
        QCOMPARE(buttons[1]->geometry().right(), 500 - 1 - 12);
        // The 1-pixel top rule.
        QVERIFY(near(drawn(bar).pixelColor(250, 0), theme::kLine));
    }

    // Enter and the button both search with the text as typed; an old box no longer answers.
    void siteSearchRuns() {
        // The field belongs to the caller and outlives every box siteSearch builds around it.
        QLineEdit field;
        QStringList searched;
        // The last argument fixes the box width at 300.
        QWidget* first = siteSearch(
            &field, "#, pallet, courier group, DO",
            [&](const QString& t) { searched << "old:" + t; }, 300);
        auto win = framed(first, 800);
        QCOMPARE(first->width(), 300);
        QCOMPARE(field.placeholderText(), QStringLiteral("#, pallet, courier group, DO"));
        field.setFocus();
        // The text is passed on as typed, spaces included, with no trimming.
        QTest::keyClicks(&field, " PLT 7 ");
        QTest::keyClick(&field, Qt::Key_Return);
        QCOMPARE(searched, QStringList{"old: PLT 7 "});

        // The page redraws: the same field moves into a new box.
        QWidget* second =
            siteSearch(&field, "hint", [&](const QString& t) { searched << "new:" + t; });
        // The second box is added before the first is deleted; the field has already moved into
        // the second box, so deleting the first leaves it alive.
        win->layout()->addWidget(second);
        delete first;
        QCoreApplication::processEvents();
        // The field sits one widget below the new box.
        QCOMPARE(field.parentWidget()->parentWidget(), second);
        // Return, and then the Search button, reach only the new callback; the old one never runs
        // again.
        QTest::keyClick(&field, Qt::Key_Return);
        auto button = second->findChild<KitButton*>();
        QCOMPARE(button->text(), QStringLiteral("Search"));
        // The Search button is at least 36 high.
        QVERIFY(button->height() >= 36);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(searched, (QStringList{"old: PLT 7 ", "new: PLT 7 ", "new: PLT 7 "}));
    }

    // A blank or spaces-only query shows the total as "N users"; otherwise it shows "shown of
    // total", ignoring padding around the query.
    void liveCount_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("count");
        QTest::newRow("empty") << ""
                               << "42 users";
        QTest::newRow("only spaces") << "   "
                                     << "42 users";
        QTest::newRow("a query") << "an"
                                 << "7 of 42";
        QTest::newRow("padded query") << " an "
                                      << "7 of 42";
    }
    void liveCount() {
        QFETCH(QString, typed);
        QFETCH(QString, count);
        QCOMPARE(core::liveCount(typed, 7, 42), count);
    }

    // The caller filters and redraws on every change; typing goes on in the same field.
    void liveSearchRedraw() {
        const QStringList names{"Ana", "Andi", "Budi", "Citra"};
        QLineEdit field;
        QWidget host;
        auto col = new QVBoxLayout(&host);
        QPointer<QWidget> shown;
        int changes = 0;
        // Each change rebuilds the box around the same field, adds it, and retires the old box
        // with deleteLater, which defers its deletion until control returns to the event loop.
        std::function<void()> draw = [&] {
            int n = 0;
            // Counts the names the current text matches: "an" matches Ana and Andi, giving 2.
            for (const QString& s : names) n += core::matches(field.text(), QStringList{s}) ? 1 : 0;
            // Arguments: the field, its hint, the matched count, the total and the change
            // callback, which redraws.
            QWidget* next = liveSearch(&field, "Search name", n, int(names.size()), [&] {
                ++changes;
                draw();
            });
            col->addWidget(next);
            if (shown) shown->deleteLater();
            shown = next;
        };
        draw();
        host.resize(600, 200);
        host.show();
        // Activating the window lets the field take keyboard focus.
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        field.setFocus();
        QCoreApplication::processEvents();
        // An empty field matches all four names, so the count reads "4 users".
        QCOMPARE(shown->findChild<Text*>()->text(), QStringLiteral("4 users"));
        // (The offscreen platform keeps no focus window: ask the application.)
        QCOMPARE(QApplication::focusWidget(), &field);
        // Two keystrokes bring two changes and two redraws.
        QTest::keyClicks(&field, "an");
        QTRY_COMPARE(changes, 2);
        QTRY_COMPARE(shown->findChild<Text*>()->text(), QStringLiteral("2 of 4"));
        QCOMPARE(field.text(), QStringLiteral("an"));
        // Focus stays in the field across the redraws, and the typed text is kept.
        QTRY_COMPARE(QApplication::focusWidget(), &field);
        // After the redraws the field lives in the newest box, inside a container at most 320
        // wide.
        QCOMPARE(field.parentWidget()->parentWidget(), shown.data());
        QVERIFY(field.parentWidget()->width() <= 320);
    }

    // The query is trimmed and matched case-insensitively as a substring of any field; an empty or
    // blank query matches everything, even no fields, while inner spaces are kept, so "a b" is not
    // found in "ab".
    void matches_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("found");
        QTest::newRow("upper case between spaces")
            << "  BUD  " << QStringList{"x", "abudiman"} << true;
        QTest::newRow("empty query, empty fields") << "" << QStringList{"", ""} << true;
        QTest::newRow("only spaces") << "   " << QStringList{} << true;
        QTest::newRow("absent") << "zz" << QStringList{"ana", "budi"} << false;
        QTest::newRow("inner space kept") << "a b" << QStringList{"ab"} << false;
    }
    void matches() {
        QFETCH(QString, query);
        QFETCH(QStringList, fields);
        QFETCH(bool, found);
        QCOMPARE(core::matches(query, fields), found);
    }
    // Document values: absent fields count as empty, numbers as the server wrote them.
    void matchesJson() {
        const Json row = Json::parse(R"({"name":null,"nik":12045})");
        // A null field and a missing one both count as empty, so the empty query matches.
        QVERIFY(core::matches("", {at(row, "name"), at(row, "missing")}));
        // The number 12045 is matched by its digits, so 204 is found.
        QVERIFY(core::matches("204", {at(row, "name"), at(row, "nik")}));
        // A null field does not turn into the text "null".
        QVERIFY(!core::matches("null", {at(row, "name")}));
    }

    // The trailing view shares the line when there is room and wraps below (8 down) when not.
    void h2Trailing() {
        // 900 leaves room for the trailing button on the heading's line; 260 forces it below.
        for (int width : {900, 260}) {
            auto trailing = smallButton("Export xlsx", [] {});
            QWidget* h = h2("Outbound Handover List",
                            {.info = "", .note = "Tickets of the day", .trailing = trailing});
            auto win = framed(h, width);
            auto texts = h->findChildren<Text*>();
            QCOMPARE(texts.size(), 2);
            // The first Text is the 18 px heading, the second the 12 px note under it.
            Text* heading = texts[0];
            Text* note = texts[1];
            QCOMPARE(heading->font().pixelSize(), 18);
            QCOMPARE(note->font().pixelSize(), 12);
            QVERIFY(note->mapTo(h, QPoint()).y() > heading->mapTo(h, QPoint()).y());
            // left is the block holding heading and note, against which the trailing view is
            // placed.
            const QRect left = heading->parentWidget()->geometry();
            if (width == 900) {
                // With room, the trailing view ends at the right edge and is centred on the block
                // within a pixel.
                QCOMPARE(trailing->geometry().right(), width - 1);
                QVERIFY(trailing->geometry().center().y() - left.center().y() <= 1);
            } else {
                // Without room it starts at x 0, 8 below the block.
                QCOMPARE(trailing->x(), 0);
                QCOMPARE(trailing->y() - left.bottom() - 1, 8);
            }
            // 12 pixels are left below whichever of the two ends lower.
            QCOMPARE(h->height(), qMax(trailing->geometry().bottom(), left.bottom()) + 1 + 12);
        }
    }

    void notesAndCaps() {
        // The note's 12 px text gets 20 pixels of padding in total.
        QWidget* note = pageNote("Figures refresh every hour.");
        auto win = framed(note, 600);
        Text* t = note->findChild<Text*>();
        QCOMPARE(t->font().pixelSize(), 12);
        QCOMPARE(note->height(), t->height() + 20);

        // caps upper-cases its text at 10 px with 0.25 letter spacing, keeping the alignment and
        // colour given.
        Text* c = caps("Pallet", Qt::AlignRight, theme::kMuted);
        QCOMPARE(c->text(), QStringLiteral("PALLET"));
        QCOMPARE(c->font().pixelSize(), 10);
        QCOMPARE(c->font().letterSpacing(), 0.25);
        QVERIFY(c->alignment() & Qt::AlignRight);
        QCOMPARE(c->palette().color(QPalette::WindowText), theme::kMuted);
        // Without a colour, caps uses kSecondary.
        QCOMPARE(caps("x")->palette().color(QPalette::WindowText), theme::kSecondary);
        // c has no parent, so the test deletes it.
        delete c;
    }

    void cardPadding() {
        auto inner = new QWidget;
        inner->setFixedSize(100, 40);
        // Default padding 16: the inner widget sits at (16, 16) and the card is 40 + 2 × 16 = 72
        // high.
        QWidget* card = siteCard(inner);
        auto win = framed(card, 400);
        QCOMPARE(inner->geometry(), QRect(16, 16, 100, 40));
        QCOMPARE(card->height(), 72);
        auto inner2 = new QWidget;
        inner2->setFixedSize(10, 10);
        // With padding 4 the card is 10 + 2 × 4 = 18 high.
        QWidget* tight = siteCard(inner2, 4);
        auto win2 = framed(tight, 400);
        QCOMPARE(tight->height(), 18);
        // White with rounded corners.
        const QImage img = drawn(card);
        // (200, 60) is inside the 400 × 72 card, away from its rounded corners.
        QVERIFY(near(img.pixelColor(200, 60), Qt::white));
    }

    // Icons draw in the colour asked for; a name with no file gives nothing.
    void icons() {
        QVERIFY(!iconFolder().isEmpty());
        // A 32-pixel pixmap at scale 1.0 is exactly 32 × 32.
        const QPixmap pm = iconPixmap("chevron-left", theme::kPrimary, 32, 1.0);
        QCOMPARE(pm.size(), QSize(32, 32));
        const QImage img = pm.toImage();
        int inked = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QColor c = img.pixelColor(x, y);
                // Pixels under half opacity are the antialiased fringe and are skipped; every
                // other pixel must be the requested colour.
                if (c.alpha() < 128) continue;
                ++inked;
                QVERIFY(near(c, theme::kPrimary));
            }
        // More than 20 solid pixels shows something was actually drawn.
        QVERIFY(inked > 20);
        // Only the chevron is drawn: the left edge and the corners stay empty.
        QCOMPARE(img.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(img.pixelColor(31, 16).alpha(), 0);
        // An unknown name gives a null pixmap and a null icon.
        QVERIFY(iconPixmap("no-such-icon", theme::kPrimary, 16).isNull());
        QVERIFY(icon("no-such-icon", theme::kPrimary, 16).isNull());
    }

    // For review: every component on one page.
    void gallery() {
        // The page owns every component through its layout, so deleting it after rendering frees
        // them all; the only check is that an image came back.
        auto page = new QWidget;
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, theme::kWindow);
        page->setPalette(pal);
        // Auto-fill paints kWindow behind the components, as a page would show them.
        page->setAutoFillBackground(true);
        auto col = new QVBoxLayout(page);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(8);
        QLineEdit* search = new QLineEdit(page);
        QLineEdit* live = new QLineEdit(page);
        col->addWidget(
            h2("Outbound Handover List",
               {.info = "Tickets handed to couriers",
                .note = "Today, 07 Mar 2025",
                .trailing = siteSearch(search, "#, pallet, courier group, DO", {}, 300)}));
        col->addWidget(pageNote("Figures refresh every hour. Tap a card to see its orders."));
        col->addWidget(statCards({{"Orders", "1,234", "today", theme::kText},
                                  {"Packed", "1,002", "81 %", QColor(0x16, 0xA3, 0x4A)},
                                  {"Late", "17", "past cut-off", theme::kError},
                                  {"Value", "Rp 1.234.567.890", "gross", theme::kPrimary}},
                                 true));
        col->addSpacing(8);
        col->addWidget(filterChips({{"All", Json(1234), true, [] {}},
                                    {"Open", Json(87), false, [] {}},
                                    {"Done", Json(1147), false, [] {}},
                                    {"Cancelled", Json(), false, {}}}));
        auto buttons = new QWidget;
        auto br = new QHBoxLayout(buttons);
        br->setContentsMargins(0, 0, 0, 0);
        br->addWidget(smallButton("Prev", [] {}));
        br->addWidget(smallButton("Next", {}));
        br->addWidget(smallButton(
            "Delete", [] {}, true));
        br->addWidget(blueButton("New ticket", "plus", [] {}));
        br->addWidget(blueButton(
            "Export", "download", [] {}, true));
        br->addWidget(blueButton("Disabled", "plus", {}));
        // monthSwitcher's widgets join the row layout, which gives them a parent.
        for (QWidget* w : core::monthSwitcher("March 2025", [] {}, {})) br->addWidget(w);
        br->addWidget(pill("Done"));
        br->addWidget(pill(
            "Open", {.bg = QColor(0xDB, 0xEA, 0xFE), .fg = QColor(0x1E, 0x40, 0xAF), .dot = true}));
        br->addWidget(
            pill("Cancelled", {.bg = QColor(0xFE, 0xE2, 0xE2), .fg = QColor(0x99, 0x1B, 0x1B)}));
        br->addStretch(1);
        col->addWidget(buttons);
        col->addWidget(liveSearch(live, "Search name or NIK", 12, 148, [] {}));
        auto capsRow = new QWidget;
        auto cr = new QHBoxLayout(capsRow);
        cr->setContentsMargins(0, 0, 0, 0);
        cr->addWidget(caps("Pallet"));
        cr->addWidget(caps("Shelf", std::nullopt, theme::kMuted));
        cr->addStretch(1);
        col->addWidget(siteCard(capsRow));
        col->addWidget(siteCard(
            sitePager(
                Json::parse(
                    R"({"total":1234,"page":2,"totalPages":7,"prevHref":"/a","nextHref":null})"),
                [](const Json& h) { return h.is_string() ? Action([] {}) : Action(); }),
            0));
        col->addStretch(1);
        // Rendered at 1100 × 640 and saved under the given file name for review.
        const QImage img =
            testenv::renderForReview(page, QStringLiteral("components_kit_gallery.png"), 1100, 640);
        delete page;
        QVERIFY(!img.isNull());
    }
};

QTEST_MAIN(ComponentsKitTest)
#include "test_components_kit.moc"

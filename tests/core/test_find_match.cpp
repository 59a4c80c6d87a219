// The rules of find-in-page that need no widget: where a query occurs, the
// order of matches, stepping with wrap-around, the counter and how far a
// scroll area moves to show a match.
#include <QTest>

#include "core/find/find_match.h"

using namespace core::find;
using Offsets = QList<int>;

class FindMatchTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row expects matching that ignores case and never overlaps, with offsets counted in the
    // text as given rather than in its lowered form.
    void occurrences_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<Offsets>("expected");
        QTest::newRow("empty query") << "bravo"
                                     << "" << Offsets{};
        QTest::newRow("absent") << "bravo"
                                << "x" << Offsets{};
        QTest::newRow("longer than text") << "bra"
                                          << "bravo" << Offsets{};
        QTest::newRow("lower finds upper and mixed") << "Bravo BRAVO bravo"
                                                     << "bravo" << Offsets{0, 6, 12};
        QTest::newRow("upper finds lower") << "gate bravo"
                                           << "BRAVO" << Offsets{5};
        // After a match, scanning resumes at the match's end, so "aaa" holds one "aa" at 0, not a
        // second at 1.
        QTest::newRow("never overlapping") << "aaa"
                                           << "aa" << Offsets{0};
        QTest::newRow("back to back") << "aaaa"
                                      << "aa" << Offsets{0, 2};
        QTest::newRow("accented letters")
            << QString::fromUtf8("Äpfel äpfel") << QString::fromUtf8("ÄPFEL") << Offsets{0, 6};
        // Lowering U+0130 gives two characters; offsets must still index the shown text.
        QTest::newRow("offsets of the shown text")
            << QString::fromUtf8("İstanbul stanbul") << "stanbul" << Offsets{1, 9};
        QTest::newRow("spaces count") << "a  b"
                                      << " " << Offsets{1, 2};
    }
    // The whole list is compared, so both the order and the count of offsets must match.
    void occurrences() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(Offsets, expected);
        QCOMPARE(core::find::occurrences(text, query), expected);
    }

    // The rows expect ordering by corner y first, then x, then the start offset within a block.
    void order_data() {
        QTest::addColumn<QPointF>("cornerA");
        QTest::addColumn<int>("startA");
        QTest::addColumn<QPointF>("cornerB");
        QTest::addColumn<int>("startB");
        QTest::addColumn<bool>("aFirst");
        QTest::addColumn<bool>("bFirst");
        QTest::newRow("higher first, even when further right")
            << QPointF(500, 10) << 9 << QPointF(0, 20) << 0 << true << false;
        QTest::newRow("same line: left first")
            << QPointF(10, 40) << 5 << QPointF(20, 40) << 0 << true << false;
        QTest::newRow("same block: text order")
            << QPointF(10, 40) << 8 << QPointF(10, 40) << 2 << false << true;
        // Y is compared exactly: a corner at 40.5 counts as a lower line than one at 40, however
        // far left it is.
        QTest::newRow("half a pixel lower comes later")
            << QPointF(0, 40.5) << 0 << QPointF(300, 40) << 0 << false << true;
        // Equal places give false in both directions, so before is a strict ordering.
        QTest::newRow("identical") << QPointF(3, 3) << 1 << QPointF(3, 3) << 1 << false << false;
    }
    // Asking both before(a, b) and before(b, a) shows that the answers never both hold.
    void order() {
        QFETCH(QPointF, cornerA);
        QFETCH(int, startA);
        QFETCH(QPointF, cornerB);
        QFETCH(int, startB);
        QFETCH(bool, aFirst);
        QFETCH(bool, bFirst);
        const Place a{cornerA, startA}, b{cornerB, startB};
        QCOMPARE(before(a, b), aFirst);
        QCOMPARE(before(b, a), bFirst);
    }

    // The rows expect the new index wrapped into [0, count); for example 0 stepped by -1 with 3
    // matches gives 2.
    void stepping_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("next") << 0 << 1 << 3 << 1;
        QTest::newRow("next after the last wraps to the first") << 2 << 1 << 3 << 0;
        QTest::newRow("previous") << 2 << -1 << 3 << 1;
        QTest::newRow("previous from the first wraps to the last") << 0 << -1 << 3 << 2;
        QTest::newRow("one match stays") << 0 << -1 << 1 << 0;
        // With no matches the index stays 0 rather than dividing or wrapping by zero.
        QTest::newRow("no matches") << 0 << 1 << 0 << 0;
    }
    void stepping() {
        QFETCH(int, index);
        QFETCH(int, step);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(stepIndex(index, step, count), expected);
    }

    // The rows expect blank text for an empty query, "No matches" for a zero count, and otherwise
    // the index plus one, as in index 2 of 12 giving "3 of 12".
    void counter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty query") << "" << 0 << 0 << "";
        QTest::newRow("nothing found") << "zz" << 0 << 0 << "No matches";
        QTest::newRow("first") << "a" << 0 << 12 << "1 of 12";
        QTest::newRow("third") << "a" << 2 << 12 << "3 of 12";
    }
    void counter() {
        QFETCH(QString, query);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(counterText(query, index, count), expected);
    }

    // Value is the scroll position and start/end bound the match in content coordinates; the
    // result is the least move that shows the match.
    void reveal_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<qreal>("end");
        QTest::addColumn<int>("expected");
        // A viewport 100 high throughout.
        QTest::newRow("already shown") << 50 << 60.0 << 140.0 << 50;
        QTest::newRow("above: its top at the top") << 200 << 120.0 << 160.0 << 120;
        // The match ends at 350 and the viewport is 100 high, so the new position is 350 - 100 =
        // 250.
        QTest::newRow("below: its bottom at the bottom") << 0 << 300.0 << 350.0 << 250;
        // A 150-high match cannot fit in 100, so its top, 300, wins over its bottom.
        QTest::newRow("taller than the viewport: its top") << 0 << 300.0 << 450.0 << 300;
        // From 0 the viewport ends at 100; the match ends at 120, so the move is 120 - 100 = 20.
        QTest::newRow("partly below") << 0 << 80.0 << 120.0 << 20;
        // The end rounds up to 101, giving 101 - 100 = 1; the start rounds down to 10, which is
        // already in view.
        QTest::newRow("fractions round outwards") << 0 << 10.5 << 100.2 << 1;
    }
    void reveal() {
        QFETCH(int, value);
        QFETCH(qreal, start);
        QFETCH(qreal, end);
        QFETCH(int, expected);
        // Every row uses the same viewport height of 100.
        QCOMPARE(revealValue(value, 100, start, end), expected);
    }
};

// The tests run under QCoreApplication because no widget is ever created.
QTEST_GUILESS_MAIN(FindMatchTest)
#include "test_find_match.moc"

// The process page's own arithmetic: end-of-day estimates, hourly pace and
// chart ticks, row by row against hand-worked values.
#include <QTest>

#include "pages/outbound/projection.h"

using outbound::Estimate;
using outbound::Tick;
using Counts = QList<double>;
using OptMin = std::optional<int>;

// std::optional<int> and the QList<double> alias must be registered as metatypes before
// QTest::addColumn and QFETCH can carry them through data rows.
Q_DECLARE_METATYPE(Counts)
Q_DECLARE_METATYPE(OptMin)

namespace {
// Hours 0..10 of the worked example: 50 at hour 8, 70 at hour 9.
Counts morning() {
    // Hours 0 to 7 and hour 10 stay zero, so these rows show how zero hours are hidden or counted,
    // including hour 10, which begins at 600 minutes.
    Counts c(11, 0);
    c[8] = 50;
    c[9] = 70;
    return c;
}
// Hour i holds i + 1, so each cut-off gives a distinct sum that shows exactly which hours were
// added.
Counts fullDay() {
    Counts c;
    for (int i = 0; i < 24; ++i) c << i + 1;  // 1..24: sum of hours 0..16 is 153, of all 300
    return c;
}
}  // namespace

// Each *_data slot builds named rows, and QTest runs the slot of the same name once per row, which
// reads its columns with QFETCH.
class ProjectionTest : public QObject {
    Q_OBJECT
  private slots:
    void projection_data() {
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<bool>("hideZero");
        QTest::addColumn<OptMin>("asOf");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("estimated");
        QTest::addColumn<double>("value");
        // 120 worked minutes, 1 per minute.
        QTest::newRow("example hidden 17")
            << morning() << true << OptMin(600) << 1020 << true << 540.0;
        // Midnight is 1440 minutes, so 840 minutes remain after 10:00 and the estimate is 120 +
        // 840 = 960. For 17:00, 420 minutes remain and the estimate is 540.
        QTest::newRow("example hidden 24")
            << morning() << true << OptMin(600) << 1440 << true << 960.0;
        // 601 worked minutes: ten hours and one minute of the hour just begun.
        QTest::newRow("example shown 17")
            << morning() << false << OptMin(600) << 1020 << true << 204.0;
        // With zeros counted the rate is 120/601 per minute. For 17:00 that gives 120 +
        // 420·120/601 ≈ 203.9, which rounds to 204. For midnight it gives 120 + 840·120/601 ≈
        // 287.7, which rounds to 288.
        QTest::newRow("example shown 24")
            << morning() << false << OptMin(600) << 1440 << true << 288.0;
        // An empty day before the target is still flagged as estimated, with value 0, whether
        // zeros are hidden or shown.
        QTest::newRow("no orders yet")
            << Counts(24, 0) << true << OptMin(300) << 1020 << true << 0.0;
        QTest::newRow("nothing counted, zeros shown")
            << Counts(24, 0) << false << OptMin(300) << 1440 << true << 0.0;
        // Without asOf the day is over. Nothing is projected, estimated is false, and the value is
        // the sum of the hours before the target: 1+…+17 = 153 for 17:00 and 300 for the whole
        // day.
        QTest::newRow("day over 17") << fullDay() << true << OptMin() << 1020 << false << 153.0;
        QTest::newRow("day over 24") << fullDay() << false << OptMin() << 1440 << false << 300.0;
        // Once asOf reaches the target, at exactly 1020 or later at 1100, the result is the actual
        // 153 with estimated false.
        QTest::newRow("at 17:00 exactly")
            << fullDay() << false << OptMin(1020) << 1020 << false << 153.0;
        QTest::newRow("after 17:00")
            << fullDay() << false << OptMin(1100) << 1020 << false << 153.0;
        // A list shorter than 24 hours is summed as it is: 4 + 5 = 9.
        QTest::newRow("short list actual")
            << Counts{4, 5} << false << OptMin() << 1440 << false << 9.0;
        // At 09:30 with 30 in hour 9: 30 worked minutes, 1 per minute, 450 to go.
        QTest::newRow("half hour") << Counts{0, 0, 0, 0, 0, 0, 0, 0, 0, 30} << true << OptMin(570)
                                   << 1020 << true << 480.0;
        // At 09:00 the new hour counts as one minute: 60 + 1 worked, 10 orders.
        QTest::newRow("whole hour minute 0")
            << Counts{0, 0, 0, 0, 0, 0, 0, 0, 6, 4} << true << OptMin(540) << 600 << true
            << std::round(10 + 10.0 / 61 * 60);
        // An hour that had none while zeros are hidden is idle time.
        QTest::newRow("idle hour hidden")
            << Counts{10, 0, 10} << true << OptMin(150) << 210 << true << 20.0 + 20.0 / 90 * 60;
    }
    // The value is compared with the row's figure after rounding. Rows may therefore give
    // unrounded arithmetic, such as 20 + 20/90·60 ≈ 33.3, which must come back as exactly 33.
    void projection() {
        QFETCH(Counts, counts);
        QFETCH(bool, hideZero);
        QFETCH(OptMin, asOf);
        QFETCH(int, target);
        QFETCH(bool, estimated);
        QFETCH(double, value);
        const Estimate e = outbound::projection(counts, hideZero, asOf, target);
        QCOMPARE(e.estimated, estimated);
        QCOMPARE(e.value, std::round(value));
    }

    // Each row gives the five pace lines of one hour: the span with its count, the count scaled to
    // 5, 10 and 30 minutes with one decimal, and the end-of-hour figure.
    void hourPace_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<double>("count");
        QTest::addColumn<OptMin>("asOf");
        QTest::addColumn<QStringList>("lines");
        // A finished hour divides by 60, so 50 / 60 × 5 ≈ 4.17 shows as 4.2, and its end figure is
        // the plain count.
        QTest::newRow("day over") << 8 << 50.0 << OptMin()
                                  << QStringList{"08:00–09:00 · 50", "4.2 / 5 min", "8.3 / 10 min",
                                                 "25.0 / 30 min", "End of hour: 50"};
        // At 10:30 hour 9 is over, so 1,200, printed with a thousands separator, gives 100.0 per 5
        // minutes.
        QTest::newRow("finished hour")
            << 9 << 1200.0 << OptMin(630)
            << QStringList{"09:00–10:00 · 1,200", "100.0 / 5 min", "200.0 / 10 min",
                           "600.0 / 30 min", "End of hour: 1,200"};
        // At 10:20 hour 10 has run for 20 minutes. That gives 15 / 20 × 5 = 3.75, shown as 3.8,
        // and an estimated end of 15 / 20 × 60 = 45.
        QTest::newRow("running hour")
            << 10 << 15.0 << OptMin(620)
            << QStringList{"10:00–11:00 · 15 so far (20 min)", "3.8 / 5 min", "7.5 / 10 min",
                           "22.5 / 30 min", "Est. end of hour: 45"};
        // Exactly at 10:00 the running hour counts as one minute, so 3 orders give 15.0 per 5
        // minutes and 180 by the end of the hour.
        QTest::newRow("minute 0 counts as 1")
            << 10 << 3.0 << OptMin(600)
            << QStringList{"10:00–11:00 · 3 so far (1 min)", "15.0 / 5 min", "30.0 / 10 min",
                           "90.0 / 30 min", "Est. end of hour: 180"};
        // The span of hour 23 ends at 00:00, not 24:00.
        QTest::newRow("hour 23") << 23 << 2.0 << OptMin()
                                 << QStringList{"23:00–00:00 · 2", "0.2 / 5 min", "0.3 / 10 min",
                                                "1.0 / 30 min", "End of hour: 2"};
        // Hour 12 has not begun at 10:20, so it has zero minutes, every rate is 0.0 and the
        // estimate is 0 despite the count of 5.
        QTest::newRow("later hour")
            << 12 << 5.0 << OptMin(620)
            << QStringList{"12:00–13:00 · 5 so far (0 min)", "0.0 / 5 min", "0.0 / 10 min",
                           "0.0 / 30 min", "Est. end of hour: 0"};
    }
    void hourPace() {
        QFETCH(int, hour);
        QFETCH(double, count);
        QFETCH(OptMin, asOf);
        QFETCH(QStringList, lines);
        QCOMPARE(outbound::hourPace(hour, count, asOf), lines);
    }

    // Each tick has percent = value / max × 100. Every row's ticks lie strictly below max: 40
    // gives 10, 20 and 30, and 45 gives 20 and 40.
    void niceTicks_data() {
        QTest::addColumn<double>("max");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("percents");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("40") << 40.0 << QList<double>{10, 20, 30} << QList<double>{25, 50, 75}
                            << QStringList{"10", "20", "30"};
        QTest::newRow("45") << 45.0 << QList<double>{20, 40}
                            << QList<double>{2000.0 / 45, 4000.0 / 45} << QStringList{"20", "40"};
        // Fractional ticks keep their value, but wholeText rounds the label, so 0.5 and 1.5 show
        // as 1 and 2.
        QTest::newRow("2") << 2.0 << QList<double>{0.5, 1, 1.5} << QList<double>{25, 50, 75}
                           << QStringList{"1", "1", "2"};
        QTest::newRow("1") << 1.0 << QList<double>{0.5} << QList<double>{50} << QStringList{"1"};
        // A max of 0 gives no ticks.
        QTest::newRow("0") << 0.0 << QList<double>{} << QList<double>{} << QStringList{};
        QTest::newRow("12000") << 12000.0 << QList<double>{5000, 10000}
                               << QList<double>{500.0 / 12, 1000.0 / 12}
                               << QStringList{"5,000", "10,000"};
    }
    void niceTicks() {
        QFETCH(double, max);
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, percents);
        QFETCH(QStringList, labels);
        const QList<Tick> ticks = outbound::niceTicks(max);
        QCOMPARE(ticks.size(), values.size());
        for (int i = 0; i < ticks.size(); ++i) {
            // Values and percents are compared within 1e-9 because fractions such as 2000/45 are
            // not exact in a double. On failure the message prints the actual number.
            QVERIFY2(qAbs(ticks[i].value - values[i]) < 1e-9,
                     qPrintable(QString::number(ticks[i].value)));
            QVERIFY2(qAbs(ticks[i].percent - percents[i]) < 1e-9,
                     qPrintable(QString::number(ticks[i].percent)));
            QCOMPARE(outbound::wholeText(ticks[i].value), labels[i]);
        }
    }
};

// Only a QCoreApplication is created, since nothing here draws.
QTEST_GUILESS_MAIN(ProjectionTest)
#include "test_projection.moc"

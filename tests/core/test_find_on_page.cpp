// Find in page over a real navigator: the keys that open and close the bar
// (seen before the focused control), what is searched (the top page and the
// dialogs over it, nothing hidden), the order of matches and stepping, the
// highlight colours, scrolling the current match into view and following
// text that moves.
#include <QAbstractAnimation>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/find/find_on_page.h"
#include "core/find/native_text.h"
#include "core/nav/navigator.h"
#include "core/ui/text.h"
#include "support/testenv.h"

using namespace core;

namespace {

// A page: an optional field, then a scroll area with a column of texts, a
// tall gap and "far bravo" at the bottom.
struct Page {
    QWidget* root;
    QScrollArea* scroll;
    QVBoxLayout* column;
    Text* far;
};

Page makePage(const QStringList& lines, QLineEdit** edit = nullptr, bool withFar = true) {
    Page p{};
    p.root = new QWidget;
    p.root->setAutoFillBackground(true);
    QPalette pal = p.root->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p.root->setPalette(pal);
    auto outer = new QVBoxLayout(p.root);
    outer->setContentsMargins(0, 0, 0, 0);
    if (edit) {
        *edit = new QLineEdit(p.root);
        outer->addWidget(*edit);
    }
    p.scroll = new QScrollArea(p.root);
    p.scroll->setWidgetResizable(true);
    p.scroll->setFrameShape(QFrame::NoFrame);
    auto content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    p.column = new QVBoxLayout(content);
    p.column->setContentsMargins(20, 20, 20, 20);
    for (const QString& l : lines) p.column->addWidget(new Text(l));
    if (withFar) {
        p.column->addSpacing(1500);
        p.far = new Text(QStringLiteral("far bravo"));
        p.column->addWidget(p.far);
        p.column->addSpacing(300);
    }
    p.column->addStretch();
    p.scroll->setWidget(content);
    outer->addWidget(p.scroll);
    return p;
}

// A painted widget with two text blocks, one per row, as a custom table would be.
class PaintedRows : public QWidget, public FindableText {
  public:
    QStringList rows{QStringLiteral("row bravo"), QStringLiteral("bravo row bravo")};
    PaintedRows() { setFixedSize(300, 60); }
    QWidget* findWidget() override { return this; }
    QStringList findBlocks() const override { return rows; }
    QList<QRectF> findRects(int block, int start, int length) const override {
        const QFontMetricsF fm(font());
        const QString& s = rows[block];
        const qreal x = fm.horizontalAdvance(s.left(start));
        return {QRectF(x, block * 30, fm.horizontalAdvance(s.mid(start, length)), 20)};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int i = 0; i < rows.size(); ++i) p.drawText(QRectF(0, i * 30, width(), 20), rows[i]);
    }
};

FindableText* findable(QWidget* w) {
    if (auto own = dynamic_cast<FindableText*>(w)) return own;
    return NativeText::of(w);
}

QString text(const FindOnPage::Match& m) {
    FindableText* ft = findable(m.holder.data());
    return ft ? ft->findBlocks().value(m.block) : QString();
}

QColor pixel(QWidget* w, QPointF at) { return w->grab().toImage().pixelColor(at.toPoint()); }

bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 &&
           qAbs(a.blue() - b.blue()) <= 6;
}

}  // namespace

class FindOnPageTest : public QObject {
    Q_OBJECT
    Navigator* nav_ = nullptr;
    FindOnPage* layer_ = nullptr;
    Page page_{};
    QLineEdit* pageEdit_ = nullptr;

    // The layer around a navigator whose one page holds three texts with "bravo".
    void build() {
        nav_ = new Navigator([](const QString&) { return Route::page(new QWidget); });
        layer_ = new FindOnPage(nav_);
        setRootNavigator(nav_);
        layer_->resize(1000, 700);
        page_ = makePage({QStringLiteral("Alpha Bravo"), QStringLiteral("charlie"),
                          QStringLiteral("BRAVO bravo delta")},
                         &pageEdit_);
        nav_->pushPage(page_.root, {QStringLiteral("/p"), {}});
        layer_->show();
        QVERIFY(QTest::qWaitForWindowExposed(layer_));
    }

    // A dialog over the page with a text and a field that takes the focus.
    QLineEdit* pushDialog(const QString& line = QStringLiteral("dialog bravo")) {
        auto content = new QWidget;
        auto box = new QVBoxLayout(content);
        box->addWidget(new Text(line));
        auto edit = new QLineEdit(content);
        box->addWidget(edit);
        nav_->pushDialog(content);
        edit->setFocus();
        return edit;
    }

    void find(const QString& query) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : layer_,
                        Qt::Key_F, Qt::ControlModifier);
        QVERIFY(layer_->isOpen());
        layer_->field()->setText(query);
    }

    // Widgets added to a shown layout appear, and are laid out, a moment later.
    static void settle() { QTest::qWait(20); }

    QStringList found() const {
        QStringList out;
        for (const auto& m : layer_->matches())
            out << QStringLiteral("%1@%2").arg(text(m)).arg(m.start);
        return out;
    }

  private slots:
    void init() { build(); }
    void cleanup() {
        delete layer_;
        layer_ = nullptr;
        nav_ = nullptr;
    }

    void opening_keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << false << true;
        QTest::newRow("Meta+F") << int(Qt::Key_F) << int(Qt::MetaModifier) << false << true;
        QTest::newRow("Ctrl+Shift+F")
            << int(Qt::Key_F) << int(Qt::ControlModifier | Qt::ShiftModifier) << false << true;
        QTest::newRow("Ctrl+Alt+F")
            << int(Qt::Key_F) << int(Qt::ControlModifier | Qt::AltModifier) << false << true;
        QTest::newRow("F alone") << int(Qt::Key_F) << int(Qt::NoModifier) << false << false;
        QTest::newRow("Ctrl+G") << int(Qt::Key_G) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("held Ctrl+F repeating")
            << int(Qt::Key_F) << int(Qt::ControlModifier) << true << false;
    }
    // The keys are taken before the focused field sees them.
    void opening_keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(bool, opens);
        pageEdit_->setFocus();
        const auto mods = Qt::KeyboardModifiers(modifiers);
        const QString typed =
            key == Qt::Key_F && !(mods & ~Qt::ShiftModifier) ? QStringLiteral("f") : QString();
        QKeyEvent press(QEvent::KeyPress, key, mods, typed, repeat);
        QApplication::sendEvent(pageEdit_, &press);
        QCOMPARE(layer_->isOpen(), opens);
        QCOMPARE(layer_->bar()->isVisible(), opens);
        if (opens) {
            QCOMPARE(QApplication::focusWidget(), layer_->field());
            QVERIFY(pageEdit_->text().isEmpty());
        } else {
            QCOMPARE(QApplication::focusWidget(), pageEdit_);
            QCOMPARE(pageEdit_->text(), typed);
        }
    }

    // The dialog's text and the page's text beneath it are found together,
    // top to bottom; Enter, the arrows and the buttons step with wrap-around.
    void dialog_and_page() {
        QLineEdit* dialogEdit = pushDialog();
        QTest::keyClick(dialogEdit, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(layer_->field(), QStringLiteral("bravo"));
        QCOMPARE(QApplication::focusWidget(),
                 layer_->field());  // typing keeps the focus in the field
        QCOMPARE(found(), (QStringList{"Alpha Bravo@6", "BRAVO bravo delta@0",
                                       "BRAVO bravo delta@6", "dialog bravo@7", "far bravo@4"}));
        QCOMPARE(layer_->counter()->text(), QStringLiteral("1 of 5"));
        QVERIFY(layer_->previousButton()->isEnabled());

        struct Press {
            int key;
            Qt::KeyboardModifiers mods;
            const char* counter;
        };
        const Press presses[] = {{Qt::Key_Return, Qt::NoModifier, "2 of 5"},
                                 {Qt::Key_Down, Qt::NoModifier, "3 of 5"},
                                 {Qt::Key_Enter, Qt::NoModifier, "4 of 5"},
                                 {Qt::Key_Return, Qt::NoModifier, "5 of 5"},
                                 {Qt::Key_Return, Qt::NoModifier, "1 of 5"},
                                 {Qt::Key_Up, Qt::NoModifier, "5 of 5"},
                                 {Qt::Key_Return, Qt::ShiftModifier, "4 of 5"}};
        for (const Press& p : presses) {
            QTest::keyClick(layer_->field(), Qt::Key(p.key), p.mods);
            QCOMPARE(layer_->counter()->text(), QString::fromLatin1(p.counter));
        }
        layer_->nextButton()->click();
        QCOMPARE(layer_->counter()->text(), QStringLiteral("5 of 5"));
        layer_->previousButton()->click();
        QCOMPARE(layer_->counter()->text(), QStringLiteral("4 of 5"));
        QVERIFY(nav_->top()->isDialog());  // stepping never reached the dialog
        testenv::renderForReview(layer_, QStringLiteral("find_on_page.png"), 1000, 700);
    }

    // Escape closes the bar, even from a field of the dialog, and the dialog
    // stays; the next Escape is the dialog's again.
    void escape_keeps_dialog() {
        QLineEdit* dialogEdit = pushDialog();
        QTest::keyClick(dialogEdit, Qt::Key_F, Qt::ControlModifier);
        layer_->field()->setText(QStringLiteral("bravo"));
        QTest::keyClick(layer_->field(), Qt::Key_Escape);
        QVERIFY(!layer_->isOpen());
        QVERIFY(!layer_->bar()->isVisible());
        QVERIFY(layer_->matches().isEmpty());
        QCOMPARE(nav_->routes().size(), 2);
        QCOMPARE(QApplication::focusWidget(), dialogEdit);

        QTest::keyClick(dialogEdit, Qt::Key_F, Qt::MetaModifier);
        dialogEdit->setFocus();  // the user clicks back into the dialog
        QTest::keyClick(dialogEdit, Qt::Key_Escape);
        QVERIFY(!layer_->isOpen());
        QCOMPARE(nav_->routes().size(), 2);

        QTest::keyClick(dialogEdit, Qt::Key_Escape);
        QCOMPARE(nav_->routes().size(), 1);
    }

    // Only the top page and what lies over it: a covered page and hidden widgets are not searched.
    void what_is_searched_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("page under a page") << "cover" << QStringList{"top bravo@4"};
        QTest::newRow("hidden text") << "hide" << QStringList{"Alpha Bravo@6", "far bravo@4"};
        QTest::newRow("painted blocks")
            << "painted"
            << QStringList{"Alpha Bravo@6", "BRAVO bravo delta@0", "BRAVO bravo delta@6",
                           "row bravo@4",   "bravo row bravo@0",   "bravo row bravo@10",
                           "far bravo@4"};
    }
    void what_is_searched() {
        QFETCH(QString, setup);
        QFETCH(QStringList, expected);
        if (setup == "cover") {
            nav_->pushPage(makePage({QStringLiteral("top bravo")}, nullptr, false).root);
        } else if (setup == "hide") {
            for (Text* t : page_.root->findChildren<Text*>())
                if (t->text().startsWith(QLatin1String("BRAVO"))) t->hide();
        } else {
            page_.column->insertWidget(3, new PaintedRows);
        }
        settle();
        find(QStringLiteral("bravo"));
        QCOMPARE(found(), expected);
    }

    // Qt's own controls are searched by the text they draw, and their boxes lie on it.
    void native_controls() {
        auto row = new QWidget;
        auto box = new QHBoxLayout(row);
        auto push = new QPushButton(QStringLiteral("push bravo"));
        auto check = new QCheckBox(QStringLiteral("check bravo"));
        auto combo = new QComboBox;
        combo->addItems({QStringLiteral("combo bravo"), QStringLiteral("other bravo")});
        auto label = new QLabel(QStringLiteral("label bravo"));
        auto marked = new QPushButton(QStringLiteral("a && &bravo"));  // drawn "a & bravo"
        QPixmap dot(16, 16);
        dot.fill(Qt::black);
        auto tool = new QToolButton;  // shows its icon only: the text is not drawn
        tool->setText(QStringLiteral("tool bravo"));
        tool->setIcon(QIcon(dot));
        for (QWidget* w : QList<QWidget*>{push, check, combo, label, marked, tool}) box->addWidget(w);
        page_.column->insertWidget(0, row);
        settle();
        find(QStringLiteral("bravo"));
        QStringList all = found();
        all.sort();
        QCOMPARE(all, (QStringList{"Alpha Bravo@6", "BRAVO bravo delta@0", "BRAVO bravo delta@6", "a & bravo@4",
                                   "check bravo@6", "combo bravo@6", "far bravo@4", "label bravo@6",
                                   "push bravo@5"}));
        const QFontMetricsF fm(push->font());
        for (const auto& m : layer_->matches()) {
            if (dynamic_cast<Text*>(m.holder.data())) continue;
            const QList<QRectF> boxes = findable(m.holder)->findRects(m.block, m.start, m.length);
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(QRectF(m.holder->rect()).contains(boxes[0]), qPrintable(text(m)));
            QVERIFY(qAbs(boxes[0].width() - fm.horizontalAdvance(QStringLiteral("bravo"))) <= 2);
        }
        // A push button centres its label: "bravo" ends where the centred text ends.
        const QRectF pushed = NativeText::of(push)->findRects(0, 5, 5).value(0);
        const qreal end = push->rect().center().x() + fm.horizontalAdvance(QStringLiteral("push bravo")) / 2;
        QVERIFY2(qAbs(pushed.right() - end) <= 3, qPrintable(QString::number(pushed.right() - end)));
    }

    // A block found twice sorts after a block above it, whatever the widget order.
    void order_by_position() {
        auto twice = new Text(QStringLiteral("x echo y echo"));
        auto once = new Text(QStringLiteral("echo first"));
        page_.column->insertWidget(0, twice);
        page_.column->insertWidget(0, once);  // created later, laid out above
        settle();
        find(QStringLiteral("ECHO"));
        QCOMPARE(found(), (QStringList{"echo first@0", "x echo y echo@2", "x echo y echo@9"}));
    }

    void counter_and_buttons_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("none") << "zulu"
                              << "No matches" << false;
        QTest::newRow("some") << "charlie"
                              << "1 of 1" << true;
    }
    void counter_and_buttons() {
        QFETCH(QString, query);
        QFETCH(QString, counter);
        QFETCH(bool, enabled);
        find(QStringLiteral("bravo"));
        layer_->field()->setText(query);
        QCOMPARE(layer_->counter()->text(), counter);
        QCOMPARE(layer_->nextButton()->isEnabled(), enabled);
        QCOMPARE(layer_->previousButton()->isEnabled(), enabled);
        QCOMPARE(layer_->painted().isEmpty(), !enabled);
    }

    // Highlights sit on the matched characters, the current one orange, the others yellow.
    void highlights() {
        find(QStringLiteral("bravo"));
        const auto& m = layer_->matches();
        QCOMPARE(m.size(), 4);
        QCOMPARE(layer_->painted().size(), 4);
        for (int i = 0; i < 4; ++i) {
            auto ft = dynamic_cast<FindableText*>(m[i].holder.data());
            const QRectF box = ft->findRects(m[i].block, m[i].start, m[i].length).first();
            QCOMPARE(layer_->painted()[i].rect,
                     box.translated(ft->findWidget()->mapTo(layer_, QPointF(0, 0))));
            QCOMPARE(layer_->painted()[i].current, i == 0);
        }
        // Just inside the top of each box, above the lower-case letters: white seen through the
        // fill.
        const QRectF first = layer_->painted()[0].rect, third = layer_->painted()[2].rect;
        QVERIFY2(near(pixel(layer_, {first.right() - 3, first.top() + 1}), QColor(251, 171, 115)),
                 qPrintable(pixel(layer_, {first.right() - 3, first.top() + 1}).name()));
        QVERIFY2(near(pixel(layer_, {third.right() - 3, third.top() + 1}), QColor(253, 235, 161)),
                 qPrintable(pixel(layer_, {third.right() - 3, third.top() + 1}).name()));
        layer_->close();
        QVERIFY(layer_->painted().isEmpty());
        QCOMPARE(pixel(layer_, {first.right() - 3, first.top() + 1}), QColor(Qt::white));
    }

    // The current match is scrolled into view with 48 pixels to spare, and the
    // highlights follow the text when it moves.
    void scrolls_and_follows() {
        find(QStringLiteral("far"));
        QScrollBar* v = page_.scroll->verticalScrollBar();
        QVERIFY(v->maximum() > 0);
        const QRect viewport(page_.scroll->viewport()->mapTo(layer_, QPoint(0, 0)),
                             page_.scroll->viewport()->size());
        QTRY_VERIFY(
            !layer_->painted().isEmpty() &&
            viewport.contains(layer_->painted()[0].rect.adjusted(0, 0, 0, 48).toAlignedRect()));
        QTRY_VERIFY(v->findChildren<QAbstractAnimation*>().isEmpty());  // the scroll has ended
        const QRectF shown = layer_->painted()[0].rect;
        QVERIFY(v->value() > 0);
        QVERIFY2(qAbs(shown.bottom() + 48 - (viewport.bottom() + 1)) <= 1,
                 "just enough scrolled to show the margin");

        v->setValue(v->value() - 40);
        QTRY_COMPARE(layer_->painted()[0].rect, shown.translated(0, 40));

        // A deleted text drops out of the highlights without harm.
        delete page_.far;
        QTRY_VERIFY(layer_->painted().isEmpty());
        layer_->step(1);
        QCOMPARE(layer_->counter()->text(), QStringLiteral("1 of 1"));
    }

    // The query stays over close and reopen; the screen is searched again.
    void reopen_searches_again() {
        find(QStringLiteral("charlie"));
        QCOMPARE(layer_->matches().size(), 1);
        layer_->close();
        page_.column->insertWidget(0, new Text(QStringLiteral("charlie two")));
        settle();
        QTest::keyClick(pageEdit_, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(layer_->field()->text(), QStringLiteral("charlie"));
        QCOMPARE(layer_->field()->selectedText(), QStringLiteral("charlie"));
        QCOMPARE(layer_->matches().size(), 2);

        // While open, new text is found on the next Ctrl+F, not before.
        page_.column->insertWidget(0, new Text(QStringLiteral("charlie three")));
        settle();
        QCOMPARE(layer_->matches().size(), 2);
        QTest::keyClick(layer_->field(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(layer_->matches().size(), 3);
        QCOMPARE(QApplication::focusWidget(), layer_->field());
    }
};

QTEST_MAIN(FindOnPageTest)
#include "test_find_on_page.moc"

// The two input layers: in this build they pass their child through; their
// rules (the code under the scan line, the scan panel's texts, the keyboard's
// editing and layouts) are checked on their own.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/layers/app_keyboard.h"
#include "core/layers/camera_scan_button.h"
#include "core/layers/keyboard.h"
#include "core/layers/scan.h"

using namespace core;
using scan::Barcode;
using scan::Capture;

// Registers the types with the meta-type system, so they can be used as QTest data columns.
Q_DECLARE_METATYPE(scan::Capture)
Q_DECLARE_METATYPE(keyboard::Editing)
Q_DECLARE_METATYPE(keyboard::InputType)
Q_DECLARE_METATYPE(keyboard::Layout)

namespace {

// A barcode spanning x0..x1 and y0..y1.
Barcode code(const char* value, double x0, double y0, double x1, double y1) {
    // Corners run top-left, top-right, bottom-right, bottom-left.
    return {QString::fromUtf8(value), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

// A code with no corners has no known position in the image.
Barcode cornerless(const char* value) { return {QString::fromUtf8(value), {}}; }

using keyboard::Editing;

}  // namespace

class LayersTest : public QObject {
    Q_OBJECT

private slots:
    // Both layers show their child over their whole area and take no room from it.
    void passThrough() {
        QWidget root;
        auto box = new QVBoxLayout(&root);
        // Zero margins let the outer layer fill the whole window, which the size check below
        // relies on.
        box->setContentsMargins(0, 0, 0, 0);
        auto shell = new QWidget;
        auto field = new QLineEdit(shell);
        // Each layer takes the widget it wraps as its constructor argument, as the child() checks
        // show: the scan layer wraps the keyboard layer, which wraps the shell.
        auto keyboardLayer = new AppKeyboard(shell);
        auto scanLayer = new CameraScanButton(keyboardLayer);
        box->addWidget(scanLayer);
        root.resize(640, 480);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        QCOMPARE(scanLayer->child(), keyboardLayer);
        QCOMPARE(keyboardLayer->child(), shell);
        // Each child's geometry equals its layer's full rect, so neither layer takes room from it.
        QCOMPARE(shell->geometry(), keyboardLayer->rect());
        QCOMPARE(keyboardLayer->geometry(), scanLayer->rect());
        QCOMPARE(scanLayer->size(), root.size());
        // The shell is the keyboard layer's only direct child, so no keyboard widget is added in
        // this build, and the bottom inset is zero.
        QCOMPARE(keyboardLayer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{shell});
        QCOMPARE(keyboardLayer->bottomInset(), 0);

        // A focused field still takes typing from the platform.
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("PO-1"));
        QCOMPARE(field->text(), QStringLiteral("PO-1"));
    }

    void onTheLine_data() {
        QTest::addColumn<Capture>("capture");
        QTest::addColumn<QString>("chosen");  // empty: none
        // In a 100×100 image the line is y = 50, and nearness is measured from the centre x = 50.
        const QSizeF image(100, 100);
        QTest::newRow("nearer the centre wins")
            << Capture{image, {code("LEFT", 0, 40, 30, 60), code("MID", 40, 40, 70, 60)}} << "MID";
        QTest::newRow("equal distances keep the first")
            << Capture{image, {code("A", 10, 40, 30, 60), code("B", 70, 40, 90, 60)}} << "A";
        // EDGE starts exactly at y 50 and counts as on the line; OFF spans y 0..20 and does not.
        QTest::newRow("touching the line counts") << Capture{image, {code("EDGE", 40, 50, 60, 70), code("OFF", 45, 0, 55, 20)}}
                                                  << "EDGE";
        // A lone code is taken even when it is off the line, but two codes off the line give no
        // choice at all.
        QTest::newRow("one code off the line") << Capture{image, {code("ONLY", 40, 0, 60, 20)}} << "ONLY";
        QTest::newRow("two codes off the line")
            << Capture{image, {code("A", 40, 0, 60, 20), code("B", 40, 80, 60, 95)}} << "";
        QTest::newRow("off the line, the other blank")
            << Capture{image, {code("A", 40, 0, 60, 20), code("  ", 40, 45, 60, 55)}} << "A";
        QTest::newRow("no image size: first non-empty")
            << Capture{QSizeF(), {code(" ", 0, 0, 1, 1), code("X1", 0, 0, 1, 1), code("X2", 0, 0, 1, 1)}} << "X1";
        // With no corners the first non-blank value wins, and it comes back trimmed.
        QTest::newRow("no corners anywhere") << Capture{image, {cornerless(""), cornerless(" SKU-9 ")}} << "SKU-9";
        // A blank value on the line is skipped in favour of REAL, which crosses the line further
        // out.
        QTest::newRow("blank on the line is skipped")
            << Capture{image, {code(" \t", 45, 40, 55, 60), code("REAL", 0, 40, 20, 60)}} << "REAL";
        // A code with no value is never chosen.
        QTest::newRow("absent value") << Capture{image, {Barcode{std::nullopt, {{0, 0}, {9, 99}}}}} << "";
        QTest::newRow("nothing") << Capture{image, {}} << "";
    }

    void onTheLine() {
        QFETCH(Capture, capture);
        QFETCH(QString, chosen);
        const std::optional<QString> got = scan::onTheLine(capture);
        QCOMPARE(got.value_or(QString()), chosen);
        // An empty column text stands for no result, so an empty string returned as a result would
        // fail this check.
        QCOMPARE(got.has_value(), !chosen.isEmpty());
    }

    // The pending code changes only for a different code; off-line codes set "seen" once.
    void detection() {
        const QSizeF image(100, 100);
        scan::Detection state;
        // A fresh state starts with the pointing hint.
        QCOMPARE(scan::statusLine(state), QStringLiteral("Point the line at a code"));

        const Capture twoOff{image, {code("A", 40, 0, 60, 20), code("B", 40, 80, 60, 95)}};
        // detect returns true when the state changed: the first sight of codes off the line sets
        // "seen".
        QVERIFY(scan::detect(state, twoOff));
        QCOMPARE(scan::statusLine(state), QStringLiteral("Code seen — move it onto the line"));
        // The same off-line codes again, and then an empty capture, change nothing and give false.
        QVERIFY(!scan::detect(state, twoOff));
        QVERIFY(!scan::detect(state, Capture{image, {}}));

        const Capture first{image, {code("DO-1", 40, 40, 60, 60)}};
        QVERIFY(scan::detect(state, first));
        QCOMPARE(scan::statusLine(state), QStringLiteral("DO-1"));
        // The same code again leaves the pending one as it is and gives false.
        QVERIFY(!scan::detect(state, first));
        QVERIFY(scan::detect(state, Capture{image, {code("DO-2", 40, 40, 60, 60)}}));
        QCOMPARE(state.pending, std::optional<QString>(QStringLiteral("DO-2")));
        // Losing the code keeps the pending one.
        QVERIFY(!scan::detect(state, twoOff));
        QCOMPARE(scan::statusLine(state), QStringLiteral("DO-2"));
    }

    void startingText_data() {
        QTest::addColumn<QString>("permission");  // "-": none
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<QString>("errorCode");
        QTest::addColumn<QString>("text");
        // Denied shows the blocked-camera text, whatever the timeout or the error code.
        QTest::newRow("denied") << "denied" << true << "x"
                                << "The camera is blocked for this site. Tap the icon left of the address → "
                                   "Permissions → Camera → Allow, then close and reopen the scanner.";
        // Before the timeout the text depends only on whether the browser is asking or no
        // permission is known.
        QTest::newRow("prompt, waiting") << "prompt" << false << "" << "Allow the camera when the browser asks…";
        QTest::newRow("none, waiting") << "-" << false << "" << "Starting camera…";
        QTest::newRow("prompt, timed out") << "prompt" << true << "genericError"
                                           << "The browser hasn't been allowed the camera yet. Look for its question "
                                              "at the top or bottom of the screen, allow it, then close and reopen "
                                              "the scanner.";
        // With the permission granted, the error code appears in parentheses in the text.
        QTest::newRow("granted, timed out, with error")
            << "granted" << true << "genericError"
            << "The camera is allowed but didn't start (genericError). Close other apps using the camera, then close "
               "and reopen the scanner.";
        QTest::newRow("none, timed out, no error")
            << "-" << true << ""
            << "The camera didn't start. Check that this site may use the camera, then close and reopen the scanner.";
    }

    void startingText() {
        QFETCH(QString, permission);
        QFETCH(bool, timedOut);
        QFETCH(QString, errorCode);
        QFETCH(QString, text);
        // A QString column cannot hold an absent value, so "-" is turned into nullopt here.
        const std::optional<QString> p = permission == QLatin1String("-") ? std::nullopt : std::optional(permission);
        QCOMPARE(scan::startingText(p, timedOut, errorCode), text);
    }

    void cameraTexts() {
        // When the first argument is true, the settings text is given and the other two arguments
        // are ignored.
        QCOMPARE(scan::cameraErrorText(true, QStringLiteral("x"), QStringLiteral("y")),
                 QStringLiteral("Camera access is off. Allow it in the phone settings for Quorvelle."));
        QCOMPARE(scan::cameraErrorText(false, QStringLiteral("Device busy"), QStringLiteral("genericError")),
                 QStringLiteral("The camera could not start: Device busy"));
        // With an empty message the error code takes its place after the colon.
        QCOMPARE(scan::cameraErrorText(false, QString(), QStringLiteral("unsupported")),
                 QStringLiteral("The camera could not start: unsupported"));
        // In this build no camera permission is known and the scan check gives its fixed text.
        QCOMPARE(scan::cameraPermission(), std::nullopt);
        QCOMPARE(scan::scanCheck(), QStringLiteral("Only for the web app."));
    }

    // A read code replaces the focused field's text as typing would, then submits it.
    void fillField() {
        QWidget w;
        auto box = new QVBoxLayout(&w);
        auto other = new QLineEdit(&w);
        auto field = new QLineEdit(QStringLiteral("old text"), &w);
        box->addWidget(other);
        box->addWidget(field);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // focusedField follows the application's focus, which needs an active window and arrives
        // on a later event turn, hence the wait.
        w.activateWindow();
        field->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return scan::focusedField() == field; }));

        // textEdited fires once with the new text, as it does for typing and not for a plain
        // setText.
        QSignalSpy edited(field, &QLineEdit::textEdited);
        QSignalSpy submitted(field, &QLineEdit::returnPressed);
        QString seenOnSubmit;
        // Records the text at the moment returnPressed fires, to show it is already replaced by
        // then.
        connect(field, &QLineEdit::returnPressed, this, [&] { seenOnSubmit = field->text(); });
        scan::fillField(scan::focusedField(), QStringLiteral("8991234567890"));
        QCOMPARE(field->text(), QStringLiteral("8991234567890"));
        // The cursor ends after all 13 characters.
        QCOMPARE(field->cursorPosition(), 13);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.first().first().toString(), QStringLiteral("8991234567890"));
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(seenOnSubmit, QStringLiteral("8991234567890"));
        // The field without focus is left untouched.
        QCOMPARE(other->text(), QString());

        field->clearFocus();
        w.setFocus();
        QVERIFY(QTest::qWaitFor([&] { return scan::focusedField() == nullptr; }));
        // After waiting until nothing holds focus, a null field must be a no-op.
        scan::fillField(nullptr, QStringLiteral("x"));  // nothing focused: nothing happens
    }

    void fieldStart_data() {
        QTest::addColumn<keyboard::InputType>("type");
        QTest::addColumn<bool>("obscure");
        QTest::addColumn<keyboard::Layout>("layout");
        QTest::addColumn<bool>("caps");
        using keyboard::InputType;
        using keyboard::Layout;
        // Number and phone fields open on the digits layout; every other type opens on letters.
        QTest::newRow("text") << InputType::Text << false << Layout::Letters << true;
        QTest::newRow("number") << InputType::Number << false << Layout::Digits << true;
        QTest::newRow("phone") << InputType::Phone << false << Layout::Digits << true;
        // Caps start off for obscured fields, e-mail and URLs, and on for the rest.
        QTest::newRow("password") << InputType::Text << true << Layout::Letters << false;
        QTest::newRow("e-mail") << InputType::EmailAddress << false << Layout::Letters << false;
        QTest::newRow("url") << InputType::Url << false << Layout::Letters << false;
        QTest::newRow("multiline") << InputType::Multiline << false << Layout::Letters << true;
    }

    void fieldStart() {
        QFETCH(keyboard::InputType, type);
        QFETCH(bool, obscure);
        QFETCH(keyboard::Layout, layout);
        QFETCH(bool, caps);
        const keyboard::FieldStart s = keyboard::fieldStart({type, obscure});
        QCOMPARE(s.layout, layout);
        QCOMPARE(s.caps, caps);
    }

    void typing_data() {
        QTest::addColumn<Editing>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Editing>("after");
        // Editing holds the text and the two ends of the selection; typed text replaces the span
        // between them and the caret goes just after it, so "PO-123" with 3..6 becomes "PO-9" with
        // the caret at 4.
        QTest::newRow("at the caret") << Editing{"SKU", 1, 1} << "x" << Editing{"SxKU", 2, 2};
        QTest::newRow("replaces the selection") << Editing{"PO-123", 3, 6} << "9" << Editing{"PO-9", 4, 4};
        QTest::newRow("backwards selection") << Editing{"PO-123", 6, 3} << "9" << Editing{"PO-9", 4, 4};
        // A selection that is invalid or past the end appends and puts the caret at the new end.
        QTest::newRow("no valid selection appends") << Editing{"AB", -1, -1} << "C" << Editing{"ABC", 3, 3};
        QTest::newRow("selection past the end appends") << Editing{"AB", 5, 5} << "C" << Editing{"ABC", 3, 3};
        QTest::newRow("into an empty field") << Editing{} << " " << Editing{" ", 1, 1};
    }

    void typing() {
        QFETCH(Editing, before);
        QFETCH(QString, typed);
        QFETCH(Editing, after);
        QCOMPARE(keyboard::typeText(before, typed), after);
    }

    void backspace_data() {
        QTest::addColumn<Editing>("before");
        QTest::addColumn<Editing>("after");
        // The thumb and the skin tone are two code points of two UTF-16 units each, six units with
        // "ok".
        const QString thumbs = QStringLiteral("ok\U0001F44D\U0001F3FD");               // thumbs up, skin tone
        const QString family = QStringLiteral("a\U0001F468\u200D\U0001F469\u200D\U0001F467");  // ZWJ sequence
        const QString accent = QStringLiteral("cafe\u0301");                           // e + combining acute
        QTest::newRow("letter") << Editing{"abc", 3, 3} << Editing{"ab", 2, 2};
        QTest::newRow("mid text") << Editing{"abc", 2, 2} << Editing{"ac", 1, 1};
        // The sizes are cast because QString::size() is wider than int.
        QTest::newRow("emoji with modifier") << Editing{thumbs, int(thumbs.size()), int(thumbs.size())}
                                             << Editing{"ok", 2, 2};
        // The whole joined sequence goes at once, leaving only "a".
        QTest::newRow("joined emoji") << Editing{family, int(family.size()), int(family.size())} << Editing{"a", 1, 1};
        QTest::newRow("combining mark") << Editing{accent, int(accent.size()), int(accent.size())}
                                        << Editing{"caf", 3, 3};
        // A selection 2..5 deletes "-12" and leaves the caret at 2.
        QTest::newRow("selection") << Editing{"PO-123", 2, 5} << Editing{"PO3", 2, 2};
        QTest::newRow("at the start") << Editing{"abc", 0, 0} << Editing{"abc", 0, 0};
        // At the start, or with no caret, backspace changes nothing.
        QTest::newRow("no caret") << Editing{"abc", -1, -1} << Editing{"abc", -1, -1};
    }

    void backspace() {
        QFETCH(Editing, before);
        QFETCH(Editing, after);
        QCOMPARE(keyboard::backspace(before), after);
    }

    void enterAndRoom() {
        using keyboard::EnterAction;
        using keyboard::InputType;
        using keyboard::Layout;
        // When the first argument is true, Enter inserts a line break in a multiline field and
        // runs the field's action otherwise; when it is false, Enter does nothing.
        QCOMPARE(keyboard::enterAction(true, {InputType::Multiline, false}), EnterAction::LineBreak);
        QCOMPARE(keyboard::enterAction(true, {InputType::Text, false}), EnterAction::FieldAction);
        QCOMPARE(keyboard::enterAction(false, {InputType::Text, false}), EnterAction::Nothing);

        // The height is 48 per row plus 8: five rows for letters, four for digits.
        QCOMPARE(keyboard::keyboardHeight(Layout::Letters, false, 0), 5 * 48 + 8);
        QCOMPARE(keyboard::keyboardHeight(Layout::Digits, false, 0), 4 * 48 + 8);
        // With the second argument true, the third argument and another 160 are added: 5·48 + 8 +
        // 20 + 160 = 428.
        QCOMPARE(keyboard::keyboardHeight(Layout::Symbols, true, 20), 5 * 48 + 8 + 20 + 160);
        // With the second argument true, the larger of the first and third arguments is used, so
        // 300 beats 248 and 248 beats 0; with it false, the first is returned as it is.
        QCOMPARE(keyboard::bottomInset(300, true, 248), 300);
        QCOMPARE(keyboard::bottomInset(0, true, 248), 248);
        QCOMPARE(keyboard::bottomInset(12, false, 248), 12);

        // Only this pattern of flags shows the keyboard; each row below flips one flag and hides
        // it.
        QVERIFY(keyboard::visible(true, false, true, true));
        QVERIFY(!keyboard::visible(false, false, true, true));  // the desktop build's switch
        QVERIFY(!keyboard::visible(true, true, true, true));    // handed to the platform's keyboard
        QVERIFY(!keyboard::visible(true, false, false, true));
        QVERIFY(!keyboard::visible(true, false, true, false));
    }

    void rows_data() {
        QTest::addColumn<keyboard::Layout>("layout");
        QTest::addColumn<bool>("caps");
        QTest::addColumn<QStringList>("typed");  // what each row's typing keys type
        using keyboard::Layout;
        QTest::newRow("letters, caps") << Layout::Letters << true
                                       << QStringList{"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM", "- /."};
        QTest::newRow("letters, lower") << Layout::Letters << false
                                        << QStringList{"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm", "- /."};
        QTest::newRow("symbols") << Layout::Symbols << true
                                 << QStringList{"1234567890", "@#$%&*()+=", "_:;'\",?!\\", "~<>[]{}|^", "- /."};
        QTest::newRow("digits") << Layout::Digits << true << QStringList{"123", "456", "789", "-0."};
    }

    // Every row fills the same width; letters follow caps, symbols and digits never do.
    void rows() {
        QFETCH(keyboard::Layout, layout);
        QFETCH(bool, caps);
        QFETCH(QStringList, typed);
        // The last argument false draws the rows with the scan panel closed.
        const auto rows = keyboard::rows(layout, caps, false);
        QCOMPARE(rows.size(), typed.size());
        QStringList got;
        QList<int> widths;
        for (const auto& row : rows) {
            QString t;
            int width = 0;
            for (const keyboard::Key& k : row) {
                // Only typing keys add characters; every key adds its flex to the row's width.
                if (k.action == keyboard::KeyAction::Type) t += k.types;
                width += k.flex;
            }
            got << t;
            widths << width;
        }
        QCOMPARE(got, typed);
        // A full row is 20 flex units wide for letters and symbols, and 8 for digits.
        const int full = layout == keyboard::Layout::Digits ? 8 : 20;
        for (int i = 0; i < widths.size(); ++i) {
            // The symbols' third row is the one short row: nine keys and no filler.
            const int want = layout == keyboard::Layout::Symbols && i == 2 ? 18 : full;
            QCOMPARE(widths[i], want);
        }
    }

    // Only backspace repeats; the scan key turns blue while its panel is open.
    void specialKeys() {
        using keyboard::KeyAction;
        for (auto layout : {keyboard::Layout::Letters, keyboard::Layout::Symbols, keyboard::Layout::Digits}) {
            for (bool open : {false, true}) {
                int scans = 0, enters = 0;
                for (const auto& row : keyboard::rows(layout, true, open)) {
                    for (const keyboard::Key& k : row) {
                        // Holding repeats for backspace and for no other key.
                        QCOMPARE(k.repeat, k.action == KeyAction::Backspace);
                        if (k.action == KeyAction::Scan) {
                            ++scans;
                            // The scan key is blue exactly while the panel is open.
                            QCOMPARE(k.blue, open);
                        }
                        if (k.action == KeyAction::Enter) {
                            ++enters;
                            // The Enter key is blue in every layout, with the panel open or
                            // closed.
                            QVERIFY(k.blue);
                        }
                    }
                }
                // Each layout has exactly one scan key and one Enter key, whether the panel is
                // open or not.
                QCOMPARE(scans, 1);
                QCOMPARE(enters, 1);
            }
        }
        const auto lower = keyboard::rows(keyboard::Layout::Letters, false, false);
        // With caps off, the fourth row of letters opens with the caps key, drawn dark and not
        // blue; with caps on it turns blue.
        QCOMPARE(lower[3].first().action, KeyAction::Caps);
        QVERIFY(!lower[3].first().blue && lower[3].first().dark);
        QVERIFY(keyboard::rows(keyboard::Layout::Letters, true, false)[3].first().blue);
    }
};

QTEST_MAIN(LayersTest)
#include "test_layers.moc"

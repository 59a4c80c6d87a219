// The host's portable rules: UTF-16 to UTF-8, UTF-8 checks, Windows command-line
// splitting, the argument block of Linux, DPI scaling and the update channel.
#include <QtTest>

#include "engine/method_channel.h"
#include "host/platform/command_line.h"
#include "host/platform/unicode.h"
#include "host/update_channel.h"
#include "host/window_geometry.h"

using namespace host;
using namespace host::platform;

// Each pair of slots is a Qt data-driven test: the _data slot adds named rows, and the matching
// slot runs once per row, reading the columns with QFETCH.
class PlatformTest : public QObject {
    Q_OBJECT
  private slots:
    void utf8FromUtf16Converts_data();
    void utf8FromUtf16Converts();
    void utf8FromNullIsEmpty();
    void utf8Validity_data();
    void utf8Validity();
    void windowsCommandLineSplits_data();
    void windowsCommandLineSplits();
    void argumentBlockDropsProgramName_data();
    void argumentBlockDropsProgramName();
    void windowScalesForDpi_data();
    void windowScalesForDpi();
    void updateChannelAnswers_data();
    void updateChannelAnswers();
};

// Any unpaired surrogate makes the whole result empty rather than being dropped or replaced. That
// holds for a high surrogate at the end or before a letter, a low one alone, and a low one before
// a high one. A valid pair becomes one four-byte sequence.
void PlatformTest::utf8FromUtf16Converts_data() {
    QTest::addColumn<QString>("utf16");  // carries lone surrogates unchanged
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << QStringLiteral("b c") << QByteArray("b c");
    QTest::newRow("two-byte") << QStringLiteral("Gudang Ä") << QByteArray("Gudang \xC3\x84");
    QTest::newRow("three-byte") << QStringLiteral("倉庫 €")
                                << QByteArray("\xE5\x80\x89\xE5\xBA\xAB \xE2\x82\xAC");
    QTest::newRow("surrogate pair")
        << QString::fromUtf16(u"x\U0001F4E6") << QByteArray("x\xF0\x9F\x93\xA6");
    QTest::newRow("lone high at end") << QString::fromUtf16(u"ab\xD83D") << QByteArray();
    QTest::newRow("lone high then letter") << QString::fromUtf16(
                                                  u"\xD83D"
                                                  u"a")
                                           << QByteArray();
    QTest::newRow("lone low") << QString::fromUtf16(u"a\xDCA6") << QByteArray();
    QTest::newRow("pair reversed") << QString::fromUtf16(u"\xDCA6\xD83D") << QByteArray();
}

void PlatformTest::utf8FromUtf16Converts() {
    QFETCH(QString, utf16);
    QFETCH(QByteArray, utf8);
    // Copies the raw UTF-16 units so lone surrogates reach the converter unchanged. c_str() passes
    // a null-terminated pointer, so rows must not hold an embedded zero unit.
    const std::u16string text(reinterpret_cast<const char16_t*>(utf16.utf16()), utf16.size());
    QCOMPARE(QByteArray::fromStdString(utf8FromUtf16(text.c_str())), utf8);
}

void PlatformTest::utf8FromNullIsEmpty() {
    // A null pointer yields an empty string instead of being read.
    QCOMPARE(utf8FromUtf16(static_cast<const char16_t*>(nullptr)), std::string());
}

// Beyond well-formed sequences, the checker rejects lone continuation bytes, sequences cut off at
// the end, overlong forms, encoded surrogates and values past U+10FFFF; empty input counts as
// valid.
void PlatformTest::utf8Validity_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ascii") << QByteArray("--flag=x") << true;
    QTest::newRow("all lengths") << QByteArray("\xC3\x84\xE5\x80\x89\xF0\x9F\x93\xA6") << true;
    QTest::newRow("highest") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("latin-1 byte") << QByteArray("Gudang \xC4") << false;
    QTest::newRow("stray continuation") << QByteArray("a\x80") << false;
    QTest::newRow("cut short") << QByteArray("\xE5\x80") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
}

void PlatformTest::utf8Validity() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(std::string_view(bytes.constData(), bytes.size())), valid);
}

// Arguments split at runs of spaces and tabs outside quotes. After the program name, 2n
// backslashes before a quote give n backslashes and the quote toggles quoting. 2n+1 backslashes
// give n backslashes and a literal quote, and backslashes elsewhere stay literal. The program name
// ends at the first blank unless quoted and treats backslashes as plain characters, so C:\q\"x y
// splits into C:\q\"x and y.
void PlatformTest::windowsCommandLineSplits_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("argv");  // program name first
    QTest::newRow("quoted blank") << QStringLiteral(R"(prog a "b c")")
                                  << QStringList{"prog", "a", "b c"};
    QTest::newRow("program only") << QStringLiteral("prog") << QStringList{"prog"};
    QTest::newRow("trailing blanks") << QStringLiteral("prog a \t ") << QStringList{"prog", "a"};
    QTest::newRow("tabs separate")
        << QStringLiteral("prog\ta\t\tb") << QStringList{"prog", "a", "b"};
    QTest::newRow("quoted program with blank")
        << QStringLiteral(R"("C:\Program Files\Q\quorvelle_wms.exe" x)")
        << QStringList{R"(C:\Program Files\Q\quorvelle_wms.exe)", "x"};
    QTest::newRow("program keeps backslash quote")
        << QStringLiteral(R"(C:\q\"x y)") << QStringList{R"(C:\q\"x)", "y"};
    QTest::newRow("empty quoted argument")
        << QStringLiteral(R"(prog "" b)") << QStringList{"prog", "", "b"};
    QTest::newRow("quotes inside a word")
        << QStringLiteral(R"(prog a\\b d"e f"g h)") << QStringList{"prog", R"(a\\b)", "de fg", "h"};
    QTest::newRow("odd backslashes escape the quote")
        << QStringLiteral(R"(prog a\\\"b c d)") << QStringList{"prog", R"(a\"b)", "c", "d"};
    QTest::newRow("even backslashes keep quoting")
        << QStringLiteral(R"(prog a\\\\"b c" d e)") << QStringList{"prog", R"(a\\b c)", "d", "e"};
    QTest::newRow("trailing backslash of a folder")
        << QStringLiteral(R"(prog C:\data\ x)") << QStringList{"prog", R"(C:\data\)", "x"};
    // Inside quotes, a doubled quote yields one literal quote and ends quoting, so a"b"" gives
    // ab". In """a b""", the first quote opens quoting, the next two give a quote and close it,
    // and the blank splits "a from b". The closing three quotes again give one quote.
    QTest::newRow("doubled quote inside quotes ends them")
        << QStringLiteral(R"(prog a"b"" c d)") << QStringList{"prog", R"(ab")", "c", "d"};
    QTest::newRow("three quotes give one")
        << QStringLiteral(R"(prog """a b""")") << QStringList{"prog", R"("a)", R"(b")"};
    // An unclosed quote keeps quoting to the end of the line, so the blank stays inside one
    // argument.
    QTest::newRow("unclosed quote runs to the end")
        << QStringLiteral(R"(prog "a b)") << QStringList{"prog", "a b"};
    QTest::newRow("non-ASCII") << QStringLiteral("prog Gudang\u00A0倉庫 \U0001F4E6")
                               << QStringList{"prog", "Gudang\u00A0倉庫", "\U0001F4E6"};
}

// Splitting works on UTF-16 units; each piece is turned back into a QString so the whole list can
// be compared with the expected argv.
void PlatformTest::windowsCommandLineSplits() {
    QFETCH(QString, line);
    QFETCH(QStringList, argv);
    const auto parts = splitWindowsCommandLine(
        std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()), line.size()));
    QStringList got;
    for (const auto& p : parts) got << QString::fromUtf16(p.data(), p.size());
    QCOMPARE(got, argv);
}

// The block is NUL-separated, and its first entry, the program name, is dropped. A final
// terminator ends the last argument without adding an empty one, and a missing final terminator
// still yields the last argument. Empty entries between terminators stay as empty arguments:
// prog\0\0b\0\0 gives "", "b", "". An argument that is not valid UTF-8 becomes an empty string in
// its place, so later positions hold.
void PlatformTest::argumentBlockDropsProgramName_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>(
        "count");  // QStringList can't tell "" from an invalid argument made empty
    QTest::newRow("nothing") << QByteArray() << QStringList{} << 0;
    QTest::newRow("program only") << QByteArray("prog\0", 5) << QStringList{} << 0;
    QTest::newRow("arguments") << QByteArray("prog\0a\0b c\0", 11) << QStringList{"a", "b c"} << 2;
    QTest::newRow("empty arguments kept")
        << QByteArray("prog\0\0b\0\0", 9) << QStringList{"", "b", ""} << 3;
    QTest::newRow("no final terminator") << QByteArray("prog\0a", 6) << QStringList{"a"} << 1;
    QTest::newRow("invalid UTF-8 becomes empty")
        << QByteArray("prog\0ok\0Gudang \xC4\0\xE5\x80\x89\0", 21) << QStringList{"ok", "", "倉"}
        << 3;
}

void PlatformTest::argumentBlockDropsProgramName() {
    QFETCH(QByteArray, block);
    QFETCH(QStringList, args);
    QFETCH(int, count);
    const auto got = argumentsFromArgumentBlock(std::string_view(block.constData(), block.size()));
    QCOMPARE(int(got.size()), count);
    QStringList text;
    for (const auto& a : got) text << QString::fromStdString(a);
    QCOMPARE(text, args);
}

// Positions and sizes scale by dpi / 96 and then truncate. At 120 dpi the factor is 1.25, so 10
// becomes 12.5 and then 12, while 1280x720 becomes 1600x900. At 168 dpi the factor 1.75 turns 10
// into 17. The 96 row is kMainWindow's unscaled rect.
void PlatformTest::windowScalesForDpi_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("96") << 96.0 << QRect(10, 10, 1280, 720);
    QTest::newRow("120 truncates 12.5") << 120.0 << QRect(12, 12, 1600, 900);
    QTest::newRow("144") << 144.0 << QRect(15, 15, 1920, 1080);
    QTest::newRow("168") << 168.0 << QRect(17, 17, 2240, 1260);
}

void PlatformTest::windowScalesForDpi() {
    QFETCH(double, dpi);
    QFETCH(QRect, rect);
    const WindowRect r = scaleForDpi(kMainWindow, dpi);
    QCOMPARE(QRect(r.x, r.y, r.width, r.height), rect);
}

// answerUpdateCall must reply exactly once. Only the exact, case-sensitive name versionCode
// succeeds, with the integer 21, whatever the arguments; any other name, including an empty one,
// gets not-implemented.
void PlatformTest::updateChannelAnswers_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("withArguments");
    QTest::addColumn<bool>("answers21");
    QTest::newRow("versionCode") << "versionCode" << false << true;
    QTest::newRow("versionCode with arguments") << "versionCode" << true << true;
    QTest::newRow("version") << "version" << false << false;
    QTest::newRow("empty name") << "" << false << false;
    QTest::newRow("other case") << "VersionCode" << false << false;
}

void PlatformTest::updateChannelAnswers() {
    QFETCH(QString, method);
    QFETCH(bool, withArguments);
    QFETCH(bool, answers21);
    engine::Map args;
    if (withArguments) args = {{"versionCode", engine::Value(5)}, {"build", engine::Value("x")}};
    int replies = 0;
    // Starting from an error result means a missing reply cannot pass as success, and counting
    // replies also catches a second reply.
    engine::MethodResult got = engine::MethodResult::error("none", "no reply");
    answerUpdateCall(method.toStdString(), args, [&](const engine::MethodResult& r) {
        ++replies;
        got = r;
    });
    QCOMPARE(replies, 1);
    if (answers21) {
        QCOMPARE(got.kind(), engine::MethodResult::Kind::Success);
        QVERIFY(got.value().isInt());
        QCOMPARE(got.value().toInt(), 21);
    } else {
        QCOMPARE(got.kind(), engine::MethodResult::Kind::NotImplemented);
    }
}

// No window is needed, so the guiless main runs these functions with only a core application.
QTEST_GUILESS_MAIN(PlatformTest)
#include "test_platform.moc"

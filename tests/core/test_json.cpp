// The document rules and the query encoder.
#include <QTest>

#include "core/json/json.h"
#include "core/json/query.h"

using namespace core;

class JsonTest : public QObject {
    Q_OBJECT
private slots:
    void documentRules() {
        const Json doc = Json::parse(R"({"canEdit":true,"canExport":"true","show":1,"rows":null,
            "n":12,"r":12.0,"s":"x","list":[1,2],"o":{"k":1}})");
        // flag is true only for a JSON true: the string "true" and the number 1 both give false.
        QVERIFY(flag(doc, "canEdit"));
        QVERIFY(!flag(doc, "canExport"));
        QVERIFY(!flag(doc, "show"));
        QVERIFY(!flag(doc, "missing"));
        // A null value still gives an empty array, and an object gives an empty list.
        QVERIFY(list(doc, "rows").is_array() && list(doc, "rows").empty());
        QCOMPARE(list(doc, "list").size(), size_t(2));
        QVERIFY(list(doc, "o").empty());
        // num gives 0 for a missing key and for a string value.
        QCOMPARE(num(doc, "missing"), 0.0);
        QCOMPARE(num(doc, "s"), 0.0);
        // integer reads the real 12.0 as 12.
        QCOMPARE(integer(doc, "r"), 12);
        QCOMPARE(text(doc, "n"), QStringLiteral("12"));
        // text prints a number as its JSON text, so 12.0 keeps its decimal, while str gives an
        // empty string for anything that is not a string.
        QCOMPARE(text(doc, "r"), QStringLiteral("12.0"));
        QCOMPARE(str(doc, "n"), QString());
        // at on an array gives null, and obj on an array gives an empty object.
        QVERIFY(at(Json::array(), "x").is_null());
        QVERIFY(obj(doc, "list") == Json::object());
        // parseJson gives an empty optional for text that is not JSON, such as an HTML page.
        QVERIFY(!parseJson("<html>").has_value());
    }

    void keyOrderKept() {
        const Json doc = *parseJson(R"({"zeta":1,"alpha":2,"mid":3})");
        QStringList keys;
        for (auto it = doc.begin(); it != doc.end(); ++it) keys << qs(it.key());
        // Keys come back in document order rather than sorted, so an object keeps the order the
        // server wrote.
        QCOMPARE(keys, (QStringList{"zeta", "alpha", "mid"}));
    }

    void encodeQuery_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // withQuery encodes a plus as %2B and a space as %20, and appends the new pairs after a
        // query the path already has.
        QTest::newRow("plus and space") << "/p" << "/p?q=a%2Bb%20c&page=2";
        QTest::newRow("existing query") << "/p?x=1" << "/p?x=1&q=a%2Bb%20c&page=2";
    }

    void encodeQuery() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(withQuery(path, {{"q", "a+b c"}, {"page", "2"}}), expected);
        // An empty query returns the path unchanged, with no trailing question mark.
        QCOMPARE(withQuery(path, {}), path);
        // pathSegment escapes the slash and question mark too, so the value stays one segment.
        QCOMPARE(pathSegment("A/B 1?"), QStringLiteral("A%2FB%201%3F"));
        // parseQuery reads a plus as a space and %2B as a plus; "flag" without "=" is still an
        // entry, with an empty value.
        const Query back = parseQuery("q=a%2Bb+c&page=2&flag");
        QCOMPARE(queryValue(back, "q"), QStringLiteral("a+b c"));
        // The default "x" is not used because the key is present, even though its value is empty.
        QCOMPARE(queryValue(back, "flag", "x"), QString());
        QCOMPARE(back.size(), size_t(3));
    }
};

QTEST_MAIN(JsonTest)
#include "test_json.moc"

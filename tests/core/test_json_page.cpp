// The JSON page base over real HTTP: the first fetch with the route's query,
// the pager footer, the trimmed search, and a refetch on return only after a
// dialog above it changed data.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/page/json_page.h"
#include "core/registry/routes.h"
#include "core/session/session.h"
#include "core/ui/text.h"
#include "support/app_server.h"
#include "support/testenv.h"
#include "support/widgets.h"

using namespace core;

namespace {

class StockPage : public JsonPage {
public:
    StockPage() : JsonPage("occupancy_wh_stock", "/inventory/stock") {}
    QList<QWidget*> body(const Json& page) override {
        // The search callback turns the typed text into a Query with q; pages() draws the pager
        // from the document's "pager" object.
        return {search("Search SKU", [](const QString& q) { return std::optional<Query>(Query{{"q", q}}); }),
                new Text(str(page, "title")), pages(at(page, "pager"))};
    }
};

// A page with a tool from its document: outside the shell the tools stand at
// the top of the body.
class ToolPage : public JsonPage {
public:
    ToolPage() : JsonPage("occupancy_wh_stock", "/inventory/stock") {}
    // Tools are rebuilt from each reply's document, so their text follows the latest title.
    QList<QWidget*> tools(const Json& page) override {
        auto b = new QToolButton;
        b->setText(QString::fromStdString("Export " + str(page, "title").toStdString()));
        return {b};
    }
    QList<QWidget*> body(const Json& page) override { return {new Text(str(page, "title"))}; }
};

QStringList shownTools(QWidget* page) {
    // Only shown Export buttons count, so tools left from an earlier reply cannot match.
    QStringList out;
    for (QToolButton* b : page->findChildren<QToolButton*>())
        if (b->text().startsWith("Export") && testenv::shownIn(b, page)) out << b->text();
    return out;
}

// The pager's label may be a Text or a QLabel, so both are searched; an empty result means no
// pager is drawn.
QString pagerText(QWidget* page) {
    for (Text* t : page->findChildren<Text*>())
        if (t->text().startsWith("Page ")) return t->text();
    for (QLabel* t : page->findChildren<QLabel*>())
        if (t->text().startsWith("Page ")) return t->text();
    return {};
}

}  // namespace

class JsonPageTest : public QObject {
    Q_OBJECT
    testenv::AppServer app_;
    fixture::Server& server_ = app_.server;
    // A fresh navigator for each slot, built in init and deleted in cleanup, so no slot sees pages
    // from another.
    Navigator* nav_ = nullptr;

private slots:
    void initTestCase() {
        QVERIFY(app_.start());
        session().setMe(Json::parse(R"({"user":{"fullName":"a"},"pageAccess":{"home":true}})"));
        // Stubs "/" so the home route opened by init() gets a reply.
        server_.on("GET", "/", fixture::Reply::json(R"({"data":{}})"));
    }

    void init() {
        server_.clearLog();
        nav_ = new Navigator([](const QString& name) { return route(name); });
        // The observer is attached before start("/"), so it sees every route from the first one
        // on.
        nav_->addObserver(&routeObserver());
        nav_->resize(1000, 700);
        nav_->show();
        nav_->start("/");
    }

    void cleanup() { delete nav_; }

    void firstFetchWithRouteQuery() {
        server_.on("GET", "/inventory/stock",
                   fixture::Reply::json(R"({"data":{"title":"Stock","pager":{"page":2,"totalPages":3,"total":57,
                        "prevHref":"/inventory/stock?page=1","nextHref":"/inventory/stock?page=3"}}})"));
        auto page = new StockPage;
        // The route brings its own query; the first fetch must send zone and q from it, with "x y"
        // decoded back from x+y.
        nav_->pushPage(page, {"/inventory/stock?zone=A&q=x+y", Query{{"zone", "A"}, {"q", "x y"}}});
        QTRY_COMPARE(server_.count("GET", "/inventory/stock"), 1);
        const auto req = server_.requests("GET", "/inventory/stock").at(0);
        QCOMPARE(req.param("zone"), std::string("A"));
        QCOMPARE(req.param("q"), std::string("x y"));
        // The label is made from page, totalPages and total.
        QTRY_COMPARE(pagerText(page), QStringLiteral("Page 2 / 3 · 57"));
        auto buttons = page->findChildren<QAbstractButton*>();
        int enabled = 0;
        for (auto b : buttons)
            if (b->isEnabled() && (b->toolTip() == "Previous" || b->toolTip() == "Next")) ++enabled;
        QCOMPARE(enabled, 2);
    }

    void pagerHiddenForOnePage_data() {
        // Each row leaves the pager out: one page in total, no totalPages, or no pager object at
        // all.
        QTest::addColumn<QString>("pager");
        QTest::newRow("one page") << R"({"page":1,"totalPages":1,"total":3})";
        QTest::newRow("no total pages") << R"({"page":1,"total":3})";
        QTest::newRow("no pager") << "null";
    }

    void pagerHiddenForOnePage() {
        QFETCH(QString, pager);
        server_.on("GET", "/inventory/stock",
                   fixture::Reply::json(R"({"data":{"title":"Stock","pager":)" + pager.toStdString() + "}}"));
        auto page = new StockPage;
        nav_->pushPage(page, {"/inventory/stock", std::nullopt});
        QTRY_VERIFY(!page->loader().loading() && page->loader().hasData());
        QCOMPARE(pagerText(page), QString());
    }

    // Outside the shell each reply's tools show above the body, the old ones gone.
    void toolsFollowEachReply() {
        server_.on("GET", "/inventory/stock", fixture::Reply::json(R"({"data":{"title":"one"}})"));
        auto page = new ToolPage;
        nav_->pushPage(page, {"/inventory/stock", std::nullopt});
        QTRY_VERIFY(page->loader().hasData() && !page->loader().loading());
        QCOMPARE(shownTools(page), QStringList{"Export one"});
        server_.on("GET", "/inventory/stock", fixture::Reply::json(R"({"data":{"title":"two"}})"));
        // reload() returns a Task; the tools are compared once it is done, and again with a retry
        // in case the redraw comes later.
        const Task again = page->loader().reload();
        QTRY_VERIFY(again.isDone());
        QTRY_COMPARE(shownTools(page), QStringList{"Export two"});
    }

    // Enter fetches with the trimmed text; the field keeps what was typed across the redraw.
    void trimmedSearch() {
        server_.on("GET", "/inventory/stock", fixture::Reply::json(R"({"data":{"title":"Stock"}})"));
        auto page = new StockPage;
        nav_->pushPage(page, {"/inventory/stock", std::nullopt});
        QTRY_VERIFY(page->loader().hasData());
        QLineEdit* field = page->searchController();
        QTRY_VERIFY(field->isVisible());  // shown on the turn after the redraw
        field->setFocus();
        QTest::keyClicks(field, "  SKU-9 ");
        QTest::keyClick(field, Qt::Key_Return);
        // The second request is the search fetch.
        QTRY_COMPARE(server_.count("GET", "/inventory/stock"), 2);
        // The request carries the trimmed text.
        QCOMPARE(server_.requests("GET", "/inventory/stock").back().param("q"), std::string("SKU-9"));
        QTRY_VERIFY(!page->loader().loading());
        // The field still holds the untrimmed text after the page is redrawn.
        QCOMPARE(page->searchController()->text(), QStringLiteral("  SKU-9 "));
    }

    void refetchAfterDialogChangedData() {
        server_.on("GET", "/inventory/stock", fixture::Reply::json(R"({"data":{"title":"Stock"}})"));
        server_.on("POST", "/api/save", fixture::Reply::json("{}"));
        auto page = new StockPage;
        nav_->pushPage(page, {"/inventory/stock", std::nullopt});
        QTRY_VERIFY(page->loader().hasData());
        QCOMPARE(server_.count("GET", "/inventory/stock"), 1);

        // A dialog closed without any request in between must not refetch the page below it.
        Route* readOnly = nav_->pushDialog(new Text("just looking"));
        readOnly->close();
        // A fixed wait, since the absence of a request cannot be waited for; 50 ms gives any
        // refetch time to appear.
        QTest::qWait(50);
        QCOMPARE(server_.count("GET", "/inventory/stock"), 1);

        Route* saving = nav_->pushDialog(new Text("saving"));
        bool saved = false;
        // The one difference from the first dialog is this POST, sent while the second dialog is
        // open.
        apiClient().post("/api/save").then(this, [&](const ApiResult&) { saved = true; });
        QTRY_VERIFY(saved);
        saving->close();
        // Closing the dialog after the POST brings the second GET of the page.
        QTRY_COMPARE(server_.count("GET", "/inventory/stock"), 2);
    }
};

QTEST_MAIN(JsonPageTest)
#include "test_json_page.moc"

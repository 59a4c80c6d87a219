// The page registry and the route table: what each name opens for which
// session, the query a page receives, and old paths reaching their pages over
// real HTTP.
#include <QLabel>
#include <QSet>
#include <QTest>

#include "core/nav/navigator.h"
#include "core/home/home_screen.h"
#include "core/net/api.h"
#include "core/registry/icons.h"
#include "core/registry/placeholder_page.h"
#include "core/registry/registry.h"
#include "core/registry/routes.h"
#include "core/session/login_screen.h"
#include "core/session/session.h"
#include "core/session/start_screen.h"
#include "core/ui/icons.h"
#include "support/app_server.h"
#include "support/testenv.h"

using namespace core;

namespace {

// Logged in with every page open and every permission.
Json everything() {
    // Starts with no access and no permissions, then opens every sidebar page and adds each page's
    // permission where it has one. The result passes any route check.
    Json me = {{"user", {{"fullName", "Tester"}}}, {"pageAccess", Json::object()}, {"permissions", Json::array()}};
    for (const SidebarPage& p : sidebar()) {
        me["pageAccess"][ss(p.key)] = true;
        if (p.permission) me["permissions"].push_back(ss(*p.permission));
    }
    return me;
}

// What a route shows: the placeholder's key, "login" or "start:<target>".
QString screenOf(const Route& r) {
    // Checks the content's type in turn. Anything unrecognised yields "?", which no data row
    // expects.
    if (auto p = qobject_cast<PlaceholderPage*>(r.content())) return p->key();
    if (qobject_cast<HomeScreen*>(r.content())) return QStringLiteral("home");
    if (qobject_cast<LoginScreen*>(r.content())) return QStringLiteral("login");
    if (auto s = qobject_cast<StartScreen*>(r.content())) return QStringLiteral("start:") + s->target();
    return QStringLiteral("?");
}

}  // namespace

class RegistryTest : public QObject {
    Q_OBJECT
    testenv::AppServer app_;
    fixture::Server& server_ = app_.server;

private slots:
    void initTestCase() {
        QVERIFY(app_.start());
        // Every request for /api/me gets a 401 for the whole run.
        server_.on("GET", "/api/me", fixture::Reply::code(401));
    }

    // Each test starts from an empty session object. Rows of routesForASession marked "none" leave
    // this empty session in place.
    void init() { session().setMe(Json::object()); }

    void registryShape() {
        const auto& pages = sidebar();
        // The registry has 54 pages, and pagePaths lists them in the same order, which the loop
        // checks index by index.
        QCOMPARE(pages.size(), size_t(54));
        QCOMPARE(pagePaths().size(), size_t(54));
        QSet<QString> keys, paths;
        QStringList groups, notInMenu;
        int permissions = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            const SidebarPage& p = pages[i];
            keys << p.key;
            paths << p.path();
            QCOMPARE(pagePaths()[i].first, p.key);
            QVERIFY2(p.path().startsWith('/'), qPrintable(p.key));
            QVERIFY(p.builder);
            if (p.group && !groups.contains(*p.group)) groups << *p.group;
            // Only the home entry has no group.
            QCOMPARE(!p.group.has_value(), p.key == u"home");
            if (!p.inMenu) notInMenu << p.key;
            if (p.permission) {
                ++permissions;
                // A permission has the form key, a dot, some middle part and ".view", for example
                // inbound_progress.progress.view for the inbound_progress page.
                QVERIFY2(p.permission->startsWith(p.key + '.') && p.permission->endsWith(".view"),
                         qPrintable(*p.permission));
            }
        }
        // Set sizes equal to the page count prove that keys and paths are unique.
        QCOMPARE(keys.size(), 54);
        QCOMPARE(paths.size(), 54);
        QCOMPARE(permissions, 14);
        QCOMPARE(notInMenu, QStringList{"user_clock"});
        // groups is filled in first-seen order, so this check also fixes the order in which groups
        // appear.
        QCOMPARE(groups, (QStringList{"Inbound", "Inventory", "Outbound", "Return", "Scorecard", "Office", "Finance",
                                      "System"}));
        QCOMPARE(pages.front().key, QStringLiteral("home"));
        QCOMPARE(pages.front().path(), QStringLiteral("/"));

        // Every alias leads to a registry path, in one step.
        QCOMPARE(routeAliases().size(), size_t(15));
        // Each alias target is a registry path and maps to itself, so no alias chains to another
        // alias. No old path is still a live path.
        for (const auto& [old, now] : routeAliases()) {
            QVERIFY2(paths.contains(now), qPrintable(now));
            QCOMPARE(aliasOf(now), now);
            QVERIFY(!paths.contains(old));
        }
    }

    // The entries whose keys, names or icons differ from the pattern.
    void unusualEntries_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::newRow("outbound") << "outbound" << "/outbound/progress" << "Progress" << "Outbound Progress"
                                  << "page_progress";
        QTest::newRow("return") << "return" << "/return/process" << "Process" << "Return Process" << "page_process";
        QTest::newRow("consumable") << "finance_consumable" << "/finance/consumable" << "Consumable"
                                    << "Finance Consumable" << "page_finance_consumeable";
        QTest::newRow("faktur") << "finance_faktur" << "/finance/faktur" << "Faktur" << "Faktur" << "logo/logo_tolvek";
        QTest::newRow("veltor") << "scraping" << "/system/veltor" << "Veltor" << "Veltor Control" << "page_scraping";
        QTest::newRow("summary") << "scorecard_summary" << "/scorecard/summary" << "Summary" << "Summary KPI"
                                 << "page_scorecard";
        QTest::newRow("employees") << "user_detail" << "/office/detail" << "Employees" << "Office Employees"
                                   << "page_users_detail";
        QTest::newRow("user auth") << "users" << "/system/user-auth" << "User Auth" << "User Auth"
                                   << "page_users_auth";
    }

    void unusualEntries() {
        QFETCH(QString, key);
        QFETCH(QString, path);
        QFETCH(QString, label);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        // pageByKey gives null for an unknown key, and QVERIFY stops the test before the
        // dereference.
        const SidebarPage* p = pageByKey(key);
        QVERIFY(p);
        QCOMPARE(p->path(), path);
        QCOMPARE(p->label, label);
        QCOMPARE(p->title, title);
        QCOMPARE(p->icon, icon);
    }

    void iconsResolve() {
        // Skips when no icon folder is found, instead of failing on a machine without the icon
        // set.
        if (iconFolder().isEmpty()) QSKIP("the icon set is not installed (tools/setup.sh)");
        QStringList keys;
        for (const SidebarPage& p : sidebar()) keys << p.icon;
        keys << "page_inbound" << "page_occupancy" << "page_outbound" << "page_return" << "page_scorecard"
             << "page_users" << "page_finance" << "page_database";  // the menu groups' icons
        for (const QString& k : keys) {
            // Logo keys are left out of this check. A missing logo gives an empty path and a null
            // icon, as the checks below expect.
            if (k.startsWith("logo/")) continue;
            QVERIFY2(!iconPath(k).isEmpty(), qPrintable(k));
            QVERIFY2(!pageIcon(k, Qt::white, 24).isNull(), qPrintable(k));
        }
        // Unknown names and a logo that is not drawn yet give empty icons.
        QVERIFY(pageIcon("page_nothing", Qt::white, 24).isNull());
        QVERIFY(iconPath("page_nothing").isEmpty());
        QVERIFY(iconPath("logo/none_such").isEmpty());
        QVERIFY(pageIcon("logo/none_such", Qt::white, 24).isNull());
    }

    void routesForASession_data() {
        QTest::addColumn<QString>("session");  // "all", "none" or a JSON map
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("routeName");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("arguments");  // as a query text

        // The two progress sessions differ only in the permission. Without it the page falls back
        // to home.
        const QString progressNoPermission =
            R"({"user":{},"pageAccess":{"inbound_progress":true},"permissions":[]})";
        const QString progressPermitted =
            R"({"user":{},"pageAccess":{"inbound_progress":true},"permissions":["inbound_progress.progress.view"]})";
        QTest::newRow("home without access") << R"({"user":{},"pageAccess":{}})" << "/" << "/" << "home" << "";
        QTest::newRow("permission missing") << progressNoPermission << "/inbound/progress" << "/" << "home" << "";
        QTest::newRow("permitted") << progressPermitted << "/inbound/progress" << "/inbound/progress"
                                   << "inbound_progress" << "";
        // Only the boolean true grants access: the text "true", the number 1 and false all lead to
        // home.
        QTest::newRow("access as text") << R"({"user":{},"pageAccess":{"asset":"true"}})" << "/finance/asset" << "/"
                                        << "home" << "";
        QTest::newRow("access as 1") << R"({"user":{},"pageAccess":{"asset":1}})" << "/finance/asset" << "/"
                                     << "home" << "";
        QTest::newRow("access false") << R"({"user":{},"pageAccess":{"asset":false}})" << "/finance/asset" << "/"
                                      << "home" << "";
        QTest::newRow("access true") << R"({"user":{},"pageAccess":{"asset":true}})" << "/finance/asset"
                                     << "/finance/asset" << "asset" << "";
        QTest::newRow("clock, in no menu") << R"({"user":{},"pageAccess":{"user_clock":true}})" << "/office/clock"
                                           << "/office/clock" << "user_clock" << "";
        // The old path resolves to /inventory/scm but still opens the occupancy_stock page, and
        // the query is passed on.
        QTest::newRow("alias with query") << "all" << "/occupancy/stock?month=2025-03" << "/inventory/scm"
                                          << "occupancy_stock" << "month=2025-03";
        // A trailing slash is not stripped, so the path is unknown and leads to home.
        QTest::newRow("trailing slash") << "all" << "/inbound/progress/" << "/" << "home" << "";
        // The fragment is dropped, but the query is kept even for an unknown path.
        QTest::newRow("unknown path") << "all" << "/nowhere?x=1#top" << "/" << "home" << "x=1";
        QTest::newRow("login while logged in") << "all" << "/login" << "/login" << "login" << "";
        // The query is form-decoded: "+" becomes a space, %2B a literal plus, and a key with no
        // value gets an empty one. When q repeats, the later value wins, and everything after "#"
        // is dropped.
        QTest::newRow("form decoding, last wins") << "all" << "/finance/mpp?q=a+b%2Bc&flag&q=d%C3%A9j%C3%A0#x=1"
                                                  << "/finance/mpp" << "finance_mpp" << "q=d%C3%A9j%C3%A0&flag=";
        // With no session, the route keeps the target's name and query but shows the start screen,
        // which carries the target.
        QTest::newRow("no session") << "none" << "/system/cctv?x=1" << "/system/cctv" << "start:/system/cctv"
                                    << "x=1";
        QTest::newRow("no session, old path") << "none" << "/cctv" << "/system/cctv" << "start:/system/cctv" << "";
        QTest::newRow("login without session") << "none" << "/login" << "/login" << "login" << "";
    }

    void routesForASession() {
        QFETCH(QString, session);
        QFETCH(QString, name);
        QFETCH(QString, routeName);
        QFETCH(QString, screen);
        QFETCH(QString, arguments);
        // "all" logs in with everything, "none" keeps the empty session from init(), and any other
        // text is parsed as the session JSON.
        if (session == u"all")
            core::session().setMe(everything());
        else if (session != u"none")
            core::session().setMe(Json::parse(session.toStdString()));
        const std::unique_ptr<Route> r = route(name);
        QCOMPARE(r->name(), routeName);
        QCOMPARE(screenOf(*r), screen);
        QVERIFY(r->arguments().has_value());
        // The expected text goes through routeArguments too, so both sides are compared as parsed
        // maps rather than as strings.
        QCOMPARE(*r->arguments(), routeArguments(arguments));
        // routeQuery: none rather than an empty map.
        const auto q = routeQuery(r->content());
        // A query is present exactly when the row expects a non-empty one.
        QCOMPARE(q.has_value(), !arguments.isEmpty());
    }

    void routeQueryOutsideRoutes() {
        QWidget loose;
        // A widget outside any route and a null pointer both give no query.
        QVERIFY(!routeQuery(&loose).has_value());
        QVERIFY(!routeQuery(nullptr).has_value());
    }

    // Every old path opens its current page, which fetches its document with
    // the query passed on.
    void aliasesOpenTheirPages_data() {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("now");
        for (const auto& [old, now] : routeAliases()) QTest::newRow(qPrintable(old)) << old << now;
    }

    void aliasesOpenTheirPages() {
        QFETCH(QString, old);
        QFETCH(QString, now);
        session().setMe(everything());
        // Each page opened here fetches its document from the server at its own path, so that path
        // is stubbed.
        server_.on("GET", now.toStdString(), fixture::Reply::json(R"({"data":{}})"));
        server_.clearLog();
        // This navigator uses route, the real route table, to build its pages.
        Navigator nav(&route);
        nav.start("/");
        // The %2B must reach the server as a literal plus, giving "a+b".
        nav.pushNamed(old + "?month=2025-03&q=a%2Bb");
        QCOMPARE(nav.top()->name(), now);
        // Opening the page causes exactly one fetch of its document.
        QTRY_VERIFY(server_.count("GET", now.toStdString()) == 1);
        const auto req = server_.requests("GET", now.toStdString()).at(0);
        QCOMPARE(req.param("month"), std::string("2025-03"));
        QCOMPARE(req.param("q"), std::string("a+b"));
        QCOMPARE(req.header("Accept"), std::string("application/json"));
    }

    void placeholderSaysSo() {
        session().setMe(everything());
        // A 423 reply with an error body. The placeholder shows the server's error text as its
        // status.
        server_.on("GET", "/finance/petty-cash", fixture::Reply::json(R"({"error":"Ledger closed."})", 423));
        Navigator nav(&route);
        nav.resize(800, 600);
        nav.start("/finance/petty-cash");
        auto page = qobject_cast<PlaceholderPage*>(nav.top()->content());
        QVERIFY(page);
        // The status is set only when the reply arrives, so the check waits for it.
        QTRY_COMPARE(page->status(), QStringLiteral("Ledger closed."));
        QStringList texts;
        for (QLabel* l : page->findChildren<QLabel*>()) texts << l->text();
        // The page's title and the kNotYet text both appear among its labels.
        QVERIFY(texts.contains("Finance Petty Cash"));
        QVERIFY(texts.contains(PlaceholderPage::kNotYet));
    }
};

// QTEST_MAIN creates the application object and runs each private slot of RegistryTest, each
// data-driven slot once per row.
QTEST_MAIN(RegistryTest)
#include "test_registry.moc"

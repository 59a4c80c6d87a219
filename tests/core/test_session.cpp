// Session, start screen, login and the way back to it, driven through the
// root view against the fixture server.
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPushButton>
#include <QTest>

#include "core/nav/navigator.h"
#include "core/home/home_screen.h"
#include "core/net/api.h"
#include "core/net/cookie_store.h"
#include "core/platform/platform.h"
#include "core/registry/placeholder_page.h"
#include "core/session/login_screen.h"
#include "core/session/session.h"
#include "core/session/start_screen.h"
#include "core/shell/app.h"
#include "core/shell/messages.h"
#include "support/fixture_server.h"
#include "support/testenv.h"

using namespace core;

namespace {

// Drives the whole app from its root view against a local fixture server to check how a session is
// established, lost and restored. initTestCase starts the server once and scripts /api/me to
// accept only the cookie named here with the value "valid", and /api/auth/login to accept one
// identity and password and then set that cookie. Before each case, init wipes the session, the
// cookie store, the server's request log and the stack watcher, and cleanup detaches the watcher
// before the app goes. Cases read the stack through route names and the top route's content, and
// the traffic through the server's request counts and bodies.
const char* const kCookie = "quorvelle_session";
// Reply of /api/me and of a successful login; the "extra" key lets storedCookieOpensTheWantedPage
// prove the session keeps the whole reply, not only the fields it reads.
const char* const kMe = R"({"user":{"fullName":"Dewi Lestari","employeeId":"E042"},
  "pageAccess":{"home":true,"cctv":true,"inbound_progress":true},
  "permissions":["cctv.cctv.view"],"extra":{"kept":1}})";

// Route names of the root navigator in the order routes() gives them; empty when no navigator
// exists.
QStringList names() {
    QStringList out;
    if (Navigator* nav = navigator())
        for (Route* r : nav->routes()) out << r->name();
    return out;
}

// Content of the top route cast to T, or null when there is no navigator, no route, or content of
// another type, so top<StartScreen>() turning null is how a case sees the start screen leave.
template <class T>
T* top() {
    Navigator* nav = navigator();
    return nav && nav->top() ? qobject_cast<T*>(nav->top()->content()) : nullptr;
}

// Remembers what the start screen showed when it left the stack.
struct StartWatch : NavigatorObserver {
    // Error text of each start screen at the moment it left the stack; an empty entry means it
    // left without an error.
    QStringList errors;
    // Name of every pushed route, so a case can prove /login was never pushed.
    QStringList pushed;
    void didPush(Route* r, Route*) override { pushed << r->name(); }
    void didRemove(Route* r, Route*) override { note(r); }
    // On a replace the outgoing route is the second argument, so that one is noted.
    void didReplace(Route*, Route* old) override { note(old); }
    // Routes whose content is not a StartScreen are ignored, so errors only holds start-screen
    // texts.
    void note(Route* r) {
        if (auto s = qobject_cast<StartScreen*>(r->content())) errors << s->error();
    }
};

// True once a cookie would be sent to /api/me under base, i.e. after a form login or
// storeLoginCookie.
bool hasCookies(const QString& base) {
    return !cookieStore().cookiesForUrl(QUrl(base + "/api/me")).isEmpty();
}

}  // namespace

class SessionTest : public QObject {
    Q_OBJECT
    fixture::Server server_;
    // Server root URL, set in initTestCase after the server starts.
    QString base_;
    // Recreated per case by startApp and reset in cleanup, so each case begins with a fresh root
    // view.
    std::unique_ptr<App> app_;
    StartWatch watch_;

    // initial is the path the app opens on, query included; the watcher is attached after
    // construction but before show().
    void startApp(const QString& initial = "/") {
        app_ = std::make_unique<App>(nullptr, initial);
        app_->resize(1000, 700);
        navigator()->addObserver(&watch_);
        app_->show();
    }

    // Stores the cookie with the one value the /api/me handler accepts, as if an earlier run had
    // logged in; Path / makes it go with every request to the server.
    void storeLoginCookie() {
        QNetworkCookie c(kCookie, "valid");
        c.setPath("/");
        cookieStore().setCookiesFromUrl({c}, QUrl(base_ + "/"));
    }

    // Polls up to 5 seconds; returns null on timeout so callers can QVERIFY the result.
    LoginScreen* waitForLogin() {
        if (!QTest::qWaitFor([] { return top<LoginScreen>() != nullptr; }, 5000)) return nullptr;
        return top<LoginScreen>();
    }

private slots:
    void initTestCase() {
        testenv::isolate();
        QVERIFY(server_.start());
        base_ = QString::fromStdString(server_.baseUrl());
        // Points the API client at the fixture server; a failure here stops every case.
        QVERIFY(initApi({QUrl(base_), {}}));
        // The server knows the login by its cookie, like the real one.
        server_.on("GET", "/api/me", [](const fixture::Request& r) {
            // A missing cookie or any value other than "valid" gives 401, the answer the app
            // treats as logged out.
            auto it = r.cookies.find(kCookie);
            if (it == r.cookies.end() || it->second != "valid")
                return fixture::Reply::json(R"({"error":"Not logged in."})", 401);
            return fixture::Reply::json(kMe);
        });
        server_.on("POST", "/api/auth/login", [](const fixture::Request& r) {
            const Json body = Json::parse(r.body, nullptr, false);
            // Only this pair passes; the password must keep its leading and trailing spaces, which
            // is how loginRules proves it goes out untrimmed.
            if (at(body, "username") == "E042" && at(body, "password") == "  secret ") {
                fixture::Reply ok = fixture::Reply::json(kMe);
                // This Set-Cookie is what lets later /api/me calls succeed after a form login.
                ok.headers.emplace_back("Set-Cookie", std::string(kCookie) + "=valid; Path=/");
                return ok;
            }
            return fixture::Reply::json(R"({"error":"Wrong employee ID or password."})", 401);
        });
        // Pages the cases open answer with an empty data object.
        for (const char* path : {"/", "/system/cctv", "/inbound/progress"})
            server_.on("GET", path, fixture::Reply::json(R"({"data":{}})"));
    }

    void init() {
        // An empty object is the logged-out session; clearing the log makes request counts start
        // at zero.
        session().setMe(Json::object());
        clearCookies();
        server_.clearLog();
        // A fresh watcher drops the previous case's pushes and errors.
        watch_ = StartWatch();
    }

    void cleanup() {
        // The watcher is attached only when an app was started, and it is removed before the app
        // and its navigator are destroyed.
        if (app_) navigator()->removeObserver(&watch_);
        app_.reset();
    }

    // A valid cookie: the start screen shows, /api/me succeeds and the page from the initial path
    // replaces it, with no login push or login POST.
    void storedCookieOpensTheWantedPage() {
        storeLoginCookie();
        startApp("/system/cctv?x=1");
        // Checked at once: the start screen is on top before the event loop has run.
        QVERIFY(top<StartScreen>());
        QTRY_VERIFY(top<PlaceholderPage>());
        QCOMPARE(top<PlaceholderPage>()->key(), QStringLiteral("cctv"));
        QCOMPARE(names(), QStringList{"/system/cctv"});
        QVERIFY(!watch_.pushed.contains("/login"));
        QCOMPARE(server_.count("POST", "/api/auth/login"), 0);
        // The reply is the session, stored whole.
        QVERIFY(loggedIn());
        QVERIFY(me() == Json::parse(kMe));
        // The page then loads its own data exactly once.
        QTRY_COMPARE(server_.count("GET", "/system/cctv"), 1);
    }

    void unauthorizedStartShowsLoginSilently() {
        startApp();
        LoginScreen* login = waitForLogin();
        QVERIFY(login);
        QCOMPARE(names(), QStringList{"/login"});
        // One empty entry: the start screen left once, showing no error.
        QCOMPARE(watch_.errors, QStringList{QString()});  // the start screen said nothing
        QCOMPARE(app_->messages()->current(), QString());
        // The short wait lets any second /api/me arrive before the count is read.
        QTest::qWait(50);
        QCOMPARE(server_.count("GET", "/api/me"), 1);
        QVERIFY(!loggedIn());
        // The header shows the logo picture, 80 pixels high.
        bool logo = false;
        for (QLabel* l : login->findChildren<QLabel*>())
            if (!l->pixmap().isNull() && l->pixmap().deviceIndependentSize().height() == 80) logo = true;
        QVERIFY(logo);
    }

    // The server answers 200 without a user: that is no login, and asking
    // again would bring the same answer forever.
    void meWithoutUserEndsOnLogin() {
        // The queued reply answers the first /api/me; the retry in otherFailuresOfferRetry relies
        // on the next call falling through to the cookie handler.
        server_.queue("GET", "/api/me", fixture::Reply::json(R"({"user":null,"pageAccess":{"home":true}})"));
        startApp();
        QVERIFY(waitForLogin());
        // Long enough for a repeated /api/me to show in the count.
        QTest::qWait(150);
        QCOMPARE(server_.count("GET", "/api/me"), 1);
        QCOMPARE(names(), QStringList{"/login"});
        QVERIFY(!loggedIn());
    }

    // Failures other than 401: a non-JSON 500 body gives the status sentence, a JSON error field
    // is shown as given, and a 200 whose body is not an object is unreadable.
    void otherFailuresOfferRetry_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("500") << 500 << "<html>down</html>" << "Server error (500).";
        QTest::newRow("server sentence") << 409 << R"({"error":"Maintenance until 14:00."})"
                                         << "Maintenance until 14:00.";
        QTest::newRow("not an object") << 200 << "[1,2]" << "The server's reply could not be read.";
    }

    void otherFailuresOfferRetry() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, sentence);
        storeLoginCookie();
        server_.queue("GET", "/api/me", fixture::Reply::json(body.toStdString(), status));
        startApp();
        // The ternary keeps QTRY from dereferencing null while the start screen is not yet on top.
        QTRY_COMPARE(top<StartScreen>() ? top<StartScreen>()->error() : QString(), sentence);
        auto retry = top<StartScreen>()->findChild<QPushButton*>();
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Retry"));
        // The retry's /api/me has no queued reply left, so the cookie handler answers 200 and the
        // app goes home: two calls in all.
        retry->click();
        QTRY_VERIFY(top<HomeScreen>());
        QCOMPARE(names(), QStringList{"/"});
        QCOMPARE(server_.count("GET", "/api/me"), 2);
    }

    void wrongPasswordKeepsTheFields() {
        startApp();
        LoginScreen* login = waitForLogin();
        QVERIFY(login);
        // Typed in lower case, the ID is shown upper-cased.
        QTest::keyClicks(login->identityField(), "e042");
        QCOMPARE(login->identityField()->text(), QStringLiteral("E042"));
        QTest::keyClicks(login->passwordField(), "guess");
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        // busy and the disabled button hold synchronously, before any reply arrives.
        QVERIFY(login->busy());
        QVERIFY(!login->loginButton()->isEnabled());
        QTRY_COMPARE(login->error(), QStringLiteral("Wrong employee ID or password."));
        QVERIFY(!login->busy());
        QCOMPARE(login->identityField()->text(), QStringLiteral("E042"));
        QCOMPARE(login->passwordField()->text(), QStringLiteral("guess"));
        QCOMPARE(top<LoginScreen>(), login);
        QCOMPARE(names(), QStringList{"/login"});
        // The upper-cased field text is what is sent.
        QCOMPARE(server_.requests("POST", "/api/auth/login").at(0).body,
                 std::string(R"({"username":"E042","password":"guess"})"));
    }

    void loginRules() {
        startApp();
        LoginScreen* login = waitForLogin();
        QVERIFY(login);
        QLineEdit* id = login->identityField();
        QLineEdit* pw = login->passwordField();

        // Case: capitals for IDs, lower case for e-mail addresses.
        QTest::keyClicks(id, "Dewi@Mail.COM");
        // An "@" turns the whole text lower case.
        QCOMPARE(id->text(), QStringLiteral("dewi@mail.com"));
        id->setCursorPosition(5);
        // Removing the "@" at position 5 makes it an ID again: upper-cased, cursor kept at 4 where
        // the character was.
        QTest::keyClick(id, Qt::Key_Backspace);  // the "@" goes
        QCOMPARE(id->text(), QStringLiteral("DEWIMAIL.COM"));
        QCOMPARE(id->cursorPosition(), 4);

        // Empty password: the message, nothing sent.
        id->clear();
        QTest::keyClicks(id, "  e042 ");
        // Return in the password field submits; with it empty only the message appears.
        QTest::keyClick(pw, Qt::Key_Return);
        QCOMPARE(login->error(), QString::fromUtf8(LoginScreen::kEmptyFields));
        QTest::qWait(50);
        QCOMPARE(server_.count("POST", "/api/auth/login"), 0);

        // The identity goes trimmed, the password exactly as typed.
        QTest::keyClicks(pw, "  secret ");
        // The field still holds "  e042 "; it must go out as E042.
        QTest::keyClick(pw, Qt::Key_Return);
        QTRY_VERIFY(top<HomeScreen>());
        QCOMPARE(names(), QStringList{"/"});
        QVERIFY(loggedIn());
        QCOMPARE(server_.requests("POST", "/api/auth/login").at(0).body,
                 std::string(R"({"username":"E042","password":"  secret "})"));
        QVERIFY(hasCookies(base_));
    }

    void termsLinkOpensTheServerPage() {
        struct Launcher : platform::UrlLauncher {
            QList<QUrl> opened;
            bool launch(const QUrl& url) override {
                opened << url;
                return true;
            }
        } launcher;
        platform::setUrlLauncher(&launcher);
        startApp();
        LoginScreen* login = waitForLogin();
        QVERIFY(login);
        QPushButton* terms = nullptr;
        for (QPushButton* b : login->findChildren<QPushButton*>())
            if (b != login->loginButton()) terms = b;
        QVERIFY(terms);
        QCOMPARE(terms->text().replace("&&", "&"), QStringLiteral("Terms of Use & Privacy Notice"));
        QVERIFY(terms->shortcut().isEmpty());  // no "&" read as a shortcut marker
        terms->click();
        platform::setUrlLauncher(nullptr);
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl(base_ + "/ops/terms")});
    }

    void unauthorizedElsewhereEndsTheSession() {
        storeLoginCookie();
        startApp();
        QTRY_VERIFY(top<HomeScreen>());
        navigator()->pushNamed("/inbound/progress");
        // Home, the page and a dialog make three routes.
        navigator()->pushDialog(new QLabel("a dialog"));
        QCOMPARE(names().size(), 3);

        // A 401 from any request but login must end the session wherever it happens.
        server_.queue("GET", "/api/orders", fixture::Reply::json(R"({"error":"Session expired."})", 401));
        QObject ctx;
        // The handler does nothing; the redirect to /login comes without it, and ctx scopes the
        // continuation to this function.
        apiClient().get("/api/orders").then(&ctx, [](const ApiResult&) {});
        QVERIFY(waitForLogin());
        QCOMPARE(names(), QStringList{"/login"});
        QVERIFY(!loggedIn());
        // The session is reset to an empty object and its cookies are removed.
        QVERIFY(me() == Json::object());
        QVERIFY(!hasCookies(base_));

        // A 401 of the login itself is the form's business, no redirect.
        LoginScreen* login = top<LoginScreen>();
        QTest::keyClicks(login->identityField(), "x");
        QTest::keyClicks(login->passwordField(), "y");
        // x/y fail with 401 at /api/auth/login, which must only set the form's error.
        QTest::keyClick(login->passwordField(), Qt::Key_Return);
        QTRY_VERIFY(!login->error().isEmpty());
        QCOMPARE(top<LoginScreen>(), login);
    }

    void accessTests_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("page");
        QTest::addColumn<bool>("permitted");
        // Both flags are true only when pageAccess.asset is the JSON boolean true and permissions
        // is an array holding the exact string; "true", 1, a bare string, false, a missing key or
        // no maps all give false.
        QTest::newRow("true") << R"({"pageAccess":{"asset":true},"permissions":["asset.asset.view"]})" << true << true;
        QTest::newRow("string true") << R"({"pageAccess":{"asset":"true"},"permissions":"asset.asset.view"})" << false
                                     << false;
        QTest::newRow("one") << R"({"pageAccess":{"asset":1},"permissions":[1,"x"]})" << false << false;
        QTest::newRow("false") << R"({"pageAccess":{"asset":false},"permissions":[]})" << false << false;
        QTest::newRow("missing") << R"({"pageAccess":{},"user":{}})" << false << false;
        QTest::newRow("no maps") << R"({})" << false << false;
    }

    void accessTests() {
        QFETCH(QString, session);
        QFETCH(bool, page);
        QFETCH(bool, permitted);
        core::session().setMe(Json::parse(session.toStdString()));
        QCOMPARE(hasPage("asset"), page);
        QCOMPARE(can("asset.asset.view"), permitted);
        // loggedIn follows only whether the map has a user key; in the "missing" row an empty user
        // object counts.
        QCOMPARE(loggedIn(), me().contains("user"));
    }

    // setMe notifies every time, even for an identical map; a value that is not an object still
    // notifies, and the session then holds an empty object.
    void sessionListenersHearEveryReplacement() {
        int heard = 0;
        QObject ctx;
        session().listen(&ctx, [&] { ++heard; });
        session().setMe(Json::parse(kMe));
        session().setMe(Json::parse(kMe));  // the same map again is still a replacement
        session().setMe(Json("not a map"));
        QCOMPARE(heard, 3);
        QVERIFY(me() == Json::object());
    }

    // Last: it stops the server.
    void logoutWithTheServerGone() {
        storeLoginCookie();
        startApp();
        QTRY_VERIFY(top<HomeScreen>());
        navigator()->pushNamed("/system/cctv");
        // Whatever logout sends now fails; the cookies must still go and the stack must end on
        // /login.
        server_.stop();
        logout();
        QVERIFY(waitForLogin());
        QCOMPARE(names(), QStringList{"/login"});
        QVERIFY(!loggedIn());
        QVERIFY(!hasCookies(base_));
    }
};

QTEST_MAIN(SessionTest)
#include "test_session.moc"

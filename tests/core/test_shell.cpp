// The shell: wide from 900 px with a session, the sidebar's open state and
// groups, the top bar's user pill, the drawer's routes, page bars in both
// forms and the path observer.
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/platform/platform.h"
#include "core/registry/routes.h"
#include "core/session/session.h"
#include "core/shell/app_shell.h"
#include "core/shell/page_bar.h"
#include "core/shell/path_observer.h"
#include "core/shell/sidebar.h"
#include "core/ui/text.h"
#include "support/app_server.h"
#include "support/testenv.h"
#include "support/widgets.h"

using namespace core;

namespace {

// Builds an AppShell around a real Navigator whose routes come from the app's route table, with an
// app server running, and checks layout and navigation state. The Shell helper wires things in
// order: the path observer is prepended to the navigator's observers, the navigator becomes the
// root one and starts at "/", and its destructor clears the root navigator. init removes the
// sidebar preference and sets a session whose pageAccess allows home, outbound, outbound_process
// and inbound_import, which decides the sidebar groups and drawer tiles; this function builds it,
// splicing extra into the user object.
Json user(const char* extra = "") {
    return Json::parse(std::string(R"({"user":{"fullName":"siti rahma","employeeId":"E-7")") + extra +
                       R"(},"pageAccess":{"home":true,"outbound":true,"outbound_process":true,"inbound_import":true},
                          "permissions":[]})");
}

struct Shell {
    Navigator* nav;
    AppShell shell;
    // Members initialise in declaration order, so nav exists before shell is given it.
    Shell() : nav(new Navigator([](const QString& name) { return route(name); })), shell(nav) {
        nav->prependObserver(&pathObserver());
        setRootNavigator(nav);
        nav->start("/");
    }
    ~Shell() { setRootNavigator(nullptr); }
};

// Only a Text shown inside w counts, so hidden copies are skipped.
Text* textIn(QWidget* w, const QString& t) {
    for (Text* x : w->findChildren<Text*>())
        if (x->text() == t && testenv::shownIn(x, w)) return x;
    return nullptr;
}

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT
    testenv::AppServer app_;
    // Refers into app_, so it lives as long as the test object.
    fixture::Server& server_ = app_.server;

private slots:
    void initTestCase() {
        server_.on("GET", "/", fixture::Reply::json(R"({"data":{}})"));
        QVERIFY(app_.start());
    }

    void init() {
        // Without the preference each shell starts with its sidebar closed.
        platform::preferences().remove(kSidebarOpenPref);
        session().setMe(user());
    }

    void wideFrom900_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("wide");
        // 900 is the first wide width and 899 the last narrow; without a session the shell is
        // never wide, even at 1600.
        QTest::newRow("900") << 900 << true << true;
        QTest::newRow("899") << 899 << true << false;
        QTest::newRow("logged out") << 1600 << false << false;
    }

    void wideFrom900() {
        QFETCH(int, width);
        QFETCH(bool, loggedIn);
        QFETCH(bool, wide);
        if (!loggedIn) session().setMe(Json::object());
        Shell s;
        s.shell.resize(width, 700);
        s.shell.show();
        QTRY_COMPARE(shellWide().value(), wide);
        QCOMPARE(inShell(s.nav), wide);
        // The navigator moved, its routes did not.
        QCOMPARE(s.nav->routes().size(), 1);
        // Crossing the threshold flips the form; a logged-out shell stays narrow, and the one
        // route survives both moves.
        s.shell.resize(wide ? 899 : 1200, 700);
        QTRY_COMPARE(shellWide().value(), !wide && loggedIn);
        QCOMPARE(s.nav->routes().size(), 1);
    }

    void sidebarOpenState() {
        {
            Shell s;
            s.shell.resize(1200, 700);
            s.shell.show();
            QVERIFY(!s.shell.sidebarOpen());
            QVERIFY(!s.shell.sidebar());
            // The sidebar widget exists only while open; by the time this shell is gone, true is
            // saved and the next shell starts open.
            s.shell.toggleSidebar();
            QVERIFY(s.shell.sidebar());
        }
        QCOMPARE(platform::preferences().value(kSidebarOpenPref).toBool(), true);
        Shell again;
        again.shell.resize(1200, 700);
        QVERIFY(again.shell.sidebarOpen());
    }

    // The current page's group cannot be folded; others can; hidden pages make no group.
    void sidebarGroups() {
        platform::preferences().setValue(kSidebarOpenPref, true);
        Shell s;
        s.shell.resize(1200, 700);
        s.shell.show();
        Sidebar* bar = s.shell.sidebar();
        QVERIFY(bar);
        // Groups exist only for areas the session reaches; the outbound row stays folded until its
        // page is current.
        QVERIFY(bar->findChild<QWidget*>("group:Outbound"));
        QVERIFY(bar->findChild<QWidget*>("group:Inbound"));
        QVERIFY(!bar->findChild<QWidget*>("group:Finance"));
        QVERIFY(!bar->findChild<QWidget*>("row:outbound"));  // folded
        s.nav->pushNamed("/outbound/progress");
        QTRY_COMPARE(currentPath().value(), QStringLiteral("/outbound/progress"));
        QTRY_VERIFY(bar->findChild<QWidget*>("row:outbound"));
        // Toggling the current page's group keeps it expanded; other groups fold and unfold.
        bar->toggleGroup("Outbound");
        QVERIFY(bar->expanded().contains("Outbound"));
        bar->toggleGroup("Inbound");
        QVERIFY(bar->expanded().contains("Inbound"));
        bar->toggleGroup("Inbound");
        QVERIFY(!bar->expanded().contains("Inbound"));
    }

    void userPill_data() {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("shown");
        // A non-empty nickName wins; an empty one removes the pill; without one fullName is shown
        // as stored.
        QTest::newRow("nick name") << R"(,"nickName":"Siti")" << "Siti";
        QTest::newRow("empty nick name") << R"(,"nickName":"")" << "";
        QTest::newRow("no nick name") << "" << "siti rahma";
    }

    void userPill() {
        QFETCH(QString, extra);
        QFETCH(QString, shown);
        session().setMe(user(extra.toUtf8().constData()));
        Shell s;
        s.shell.resize(1200, 700);
        s.shell.show();
        QWidget* pill = s.shell.findChild<QWidget*>("UserPill");
        QCOMPARE(pill != nullptr, !shown.isEmpty());
        if (pill) {
            QVERIFY(textIn(pill, shown));
            // The avatar shows the shown name's first letter upper-cased.
            QCOMPARE(pill->findChild<QLabel*>()->text(), shown.left(1).toUpper());
        }
    }

    // A drawer tile leaves only the first route below the new page; Home pops to it.
    void drawerRoutes() {
        Shell s;
        // 700 px is below 900, so the narrow form with a drawer is used.
        s.shell.resize(700, 700);
        s.shell.show();
        s.nav->pushNamed("/outbound/progress");
        s.nav->pushNamed("/outbound/process");
        Route* first = s.nav->routes().first();
        openSidebar(&s.shell);
        auto drawer = s.nav->findChild<SidebarDrawer*>();
        QVERIFY(drawer);
        // Home, two pages and the drawer make four routes.
        QCOMPARE(s.nav->routes().size(), 4);
        QWidget* tile = drawer->findChild<QWidget*>("tile:inbound_import");
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        // The tile keeps only the first route and pushes its page: two left.
        QTRY_COMPARE(s.nav->routes().size(), 2);
        QCOMPARE(s.nav->routes().first(), first);
        QCOMPARE(s.nav->top()->name(), QStringLiteral("/inbound/import"));
        QTRY_COMPARE(currentPath().value(), QStringLiteral("/inbound/import"));

        openSidebar(&s.shell);
        drawer = s.nav->findChild<SidebarDrawer*>();
        // The home tile pops back to the first route alone.
        QTest::mouseClick(drawer->findChild<QWidget*>("tile:home"), Qt::LeftButton);
        QTRY_COMPARE(s.nav->routes().size(), 1);
    }

    void dialogLeavesPath() {
        Shell s;
        s.nav->pushNamed("/outbound/process");
        QTRY_COMPARE(currentPath().value(), QStringLiteral("/outbound/process"));
        const int before = routeStack().size();
        // A dialog grows routeStack but leaves currentPath unchanged.
        Route* d = s.nav->pushDialog(new Text("hello"));
        QCOMPARE(routeStack().size(), before + 1);
        d->close();
        QTest::qWait(10);
        QCOMPARE(currentPath().value(), QStringLiteral("/outbound/process"));
        QCOMPARE(routeStack().size(), before);
    }

    void pageBarForms() {
        shellWide().set(false);
        PageBar home("home");
        PageBar other("outbound", {new QToolButton}, false);
        // The home bar has no menu button.
        QVERIFY(!home.findChild<QToolButton*>());
        QCOMPARE(other.findChildren<QToolButton*>().size(), 2);  // menu and the action
        shellWide().set(true);
        QVERIFY(other.wideForm());
        QVERIFY(textIn(&other, "Outbound Progress"));
        // Actions kept out of the shell's title row, but alive for the narrow form.
        QCOMPARE(other.findChildren<QToolButton*>().size(), 1);
        QVERIFY(other.findChild<QToolButton*>()->isHidden());
        shellWide().set(false);
        QVERIFY(!other.wideForm());
        // Back to narrow, menu and action are both found again.
        QCOMPARE(other.findChildren<QToolButton*>().size(), 2);
    }

    // The dark bar's menu button under the pointer: a faint disc on the dark
    // bar, never a light panel that would hide its white icon.
    void barButtonHover() {
        shellWide().set(false);
        PageBar bar("outbound");
        bar.resize(600, 56);
        bar.show();
        QToolButton* menu = nullptr;
        for (QToolButton* b : bar.findChildren<QToolButton*>())
            if (b->accessibleName() == "Menu") menu = b;
        QVERIFY(menu);
        // 48 px wide once laid out.
        QTRY_VERIFY(menu->isVisible() && menu->width() == 48);
        // WA_UnderMouse makes the button paint its hover state without a real pointer.
        menu->setAttribute(Qt::WA_UnderMouse, true);
        const QImage img = bar.grab().toImage();
        // Inside the disc, below the icon.
        const QPoint at = menu->mapTo(&bar, QPoint(menu->width() / 2, menu->height() - 10));
        // Scaled by the image's device pixel ratio so the point lands on the same spot on high-DPI
        // grabs.
        const QColor c = img.pixelColor(at * img.devicePixelRatio());
        // Lightness must sit below 90 yet above the bar's dark colour.
        QVERIFY2(c.lightness() < 90, qPrintable(c.name()));
        QVERIFY2(c.lightness() > QColor(theme::kDark).lightness(), qPrintable(c.name()));
    }
};

QTEST_MAIN(ShellTest)
#include "test_shell.moc"

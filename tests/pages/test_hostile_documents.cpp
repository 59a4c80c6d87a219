// Every built page and dialog against documents of the wrong shape: each
// demo document with its keys given other types, emptied, or pushed to
// extremes. A page must draw something (its content or an error line) and
// never crash; the painted parts are painted too, and everything tappable on
// a page is tapped once.
#include <QDir>
#include <QFile>
#include <QPainter>

#include "core/page/loader.h"
#include "core/platform/platform.h"
#include "core/registry/registry.h"
#include "core/registry/screens.h"
#include "outbound/outbound_testing.h"
#include "pages/outbound/handover_dialog.h"
#include "pages/outbound/handover_page.h"
#include "pages/outbound/order_dialog.h"
#include "pages/outbound/outbound_order_dialog.h"
#include "pages/outbound/prepack_dialog.h"

using core::Json;
using namespace outbound_testing;

namespace {

Json readDemo(const QString& relative) {
    QFile f(testenv::fixturesDir() + "/demo/" + relative);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return Json::parse(f.readAll().toStdString(), nullptr, false);
}

// Every value of the tree passed through `fn` (leaves and containers, depth first).
void mapTree(Json& j, const std::function<void(Json&)>& fn) {
    if (j.is_object() || j.is_array())
        for (Json& child : j) mapTree(child, fn);
    fn(j);
}

struct Variant {
    std::string name;
    Json doc;
};

// The variants of one document: each top-level key of `root` turned into each
// foreign type, then whole-tree rewrites.
std::vector<Variant> variants(const Json& doc, const std::string& root) {
    std::vector<Variant> out;
    const Json& base = root.empty() ? doc : doc.at(root);
    const std::vector<std::pair<std::string, Json>> foreign = {
        {"null", nullptr}, {"text", "x"}, {"number", -7.5}, {"list", Json::array({1, "x", nullptr})},
        {"map", Json::object({{"x", 1}})}, {"bool", true}};
    for (auto it = base.begin(); it != base.end(); ++it)
        for (const auto& [kind, value] : foreign) {
            if (value.type() == it.value().type()) continue;
            Json d = doc;
            (root.empty() ? d : d[root])[it.key()] = value;
            out.push_back({it.key() + " as " + kind, d});
        }
    auto rewrite = [&](const std::string& name, const std::function<void(Json&)>& fn) {
        Json d = doc;
        mapTree(root.empty() ? d : d[root], fn);
        out.push_back({name, d});
    };
    rewrite("every leaf as text", [](Json& j) {
        if (!j.is_structured()) j = "x";
    });
    rewrite("every leaf null", [](Json& j) {
        if (!j.is_structured()) j = nullptr;
    });
    rewrite("every number huge", [](Json& j) {
        if (j.is_number()) j = 1e300;
    });
    rewrite("every number negative", [](Json& j) {
        if (j.is_number_integer()) j = -2147483649LL;
        else if (j.is_number()) j = -1.5;
    });
    rewrite("every text empty", [](Json& j) {
        if (j.is_string()) j = "";
    });
    rewrite("every text long", [](Json& j) {
        if (j.is_string()) j = std::string(600, 'W') + " \u202e<b>&amp;</b>";
    });
    rewrite("every list empty", [](Json& j) {
        if (j.is_array()) j = Json::array();
    });
    rewrite("every list of text", [](Json& j) {
        if (j.is_array()) j = Json::array({"x", 3});
    });
    rewrite("every map empty", [](Json& j) {
        if (j.is_object()) j = Json::object();
    });
    Json bare = root.empty() ? Json::array() : Json::object({{root, Json::array()}});
    out.push_back({"document is a list", bare});
    return out;
}

struct NoLaunch : core::platform::UrlLauncher {
    bool launch(const QUrl&) override { return false; }
};

// Paints `w` into an image so painted widgets run their paint code.
void paint(QWidget* w) {
    QImage img(w->size().boundedTo(QSize(1400, 4000)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    w->render(&p);
}

}  // namespace

class HostileDocumentsTest : public QObject {
    Q_OBJECT
    Env env_;
    NoFiles files_;
    NoLaunch launcher_;

    // Back to `page` after a tap opened something over it (or went elsewhere).
    void backTo(const QPointer<QWidget>& page) {
        QCoreApplication::processEvents();
        while (page && env_.nav->canPop() && env_.nav->top()->content() != page) env_.nav->pop();
        QCoreApplication::processEvents();
    }

    // Taps every enabled button and every painted table button on `page` once.
    void tapAll(QWidget* p) {
        const QPointer<QWidget> page(p);
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) buttons << b;
        for (const QPointer<QAbstractButton>& b : buttons) {
            if (!page) return;
            if (!b || !shownIn(b, page) || !b->isEnabled()) continue;
            // Logging out ends the run's session; closing a dialog ends its taps.
            if (b->accessibleName() == QLatin1String("Log out") || b->accessibleName() == QLatin1String("Close") ||
                b->toolTip() == QLatin1String("Close"))
                continue;
            b->click();
            backTo(page);
        }
        QList<QPointer<core::TableGrid>> grids;
        for (core::TableGrid* g : page->findChildren<core::TableGrid*>()) grids << g;
        for (const QPointer<core::TableGrid>& g : grids)
            for (int r = 0; g && r < g->rowCount(); ++r)
                for (int c = 0; g && c < g->columnCount(); ++c)
                    for (const QRect& at : g->buttonRects(r, c)) {
                        if (!g || !page) return;
                        QTest::mouseClick(g, Qt::LeftButton, {}, at.center());
                        backTo(page);
                    }
    }

    // Serves `doc` at the page's path, opens the page of `key` and waits until
    // its loader has applied the reply (or an error); null when it never did.
    QWidget* openVariant(const QString& key, const Json& doc) {
        env_.reset();
        const QString path = core::pagePath(key);
        env_.server.on("GET", path.toStdString(), fixture::Reply::json(doc.dump()));
        QWidget* page = core::screenBuilder(key)();
        env_.nav->pushPage(page, {path, std::nullopt});
        auto loader = page->findChild<core::Loader*>();
        if (!loader ||
            !QTest::qWaitFor([&] { return !loader->loading() && (loader->generation() > 0 || loader->error()); },
                             5000))
            return nullptr;
        QCoreApplication::processEvents();
        return page;
    }

    static bool stillLoading(const QWidget* view) {
        for (const QString& t : texts(view))
            if (t.contains(QStringLiteral("oading…"))) return true;
        return false;
    }

    // Opens a dialog with `open` against each variant of `demo` served at `path`.
    void dialogVariants(const std::string& path, const QString& demo, const std::function<void(QWidget*)>& open) {
        const Json doc = readDemo(demo);
        QVERIFY2(!doc.is_discarded() && !doc.is_null(), qPrintable(demo));
        for (const Variant& v : variants(doc, "")) {
            env_.reset();
            env_.server.on("GET", path, fixture::Reply::json(v.doc.dump()));
            QWidget* host = env_.nav->top()->content();
            open(host);
            QVERIFY2(waitCount(env_, "GET", path, 1), v.name.c_str());
            // Some dialogs open before their fetch, one after it; a reply it cannot show is a message.
            const bool opened = QTest::qWaitFor([&] { return env_.nav->top()->content() != host; }, 1000);
            QWidget* top = env_.nav->top()->content();
            if (!opened) {
                QVERIFY2(!env_.messages->current().isEmpty(), v.name.c_str());
                continue;
            }
            QVERIFY2(QTest::qWaitFor([&] { return !stillLoading(top); }, 5000), v.name.c_str());
            paint(top);
            tapAll(top);
        }
        env_.popToFirst();
    }

private slots:
    void initTestCase() {
        QVERIFY(env_.start(&files_));
        core::platform::setUrlLauncher(&launcher_);
    }

    void pages_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("demo");
        QTest::newRow("home") << "home" << "index.json";
        for (const char* name : {"process", "progress", "instant", "handover", "prepack", "import"}) {
            const QString file = QStringLiteral("outbound/%1.json").arg(name);
            QString key;
            for (const auto& [k, path] : core::pagePaths())
                if (path == "/" + file.chopped(5)) key = k;
            QTest::newRow(name) << key << file;
        }
    }

    void pages() {
        QFETCH(QString, key);
        QFETCH(QString, demo);
        QVERIFY(!key.isEmpty());
        const Json doc = readDemo(demo);
        QVERIFY2(!doc.is_discarded() && doc.contains("data"), qPrintable(demo));
        for (const Variant& v : variants(doc, "data")) {
            QWidget* page = openVariant(key, v.doc);
            QVERIFY2(page, v.name.c_str());
            // Something is drawn: the content or the error line.
            QVERIFY2(page->findChild<core::Loader*>()->error() || !texts(page).isEmpty(), v.name.c_str());
            paint(env_.nav);
        }
        env_.popToFirst();
    }

    // The demo documents and a few broken ones, with every button tapped.
    void taps_data() { pages_data(); }
    void taps() {
        QFETCH(QString, key);
        QFETCH(QString, demo);
        const Json doc = readDemo(demo);
        QVERIFY(doc.contains("data"));
        std::vector<Variant> some{{"as it is", doc}};
        for (const Variant& v : variants(doc, "data"))
            if (v.name == "every leaf as text" || v.name == "every leaf null" || v.name == "every list of text")
                some.push_back(v);
        QCOMPARE(some.size(), std::size_t(4));
        for (const Variant& v : some) {
            QWidget* page = openVariant(key, v.doc);
            QVERIFY2(page, v.name.c_str());
            if (v.name == "as it is") QVERIFY(!page->findChild<core::Loader*>()->error());
            tapAll(page);
        }
        env_.popToFirst();
    }

    void dialogs() {
        dialogVariants("/api/outbound/handover/1051", "api/outbound/handover/1051.json", [](QWidget* host) {
            outbound::showHandoverTicket(host, "1051", Json::parse(R"({"wrong":"Wrong group"})"));
        });
        if (QTest::currentTestFailed()) return;
        dialogVariants("/api/outbound/order", "api/outbound/order.json", [](QWidget* host) {
            outbound::showOrderModal(host, "/api/outbound", "DO-1");
        });
        if (QTest::currentTestFailed()) return;
        dialogVariants("/api/outbound/handover-order", "api/outbound/order.json", [](QWidget* host) {
            outbound::showOutboundOrder(host, "/api/outbound/handover-order", "DO-1");
        });
        if (QTest::currentTestFailed()) return;
        dialogVariants("/api/outbound/handover-pending", "api/outbound/handover-pending.json", [this](QWidget*) {
            env_.nav->pushDialog(new outbound::PendingDialog("2025-03-07", "", "all", "Process", true));
        });
        if (QTest::currentTestFailed()) return;
        // The prepack detail is drawn from the reply it is given.
        const Json prepack = readDemo("api/outbound/prepack/311.json");
        QVERIFY(prepack.is_object());
        for (const Variant& v : variants(prepack, "")) {
            env_.nav->pushDialog(new outbound::PrepackDialog("311", v.doc, true));
            QCoreApplication::processEvents();
            paint(env_.nav->top()->content());
            tapAll(env_.nav->top()->content());
            env_.popToFirst();
        }
    }
};

QTEST_MAIN(HostileDocumentsTest)
#include "test_hostile_documents.moc"

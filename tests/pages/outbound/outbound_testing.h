#pragma once
// What the outbound tests share: a window with a navigator and the message
// area, the fixture server behind the HTTP client, and ways to read what a
// view shows.
#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/nav/route_observer.h"
#include "core/net/api.h"
#include "core/platform/platform.h"
#include "core/shell/messages.h"
#include "core/ui/kit_button.h"
#include "core/ui/table_grid.h"
#include "core/ui/text.h"
#include "support/app_server.h"
#include "support/fixture_server.h"
#include "support/testenv.h"
#include "support/widgets.h"

namespace outbound_testing {

struct Env : testenv::AppServer {
    QWidget window;
    core::Navigator* nav = nullptr;
    core::MessageArea* messages = nullptr;

    // `files`, when given, answers the file dialogs from then on.
    bool start(core::platform::FileDialogs* files = nullptr) {
        if (!AppServer::start()) return false;
        if (files) core::platform::setFileDialogs(files);
        window.resize(1280, 800);
        auto box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        nav = new core::Navigator([](const QString& name) {
            return core::Route::page(new QWidget, {name, {}});
        });
        box->addWidget(nav);
        nav->addObserver(&core::routeObserver());
        core::setRootNavigator(nav);
        messages = new core::MessageArea(&window);
        window.show();
        nav->start("/");
        return true;
    }
    // Shows `w` as a page on top of the navigator.
    void showPage(QWidget* w) {
        nav->pushPage(w);
        QCoreApplication::processEvents();
    }
    void popToFirst() {
        nav->popToFirst();
        QCoreApplication::processEvents();
    }
    // Between tests: back on the first page with an empty request log.
    void reset() {
        popToFirst();
        server.clearLog();
    }
    int count(const std::string& method, const std::string& path) const { return server.count(method, path); }
    fixture::Request last(const std::string& method, const std::string& path) const {
        const auto all = server.requests(method, path);
        return all.empty() ? fixture::Request{} : all.back();
    }
};

// Waits until method+path was asked `n` times in all (with an event loop, so replies land).
inline bool waitCount(const Env& env, const std::string& method, const std::string& path, int n, int ms = 5000) {
    return QTest::qWaitFor([&] { return env.count(method, path) >= n; }, ms);
}

using testenv::shownIn;

// The texts of the visible text components under `root`, in creation order.
inline QStringList texts(const QWidget* root) {
    QStringList out;
    for (core::Text* t : root->findChildren<core::Text*>())
        if (shownIn(t, root)) out << t->text();
    return out;
}

inline core::Text* findText(const QWidget* root, const QString& text) {
    for (core::Text* t : root->findChildren<core::Text*>())
        if (shownIn(t, root) && t->text() == text) return t;
    return nullptr;
}

// A visible control by its text, tooltip or accessible name.
template <class T = QAbstractButton>
T* findButton(const QWidget* root, const QString& name) {
    for (T* b : root->findChildren<T*>())
        if (shownIn(b, root) && (b->text() == name || b->toolTip() == name || b->accessibleName() == name))
            return b;
    return nullptr;
}

// A kit button by its text anywhere under `root`, unless it was hidden itself.
inline core::KitButton* kitButton(const QWidget* root, const QString& text) {
    for (auto b : root->findChildren<core::KitButton*>())
        if (b->text() == text && !b->isHidden()) return b;
    return nullptr;
}

// Taps a kit control and lets its queued callback run.
inline void tap(QAbstractButton* b) {
    QVERIFY(b);
    b->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

inline core::TableGrid* findTable(const QWidget* root) {
    for (core::TableGrid* g : root->findChildren<core::TableGrid*>())
        if (shownIn(g, root)) return g;
    return nullptr;
}

inline QStringList headers(const core::TableGrid* g) {
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c) out << g->cellText(-1, c);
    return out;
}

// Answers every file dialog with "cancelled", so no test waits on a window.
struct NoFiles : core::platform::FileDialogs {
    void saveFile(const QString&, const QString&, core::platform::PathFn done) override { done(std::nullopt); }
    void openFile(const QList<core::platform::FileFilter>&, core::platform::PathFn done) override {
        done(std::nullopt);
    }
};

// Shows a loader page and waits until its first fetch has settled; null when it never did.
template <class P>
P* showLoaded(Env& env, P* page) {
    env.showPage(page);
    if (!QTest::qWaitFor([&] { return page->loader().hasPage() && !page->loader().loading(); }, 5000))
        return nullptr;
    QTest::qWait(30);  // widgets added to a shown page appear on a later turn
    return page;
}

// Whether the kit button `name` is inert; nothing when it does not show (waits for it a moment).
inline std::optional<bool> inertOf(const QWidget* root, const QString& name) {
    if (!QTest::qWaitFor([&] { return findButton(root, name) != nullptr; }, 2000)) return std::nullopt;
    auto b = qobject_cast<core::KitButton*>(findButton(root, name));
    if (!b) return std::nullopt;
    return b->inert();
}

}  // namespace outbound_testing

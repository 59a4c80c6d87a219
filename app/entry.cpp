// The module's entry point: the host has made the QApplication; build the
// HTTP client and return the root view.
#include <QApplication>
#include <cstdio>

#include "core/home/home_screen.h"
#include "core/net/api.h"
#include "core/platform/platform.h"
#include "core/shell/app.h"
#include "core/shell/theme.h"
#include "core/update/update_check.h"
#include "engine/app_entry.h"
#include "engine/engine.h"

extern "C" __attribute__((visibility("default"))) QWidget* quorvelle_app_start(engine::Engine* engine) {
    core::platform::setEngine(engine);
    QString why;
    if (!core::initApi({}, &why)) {
        std::fprintf(stderr, "quorvelle: start-up failed: %s\n", qPrintable(why));
        return nullptr;
    }
    core::theme::apply(*qApp);
    core::setHomeStartHook(core::startUpdateCheck);
    return new core::App;
}

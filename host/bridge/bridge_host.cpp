/*
 * Keeps one process-wide bridge in gHost. initBridge tears down any earlier bridge, loads the
 * vendor functions and publishes the new bridge only after its init, so a failed load leaves no
 * bridge and setMainWindow then does nothing.
 */
#include "host/bridge/bridge_host.h"

#include <QObject>
#include <memory>

#include "engine/engine.h"
#include "host/bridge/hik_bridge.h"
#include "host/bridge/qt_platform.h"

namespace bridge {

namespace {

// Member order matters: receiver is built before the poster that points at it, and destruction
// runs bridge, window, poster, receiver, so the bridge is gone before the window and poster it was
// given.
struct HostBridge {
    QObject receiver;  // results run in its thread, the UI thread
    QtPoster poster{&receiver};
    std::unique_ptr<QtMainWindow> window;
    std::unique_ptr<HikBridge> bridge;
};

std::unique_ptr<HostBridge> gHost;

}  // namespace

bool initBridge(engine::Engine& engine, const QString& libraryFolder, QString* why) {
    shutdownBridge();
    VendorApi api;
    std::string reason;
    if (!loadVendorApi(libraryFolder.toStdString(), api, reason)) {
        if (why) *why = QString::fromStdString(reason);
        return false;
    }
    auto host = std::make_unique<HostBridge>();
    BridgeOptions options;
    options.clipWriters = [] { return media::makeClipWriter(); };
    host->bridge = std::make_unique<HikBridge>(api, engine.textures(), host->poster, options);
    host->bridge->init(engine.channels());
    gHost = std::move(host);
    return true;
}

void setMainWindow(QWidget* window) {
    if (!gHost) return;
    gHost->window = window ? std::make_unique<QtMainWindow>(window) : nullptr;
    gHost->bridge->setMainWindow(gHost->window.get());
}

void shutdownBridge() {
    if (!gHost) return;
    gHost->bridge->shutdown();
    gHost.reset();
}

}  // namespace bridge

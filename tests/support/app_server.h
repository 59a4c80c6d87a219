#pragma once
// A fixture server with the application's one HTTP client pointed at it, for
// test programs that link the application module.
#include <QTemporaryDir>
#include <QUrl>

#include "core/net/api.h"
#include "support/fixture_server.h"
#include "support/testenv.h"

namespace testenv {

struct AppServer {
    fixture::Server server;
    QTemporaryDir support;

    QUrl url() const { return QUrl(QString::fromStdString(server.baseUrl())); }
    // Isolated preferences, the server on a free port, and initApi against it.
    bool start() {
        isolate();
        return server.start() && core::initApi({url(), support.path()});
    }
};

}  // namespace testenv

// quorvelle_wms: the program. Start-up order: the console and COM (Windows),
// the start arguments after the program name, the engine project from "data"
// beside the executable, the main window with the application module in it,
// then the event loop until the window closes.
//
// QUORVELLE_EXIT_AFTER_FIRST_FRAME=1 makes the program print
// "quorvelle_wms: first frame after <ms> ms" (milliseconds since the process
// was created) once the window shows its first frame, and exit with 0; the
// start-up benchmark uses it.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "host/host_window.h"
#include "host/platform/command_line.h"
#include "host/platform/process.h"

namespace {

struct ComScope {
    bool initialized = host::platform::initializeCom();
    ~ComScope() {
        if (initialized) host::platform::uninitializeCom();
    }
};

QtMessageHandler g_qtHandler = nullptr;

// Qt aborts when it cannot open the window system; start-up failures end with
// exit code 1 and one line saying what is missing instead.
void failStartOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (g_qtHandler) g_qtHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "quorvelle_wms: the window cannot be created: %s\n",
                 qPrintable(message.section(u'\n', 0, 0)));
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    host::platform::prepareConsole();
    // Outlives the application object, so COM is the last thing to go.
    const ComScope com;
    std::vector<std::string> arguments = host::platform::commandLineArguments();

    g_qtHandler = qInstallMessageHandler(failStartOnFatal);
    QApplication::setApplicationName(QStringLiteral("quorvelle_wms"));
    QApplication::setOrganizationName(QStringLiteral("Quorvelle"));
    QApplication app(argc, argv);
    qInstallMessageHandler(g_qtHandler);

    host::EngineProject project{
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")),
        std::move(arguments)};
    auto window = std::make_unique<host::HostWindow>(std::move(project));
    QString why;
    if (!window->create(QStringLiteral("quorvelle_wms"), host::kMainWindow, &why)) {
        std::fprintf(stderr, "quorvelle_wms: %s\n", qPrintable(why));
        return 1;
    }
    window->setQuitOnClose(true);

    if (!qEnvironmentVariableIsEmpty("QUORVELLE_EXIT_AFTER_FIRST_FRAME")) {
        // Runs after the window's own first-frame callback has shown it.
        window->engine().addNextFrameCallback([] {
            std::printf("quorvelle_wms: first frame after %.1f ms\n",
                        host::platform::millisecondsSinceProcessStart());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

    const int rc = app.exec();
    window.reset();
    return rc;
}

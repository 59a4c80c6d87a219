// quorvelle_wms: the program. Start-up order: console and COM (Windows), the
// engine project from "data" beside the executable with the arguments after
// the program name, the main window with the application module in it, then
// the event loop until the window closes.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "host/host_window.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

    QApplication::setApplicationName(QStringLiteral("quorvelle_wms"));
    QApplication::setOrganizationName(QStringLiteral("Quorvelle"));
    QApplication app(argc, argv);

    host::EngineProject project{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")),
                                std::move(arguments)};
    auto window = std::make_unique<host::HostWindow>(std::move(project));
    QString why;
    if (!window->create(QStringLiteral("quorvelle_wms"), &why)) {
        std::fprintf(stderr, "quorvelle_wms: %s\n", qPrintable(why));
        return 1;
    }
    const int rc = app.exec();
    window.reset();
    return rc;
}

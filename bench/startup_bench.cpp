// Time from the host's start to its first drawn frame. Starts the program
// beside this one (or the path given as the first argument) several times with
// QUORVELLE_EXIT_AFTER_FIRST_FRAME=1, which makes it print the time since its
// process was created once the window shows its first frame and exit, and
// prints the medians: as measured from here (spawn to that line), as the host
// reported it, and the CPU time of the whole run (a figure that a busy machine
// leaves alone, where the wall-clock ones grow with the load). Runs offscreen unless
// QT_QPA_PLATFORM is set; the server address points at a closed port so no network wait can hide in
// the number.
//
//   bench_startup [path/to/quorvelle_wms] [runs]     (default: 9 runs)
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// User and system time of the children this process has waited for.
double childCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString host = args.size() > 1 && !args[1].isEmpty()
                             ? args[1]
                             : QDir(app.applicationDirPath()).filePath("quorvelle_wms");
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 9;

    QTemporaryDir home;  // fresh settings and cookie folders for every run
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVELLE_EXIT_AFTER_FIRST_FRAME", "1");
    env.insert("QUORVELLE_SERVER_URL", "http://127.0.0.1:9");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");

    const QRegularExpression line(QStringLiteral("first frame after ([0-9.]+) ms"));
    std::vector<double> outside, reported, cpu;
    for (int i = 0; i < runs + 1; ++i) {  // the first run only warms the file cache
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const double cpuBefore = childCpuMs();
        QElapsedTimer clock;
        clock.start();
        p.start(host, {});
        QByteArray out;
        double seen = -1;
        while (seen < 0 && p.waitForReadyRead(10000)) {
            out += p.readAllStandardOutput();
            if (out.contains("first frame after")) seen = clock.nsecsElapsed() / 1e6;
        }
        p.waitForFinished(10000);
        out += p.readAllStandardOutput();
        const auto m = line.match(QString::fromUtf8(out));
        if (seen < 0 || !m.hasMatch() || p.exitCode() != 0) {
            std::fprintf(stderr, "bench_startup: %s gave no first frame (exit %d)\n",
                         qPrintable(host), p.exitCode());
            return 1;
        }
        if (i == 0) continue;
        outside.push_back(seen);
        reported.push_back(m.captured(1).toDouble());
        cpu.push_back(childCpuMs() - cpuBefore);
        std::printf("run %d: %.1f ms (host says %.1f ms; %.1f ms CPU for the whole run)\n", i, seen,
                    reported.back(), cpu.back());
    }
    std::printf(
        "start to first frame, median of %d runs: %.1f ms measured, %.1f ms reported by the host, "
        "%.1f ms CPU\n",
        runs, median(outside), median(reported), median(cpu));
    return 0;
}

// A stand-in application module for the host's start-up tests. It reports on
// stdout what the host gave it and what it saw, one "key: value" line each:
//   arg: <hex of the UTF-8 bytes>          per start argument, in order
//   plugins: file_selector=<0|1> url_launcher=<0|1>
//   call <label>: <reply>                  calls on "quorvelle/update" at entry
//   first-paint: visible=<0|1> size=<w>x<h>
//   frame: visible=<0|1>                   when the engine reports the first frame
//   shown: visible=.. maximized=.. title=.. pos=x,y size=wxh
//   after-close: <reply>                   "versionCode" once the window closed
// PROBE_MODE=null makes the entry return null; PROBE_MODE=stay leaves the window
// open after the first frame (the host ends the run itself).
#include <QByteArray>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "engine/app_entry.h"
#include "engine/engine.h"

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string describe(const engine::MethodResult& r) {
    switch (r.kind()) {
        case engine::MethodResult::Kind::Success:
            if (r.value().isInt()) return "success int " + std::to_string(r.value().toInt());
            return "success other";
        case engine::MethodResult::Kind::Error:
            return "error " + r.errorCode() + " " + r.errorMessage();
        case engine::MethodResult::Kind::NotImplemented:
            return "notImplemented";
    }
    return "?";
}

std::string call(engine::Engine* engine, const std::string& method, const engine::Map& args) {
    std::string reply = "no reply";
    engine->channels()
        .channel("quorvelle/update")
        .invokeMethod(method, args, [&](const engine::MethodResult& r) { reply = describe(r); });
    return reply;
}

class ProbeView : public QWidget {
  public:
    explicit ProbeView(engine::Engine* engine) : engine_(engine) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_) return;
        painted_ = true;
        say("first-paint: visible=" + std::to_string(window()->isVisible()) +
            " size=" + std::to_string(width()) + "x" + std::to_string(height()));
    }

  public:
    void frameDrawn(bool stay) {
        say("frame: visible=" + std::to_string(window()->isVisible()));
        // The host shows the window from its own callback, which runs after this one.
        QTimer::singleShot(0, this, [this, stay] {
            QWidget* w = window();
            say("shown: visible=" + std::to_string(w->isVisible()) + " maximized=" +
                std::to_string(w->isMaximized()) + " title=" + w->windowTitle().toStdString() +
                " pos=" + std::to_string(w->x()) + "," + std::to_string(w->y()) +
                " size=" + std::to_string(w->width()) + "x" + std::to_string(w->height()));
            if (stay) return;
            w->close();
            say("after-close: " + call(engine_, "versionCode", {}));
        });
    }

  private:
    engine::Engine* engine_;
    bool painted_ = false;
};

}  // namespace

#ifndef PROBE_NO_ENTRY
extern "C" __attribute__((visibility("default"))) QWidget* quorvelle_app_start(
    engine::Engine* engine) {
    const QByteArray mode = qgetenv("PROBE_MODE");
    if (mode == "null") return nullptr;

    for (const std::string& a : engine->startArguments)
        say("arg: " + QByteArray::fromStdString(a).toHex().toStdString());
    say(std::string("plugins: file_selector=") +
        (engine->plugin<engine::FileDialogPlugin>() ? "1" : "0") +
        " url_launcher=" + (engine->plugin<engine::UrlLauncherPlugin>() ? "1" : "0"));
    say("call versionCode: " + call(engine, "versionCode", {}));
    say("call versionCode+args: " +
        call(engine, "versionCode",
             {{"build", engine::Value(99)}, {"force", engine::Value(true)}}));
    say("call version: " + call(engine, "version", {}));
    say("call (empty): " + call(engine, "", {}));

    auto view = new ProbeView(engine);
    const bool stay = mode == "stay";
    engine->addNextFrameCallback([view, stay] { view->frameDrawn(stay); });
    return view;
}
#else
// A library without the entry point.
extern "C" __attribute__((visibility("default"))) int quorvelle_probe_marker() { return 1; }
#endif

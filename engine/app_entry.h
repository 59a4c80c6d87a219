#pragma once
// The application module's one exported entry point. The host creates the
// QApplication first, loads data/app.so, resolves this symbol and embeds the
// returned root view in its window.

class QWidget;
namespace engine { class Engine; }

#define QUORVELLE_APP_ENTRY "quorvelle_app_start"

extern "C" {
// Returns the root view, or null when start-up failed (the reason is on stderr).
typedef QWidget* (*QuorvelleAppStart)(engine::Engine* engine);
}

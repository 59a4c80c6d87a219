#pragma once
// The video bridge in the Qt host: started when the main window is created,
// shut down when it is destroyed.
#include <QString>

class QWidget;
namespace engine { class Engine; }

namespace bridge {

// Loads the recorder libraries from `libraryFolder` and opens the channel
// "quorvelle/hik". False, with a line naming the missing library or function
// in `why`, when the libraries are not complete.
bool initBridge(engine::Engine& engine, const QString& libraryFolder, QString* why);
// The window that the fullscreen method changes.
void setMainWindow(QWidget* window);
// Stops every stream and export; waits at most 5 seconds for running workers.
void shutdownBridge();

}  // namespace bridge

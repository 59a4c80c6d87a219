#pragma once
// The two plug-ins the host registers for the module: file dialogs and the URL launcher.
namespace engine { class Engine; }

namespace host {
void registerPlugins(engine::Engine& engine);
}

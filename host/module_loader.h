#pragma once
#include <QString>

#include "engine/app_entry.h"

namespace host {

// Loads data/app.so beside the executable and resolves its entry point.
// Null with `why` filled in when the file or the symbol is missing.
QuorvelleAppStart loadAppModule(const QString& dataDir, QString* why);

}  // namespace host

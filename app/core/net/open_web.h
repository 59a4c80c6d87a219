#pragma once
#include <QString>

namespace core {

// Opens a server page (a path) or an address in the external browser. Only
// http, https and tel addresses go to the launcher; anything else is refused
// with a short message. The login cookie never goes along.
bool openWeb(const QString& address);

}  // namespace core

/*
 * Opens links outside the application: server paths are first turned into full addresses, and any
 * scheme other than http, https or tel is refused.
 */
#include "core/net/open_web.h"

#include <QUrl>

#include "core/net/api.h"
#include "core/platform/platform.h"
#include "core/shell/messages.h"

namespace core {

bool openWeb(const QString& address) {
    const QUrl parsed(address);
    QUrl url = parsed;
    if (parsed.scheme().isEmpty()) {
        QString base = apiClient().baseUrl().toString(QUrl::StripTrailingSlash);
        url = QUrl(base + address, QUrl::TolerantMode);
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https" && scheme != u"tel") {
        showMessage(QStringLiteral("This link can't be opened here."));
        return false;
    }
    return platform::urlLauncher().launch(url);
}

}  // namespace core

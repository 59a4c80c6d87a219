/*
 * Holds the process-wide HTTP state: the one ApiClient and its CookieStore made by initApi, the
 * data version counter and the server-down flag. The interceptor raises the data version after
 * each accepted non-GET reply, and on a 401 from the own server outside the auth paths it
 * schedules the unauthorized handler. On a 503 it starts the server-down watch. The watch sets
 * serverDown and polls the status endpoint every g_pollMs until a reply reports the database
 * connected. initApi must run before apiClient or cookieStore is used.
 */
#include "core/net/api.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include "core/net/cookie_store.h"
#include "core/platform/platform.h"

namespace core {

namespace {

ApiClient* g_client = nullptr;
CookieStore* g_cookies = nullptr;
std::function<void()> g_unauthorized;
int g_pollMs = 5000;

void pollStatus() {
    // The next poll is scheduled only once the previous reply is in, so at most one status request
    // is outstanding; the client is the context of both timer and callback.
    QTimer::singleShot(g_pollMs, &apiClient(), [] {
        apiClient().get(QStringLiteral("/api/status")).then(&apiClient(), [](const ApiResult& r) {
            // Anything else, including a timeout or a non-object body, counts as still down and
            // polls again.
            if (r.ok && r.data.is_object() && at(r.data, "db") == "connected") {
                serverDown().set(false);
                return;
            }
            pollStatus();
        });
    });
}

}  // namespace

QUrl configuredServerUrl() {
    // Precedence is environment, then preference, then the built-in default; whitespace-only
    // values count as unset.
    const QString env = qEnvironmentVariable(kServerUrlEnv).trimmed();
    if (!env.isEmpty()) return QUrl(env);
    const QString pref = platform::preferences().value(kServerUrlSetting).toString().trimmed();
    if (!pref.isEmpty()) return QUrl(pref);
    return QUrl(QString::fromLatin1(kDefaultServerUrl));
}

void installInterceptor(ApiClient& client) {
    client.onAccepted = [](const ApiResult& r) {
        // A GET never raises it; any other method raises it once per accepted reply, so a POST and
        // then a DELETE take it from 0 to 2.
        if (r.method != u"GET") dataVersion().set(dataVersion().value() + 1);
    };
    client.onFailed = [&client](const ApiResult& r) {
        // With no HTTP status at all, such as a timeout or a refused connection, neither the 401
        // nor the 503 handling applies.
        if (!r.hasReply) return;
        // A 401 from some other host says nothing about our login.
        if (r.status == 401 && !r.path.startsWith(QStringLiteral("/api/auth/")) && client.isOwnServer(r.url)) {
            // Queued for the event loop, so the handler runs after this reply's own waiters have
            // been told.
            if (g_unauthorized) QTimer::singleShot(0, &client, g_unauthorized);
        }
        if (r.status == 503) waitForServer();
    };
}

bool initApi(const ApiInit& init, QString* why) {
    auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    // A second call fails and leaves the first client in place.
    if (g_client) return fail(QStringLiteral("The HTTP client was built already."));
    QString support = init.supportFolder;
    if (support.isEmpty()) support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (support.isEmpty()) return fail(QStringLiteral("No application data folder."));
    auto cookies = new CookieStore(QDir(support).filePath(QStringLiteral("cookies")));
    if (!cookies->isOpen()) {
        // On failure nothing is kept and g_client stays null, so a later call may try again.
        delete cookies;
        return fail(QStringLiteral("Cannot create the cookie folder under %1.").arg(support));
    }
    g_client = new ApiClient(init.baseUrl.isEmpty() ? configuredServerUrl() : init.baseUrl);
    // The network manager takes ownership of the jar; g_cookies only borrows it.
    g_client->setCookieJar(cookies);
    g_cookies = cookies;
    installInterceptor(*g_client);
    return true;
}

bool apiReady() { return g_client != nullptr; }

ApiClient& apiClient() {
    Q_ASSERT_X(g_client, "apiClient", "initApi has not run");
    return *g_client;
}

CookieStore& cookieStore() { return *g_cookies; }

void clearCookies() {
    if (g_cookies) g_cookies->clear();
}

Observable<qint64>& dataVersion() {
    static Observable<qint64> v(0);
    return v;
}

Observable<bool>& serverDown() {
    static Observable<bool> v(false);
    return v;
}

void setUnauthorizedHandler(std::function<void()> handler) { g_unauthorized = std::move(handler); }

void waitForServer() {
    // Already down: the poll that is running keeps going and no second one starts.
    if (serverDown().value()) return;
    serverDown().set(true);
    pollStatus();
}

void setServerPollInterval(int ms) { g_pollMs = ms; }
int serverPollInterval() { return g_pollMs; }

}  // namespace core

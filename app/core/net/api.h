#pragma once
// The application-wide HTTP globals: the one client, its cookie store and its
// interceptor, the data version and the server-down watch.
#include <QString>
#include <QUrl>
#include <functional>

#include "core/net/api_client.h"
#include "core/observable.h"

namespace core {

class CookieStore;

// The server address: the environment variable QUORVELLE_SERVER_URL when set,
// else the preference "server/url", else the production server.
inline constexpr const char* kServerUrlSetting = "server/url";
inline constexpr const char* kServerUrlEnv = "QUORVELLE_SERVER_URL";
inline constexpr const char* kDefaultServerUrl = "https://wms.quorvelle.example";
QUrl configuredServerUrl();

struct ApiInit {
    QUrl baseUrl;          // empty: configuredServerUrl()
    QString supportFolder; // empty: the application data folder
};

// Builds apiClient, its cookie store (folder "cookies" under the support
// folder) and the interceptor. False, with the reason, when it was built
// already or the cookie folder can't be made.
bool initApi(const ApiInit& init = {}, QString* why = nullptr);
bool apiReady();
ApiClient& apiClient();
CookieStore& cookieStore();
// Deletes every stored cookie, in memory and on disk.
void clearCookies();

// Raised by one for every accepted reply to a request that is not a GET.
Observable<qint64>& dataVersion();
// True from a 503 until the status poll finds the database connected.
Observable<bool>& serverDown();

// What a 401 outside /api/auth/ on our own server starts (the session fills it in).
void setUnauthorizedHandler(std::function<void()> handler);

// The server-down watch; at most one runs.
void waitForServer();
// Tests shorten the 5 s between status polls.
void setServerPollInterval(int ms);
int serverPollInterval();

// The interceptor, exposed so a test client can wear the same one.
void installInterceptor(ApiClient& client);

}  // namespace core

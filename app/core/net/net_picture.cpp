/*
 * Fetches pictures through a separate access manager, outside the API client, and hands the bytes
 * to callbacks bound to a context. Successful non-empty bodies are cached by resolved address for
 * the whole process. A request for an address already being fetched joins that address's waiter
 * list, and only the first waiter starts the network request. Empty paths, an unready client and
 * cache hits are all answered on a later event-loop turn.
 */
#include "core/net/net_picture.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "core/net/api.h"

namespace core {

namespace {

struct Waiter {
    QPointer<QObject> context;
    std::function<void(const QByteArray&)> done;
};

QNetworkAccessManager& manager() {
    static QPointer<QNetworkAccessManager> nam;
    // The manager is made on demand with the application as parent; the QPointer notices if it was
    // destroyed, and a new one is made.
    if (!nam) nam = new QNetworkAccessManager(QCoreApplication::instance());
    return *nam;
}

QHash<QString, QByteArray>& cache() {
    static QHash<QString, QByteArray> c;
    return c;
}

QHash<QString, std::vector<Waiter>>& inflight() {
    static QHash<QString, std::vector<Waiter>> w;
    return w;
}

}  // namespace

void fetchPicture(const QString& path, QObject* context, std::function<void(const QByteArray& bytes)> done) {
    QPointer<QObject> ctx(context);
    if (path.isEmpty() || !apiReady()) {
        QTimer::singleShot(0, context, [ctx, done] {
            if (ctx && done) done({});
        });
        return;
    }
    const QUrl url = apiClient().resolve(path);
    const QString key = url.toString();
    if (const auto hit = cache().constFind(key); hit != cache().constEnd()) {
        const QByteArray bytes = *hit;
        QTimer::singleShot(0, context, [ctx, done, bytes] {
            if (ctx && done) done(bytes);
        });
        return;
    }
    auto& waiting = inflight()[key];
    waiting.push_back({ctx, std::move(done)});
    if (waiting.size() > 1) return;

    QNetworkRequest request(url);
    request.setTransferTimeout(ApiClient::kReceiveTimeoutMs);
    // Manual cookie control keeps the login cookie off these requests and ignores any cookies they
    // set.
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = manager().get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, key] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QByteArray bytes;
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            bytes = reply->readAll();
            if (!bytes.isEmpty()) cache().insert(key, bytes);
        }
        // The key is taken out before the callbacks run, so a callback that asks for the same
        // address again hits the cache or starts a fresh request.
        const std::vector<Waiter> waiters = inflight().take(key);
        for (const Waiter& w : waiters)
            if (w.context && w.done) w.done(bytes);
    });
}

}  // namespace core

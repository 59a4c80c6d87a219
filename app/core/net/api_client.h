#pragma once
// The one HTTP client of the application. Every request goes through it with
// a path relative to the configured server; replies reach callers through
// ApiCall, bound to a context object so a reply that arrives after its view
// is gone is dropped.
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "core/json/json.h"
#include "core/json/query.h"

class QNetworkAccessManager;
class QNetworkCookieJar;

namespace core {

struct RequestOptions {
    bool bytes = false;        // the body stays raw bytes, no JSON decoding
    int receiveTimeoutMs = 0;  // 0: the client's default
    bool followRedirects = true;
    std::function<bool(int status)> validateStatus;  // empty: 200 to 299 succeed
};

struct FilePart {
    QString field;
    QString fileName;
    QString contentType;
    QByteArray bytes;
};

// A multipart form: text fields in the order given, then the files.
struct Multipart {
    Query fields;
    std::vector<FilePart> files;
};

struct ApiResult {
    enum class Error { None, Http, Connection, Timeout, Other };

    bool ok = false;
    Error error = Error::None;
    int status = 0;          // 0 when no reply came
    bool hasReply = false;   // a status line arrived
    QByteArray body;
    Json data;               // the decoded JSON body; null for bytes or non-JSON bodies
    QList<QNetworkReply::RawHeaderPair> headers;
    QString method;
    QString path;            // as the caller gave it
    QUrl url;                // where it went
    QString message;         // the error's own text for failures that are not HTTP

    QByteArray header(const QByteArray& name) const;
    // A non-HTTP error, for code that reports its own failures like request failures.
    static ApiResult otherError(const QString& message);
};

using ProgressFn = std::function<void(qint64 received, qint64 total)>;

class ApiCall {
public:
    struct State;
    ApiCall() = default;
    explicit ApiCall(std::shared_ptr<State> s) : s_(std::move(s)) {}

    // `fn` runs once, on the UI thread, after the interceptor, unless `context`
    // was destroyed first. A call that already finished delivers on the next turn.
    const ApiCall& then(QObject* context, std::function<void(const ApiResult&)> fn) const;
    const ApiCall& onProgress(QObject* context, ProgressFn fn) const;
    bool isFinished() const;
    bool isValid() const { return s_ != nullptr; }
    // Ends the request; its callers get a failure without a reply.
    void abort() const;

private:
    std::shared_ptr<State> s_;
};

class ApiClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 15000;
    static constexpr int kReceiveTimeoutMs = 30000;
    static constexpr int kMaxRedirects = 5;

    explicit ApiClient(const QUrl& baseUrl, QObject* parent = nullptr);
    ~ApiClient() override;

    QUrl baseUrl() const { return base_; }
    // Address of a path (or a full address left as it is).
    QUrl resolve(const QString& path) const;
    // Whether `url` points at the configured server (scheme, host and port).
    bool isOwnServer(const QUrl& url) const;

    void setCookieJar(QNetworkCookieJar* jar);
    QNetworkCookieJar* cookieJar() const;

    ApiCall get(const QString& path, const Query& query = {}, const RequestOptions& opt = {});
    ApiCall post(const QString& path, const Json& body = Json::object(), const RequestOptions& opt = {});
    ApiCall put(const QString& path, const Json& body = Json::object(), const RequestOptions& opt = {});
    ApiCall patch(const QString& path, const Json& body = Json::object(), const RequestOptions& opt = {});
    ApiCall del(const QString& path, const Query& query = {}, const RequestOptions& opt = {});
    // A DELETE that names what it removes in a JSON body.
    ApiCall delJson(const QString& path, const Json& body, const RequestOptions& opt = {});
    ApiCall postForm(const QString& path, const Query& fields, const RequestOptions& opt = {});
    ApiCall postMultipart(const QString& path, const Multipart& form, const RequestOptions& opt = {});
    // GET whose body goes to `filePath` as it arrives; progress through ApiCall::onProgress.
    ApiCall download(const QString& path, const QString& filePath, const RequestOptions& opt = {});

    // The interceptor: seen before any caller, in this order.
    std::function<void(const ApiResult&)> onAccepted;
    std::function<void(const ApiResult&)> onFailed;

private:
    ApiCall send(const QByteArray& method, const QString& path, const Query& query,
                 const QByteArray& body, const QByteArray& contentType, const RequestOptions& opt,
                 const QString& downloadPath = {});

    QUrl base_;
    QNetworkAccessManager* nam_;
};

}  // namespace core

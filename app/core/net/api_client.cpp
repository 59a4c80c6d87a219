/*
 * Implements the HTTP client. Every verb helper builds a body and content type and funnels into
 * send, which issues the request through a QNetworkAccessManager and returns an ApiCall sharing a
 * State with the reply's handlers. When the reply finishes, one ApiResult is built and classed as
 * a transport failure, an accepted reply or an HTTP error. The client's onAccepted or onFailed
 * hook then runs, and the result is stored and delivered to waiters whose context still lives. A
 * single-shot timer per request enforces a connect time-out and then a receive time-out, and
 * downloads stream successful bodies into a file.
 */
#include "core/net/api_client.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>

namespace core {

// Shared by every copy of an ApiCall and by the reply's lambdas, so it lives until the last of
// them; result stays empty until the finished handler or a failed file open sets it.
struct ApiCall::State {
    std::optional<ApiResult> result;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const ApiResult&)>>> waiters;
    std::vector<std::pair<QPointer<QObject>, ProgressFn>> progress;
    QPointer<QNetworkReply> reply;
    bool aborted = false;

    void deliver(QPointer<QObject> ctx, const std::function<void(const ApiResult&)>& fn) {
        // A waiter whose context was destroyed is skipped silently.
        if (!ctx || !fn) return;
        fn(*result);
    }
};

QByteArray ApiResult::header(const QByteArray& name) const {
    // A linear, case-insensitive search that returns the first match, or an empty array when the
    // header is absent.
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

ApiResult ApiResult::otherError(const QString& message) {
    ApiResult r;
    r.error = Error::Other;
    r.message = message;
    return r;
}

const ApiCall& ApiCall::then(QObject* context, std::function<void(const ApiResult&)> fn) const {
    // A call without state ignores then.
    if (!s_) return *this;
    Q_ASSERT(context);
    QPointer<QObject> ctx(context);
    // Already finished: delivery is queued with context as receiver, so fn never runs inside then
    // and is dropped if context dies before that turn.
    if (s_->result) {
        auto s = s_;
        QTimer::singleShot(0, context, [s, ctx, fn] { s->deliver(ctx, fn); });
    } else {
        // Otherwise it waits for the finished handler; waiters are told in the order they
        // registered.
        s_->waiters.emplace_back(ctx, std::move(fn));
    }
    return *this;
}

const ApiCall& ApiCall::onProgress(QObject* context, ProgressFn fn) const {
    // Progress callbacks stay until the request finishes and the list is cleared.
    if (s_) s_->progress.emplace_back(QPointer<QObject>(context), std::move(fn));
    return *this;
}

bool ApiCall::isFinished() const { return s_ && s_->result.has_value(); }

void ApiCall::abort() const {
    // Once a result exists this does nothing; otherwise the reply ends with
    // OperationCanceledError, which the finished handler classes as a connection failure.
    if (!s_ || s_->result) return;
    s_->aborted = true;
    if (s_->reply) s_->reply->abort();
}

ApiClient::ApiClient(const QUrl& baseUrl, QObject* parent)
    : QObject(parent), base_(baseUrl), nam_(new QNetworkAccessManager(this)) {
    // Time-outs are ours (connect and receive apart); Qt's transfer time-out stays off.
    nam_->setTransferTimeout(0);
}

ApiClient::~ApiClient() = default;

void ApiClient::setCookieJar(QNetworkCookieJar* jar) {
    nam_->setCookieJar(jar);  // takes ownership
}

QNetworkCookieJar* ApiClient::cookieJar() const { return nam_->cookieJar(); }

QUrl ApiClient::resolve(const QString& path) const {
    const QUrl asIs(path);
    if (!asIs.scheme().isEmpty() && asIs.isValid() && !asIs.host().isEmpty()) return asIs;
    QString base = base_.toString(QUrl::StripTrailingSlash);
    QString p = path;
    if (!p.startsWith(u'/')) p.prepend(u'/');
    return QUrl(base + p, QUrl::TolerantMode);
}

bool ApiClient::isOwnServer(const QUrl& url) const {
    return url.scheme().compare(base_.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(base_.host(), Qt::CaseInsensitive) == 0 &&
           url.port(base_.scheme() == u"https" ? 443 : 80) ==
               base_.port(base_.scheme() == u"https" ? 443 : 80);
}

ApiCall ApiClient::get(const QString& path, const Query& query, const RequestOptions& opt) {
    return send("GET", path, query, {}, {}, opt);
}

ApiCall ApiClient::post(const QString& path, const Json& body, const RequestOptions& opt) {
    return send("POST", path, {}, toBytes(body), "application/json", opt);
}

ApiCall ApiClient::put(const QString& path, const Json& body, const RequestOptions& opt) {
    return send("PUT", path, {}, toBytes(body), "application/json", opt);
}

ApiCall ApiClient::patch(const QString& path, const Json& body, const RequestOptions& opt) {
    return send("PATCH", path, {}, toBytes(body), "application/json", opt);
}

ApiCall ApiClient::del(const QString& path, const Query& query, const RequestOptions& opt) {
    return send("DELETE", path, query, {}, {}, opt);
}

ApiCall ApiClient::delJson(const QString& path, const Json& body, const RequestOptions& opt) {
    return send("DELETE", path, {}, toBytes(body), "application/json", opt);
}

ApiCall ApiClient::postForm(const QString& path, const Query& fields, const RequestOptions& opt) {
    return send("POST", path, {}, encodeQuery(fields).toLatin1(), "application/x-www-form-urlencoded", opt);
}

namespace {

// Quotes in a header parameter would end it early; line breaks would start a new header.
QByteArray headerParam(const QString& s) {
    QByteArray b = s.toUtf8();
    // For example a"b becomes a%22b, and embedded CR or LF characters vanish.
    b.replace('"', "%22");
    b.replace('\r', "");
    b.replace('\n', "");
    return b;
}

}  // namespace

ApiCall ApiClient::postMultipart(const QString& path, const Multipart& form, const RequestOptions& opt) {
    // A fixed prefix plus a random 64-bit number in hex makes the boundary unlikely to occur
    // inside any part.
    const QByteArray boundary =
        "----quorvelle" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    QByteArray body;
    // Text fields come first, then files; each part opens with --boundary and ends with CRLF, and
    // the closing delimiter adds a trailing --.
    for (const auto& [name, value] : form.fields) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + headerParam(name) + "\"\r\n\r\n";
        body += value.toUtf8() + "\r\n";
    }
    for (const FilePart& f : form.files) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + headerParam(f.field) + "\"; filename=\"" +
                headerParam(f.fileName) + "\"\r\n";
        body += "Content-Type: " +
                (f.contentType.isEmpty() ? QByteArray("application/octet-stream") : headerParam(f.contentType)) +
                "\r\n\r\n";
        body += f.bytes + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return send("POST", path, {}, body, "multipart/form-data; boundary=" + boundary, opt);
}

ApiCall ApiClient::download(const QString& path, const QString& filePath, const RequestOptions& opt) {
    RequestOptions o = opt;
    // bytes keeps the body from being parsed as JSON.
    o.bytes = true;
    return send("GET", path, {}, {}, {}, o, filePath);
}

ApiCall ApiClient::send(const QByteArray& method, const QString& path, const Query& query,
                        const QByteArray& body, const QByteArray& contentType, const RequestOptions& opt,
                        const QString& downloadPath) {
    auto state = std::make_shared<ApiCall::State>();
    const QUrl url = resolve(withQuery(path, query));

    QNetworkRequest req(url);
    req.setRawHeader("Accept", "application/json");
    // Even a bodiless GET carries a Content-Type, JSON unless the caller chose another.
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  contentType.isEmpty() ? QByteArray("application/json") : contentType);
    if (opt.followRedirects) {
        // Qt follows up to kMaxRedirects but never from https to http; without followRedirects a
        // 3xx reaches the caller as its status and fails the default 2xx check.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        req.setMaximumRedirectsAllowed(kMaxRedirects);
    } else {
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    req.setTransferTimeout(0);

    // Only GET and DELETE without a body use the bodiless overload; every other request sends its
    // body, even an empty one.
    QNetworkReply* reply = (method == "GET" || method == "DELETE") && body.isEmpty()
                               ? nam_->sendCustomRequest(req, method)
                               : nam_->sendCustomRequest(req, method, body);
    state->reply = reply;

    std::shared_ptr<QFile> file;
    if (!downloadPath.isEmpty()) {
        file = std::make_shared<QFile>(downloadPath);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // Nowhere to put the body: fail now rather than report a download that never landed.
            const QString why = QStringLiteral("Cannot write %1: %2").arg(downloadPath, file->errorString());
            // The request has already gone out, so it is cancelled and released; the result is set
            // before any then, so callers get it on the next turn and neither hook runs.
            reply->abort();
            reply->deleteLater();
            state->result = ApiResult::otherError(why);
            state->result->method = QString::fromLatin1(method);
            state->result->path = path;
            return ApiCall(state);
        }
    }

    // Connect time-out until the request is out, then the receive time-out,
    // restarted whenever bytes move.
    auto timer = new QTimer(reply);
    timer->setSingleShot(true);
    // A receive time-out of zero or less falls back to kReceiveTimeoutMs.
    const int receiveMs = opt.receiveTimeoutMs > 0 ? opt.receiveTimeoutMs : kReceiveTimeoutMs;
    // Shared with the finished handler, so an abort by the timer reads as Timeout rather than as a
    // cancelled connection.
    auto timedOut = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(kConnectTimeoutMs);
    auto restartReceive = [timer, receiveMs] { timer->start(receiveMs); };
    QObject::connect(reply, &QNetworkReply::requestSent, timer, restartReceive);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restartReceive);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restartReceive);
    // Callers get Qt's raw counts; total is -1 when the size is not known.
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer,
                     [state, restartReceive](qint64 received, qint64 total) {
                         restartReceive();
                         for (auto& [ctx, fn] : state->progress)
                             if (ctx && fn) fn(received, total);
                     });
    if (file) {
        // Only a successful body goes to the file; an error body stays in the
        // reply so the caller can read why.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status > 299) return;
            const QByteArray chunk = reply->readAll();
            if (file->write(chunk) != chunk.size()) reply->abort();
        });
    }

    const QString methodText = QString::fromLatin1(method);
    QObject::connect(reply, &QNetworkReply::finished, this,
                     [this, state, reply, opt, path, methodText, timedOut, file, downloadPath] {
        ApiResult r;
        r.method = methodText;
        r.path = path;
        r.url = reply->url();
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status attribute means no HTTP reply came back at all.
        r.hasReply = statusAttr.isValid();
        r.status = r.hasReply ? statusAttr.toInt() : 0;
        r.headers = reply->rawHeaderPairs();
        // Whatever readyRead left unread: for a 2xx download it goes to the file, otherwise into
        // body.
        const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
        if (file && r.status >= 200 && r.status <= 299) {
            file->write(rest);
            file->close();
        } else {
            if (file) file->close();
            r.body = rest;
        }
        if (!opt.bytes && !r.body.isEmpty()) {
            // Unparseable JSON leaves data null without failing the request.
            if (auto j = parseJson(r.body)) r.data = std::move(*j);
        }
        // Transport errors (refused, reset, aborted, TLS) lie below 100 in Qt's
        // numbering; a transfer cut short is no usable reply even after its headers.
        const bool transportFailed = *timedOut || (reply->error() != QNetworkReply::NoError &&
                                                   reply->error() < QNetworkReply::ProxyConnectionRefusedError);
        if (transportFailed) {
            r.hasReply = false;
            r.status = 0;
            r.error = *timedOut ? ApiResult::Error::Timeout : ApiResult::Error::Connection;
            r.message = *timedOut ? QStringLiteral("The request timed out.") : reply->errorString();
        } else if (r.hasReply && (opt.validateStatus ? opt.validateStatus(r.status)
                                                     : (r.status >= 200 && r.status <= 299))) {
            r.ok = true;
        } else if (r.hasReply) {
            r.error = ApiResult::Error::Http;
        } else {
            r.error = ApiResult::Error::Connection;
            r.message = reply->errorString();
        }
        // An error body is read even when the caller asked for bytes: it may say why.
        if (!r.ok && r.data.is_null() && !r.body.isEmpty()) {
            if (auto j = parseJson(r.body)) r.data = std::move(*j);
        }
        // A failed download leaves no partial file behind.
        if (!r.ok && file) QFile::remove(downloadPath);
        reply->deleteLater();

        // Hooks run before waiters, so a waiter already sees effects such as a raised dataVersion.
        if (r.ok) {
            if (onAccepted) onAccepted(r);
        } else if (onFailed) {
            onFailed(r);
        }
        state->result = std::move(r);
        // Moved out first; a then called from inside a callback finds the result set and is queued
        // instead.
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto& [ctx, fn] : waiters) state->deliver(ctx, fn);
        // Progress callbacks are released here; the State itself lives on while any ApiCall copy
        // holds it.
        state->progress.clear();
    });
    return ApiCall(state);
}

}  // namespace core

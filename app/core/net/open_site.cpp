/*
 * Saves a server file the user asks for. openSite fetches the address as raw bytes with a long
 * timeout and picks a file name from Content-Disposition or the address. It adds an extension from
 * the content type when the name has none, then writes the bytes where the save dialog points.
 * Every step reports in the message area through replaceMessage, and the optional callback gets
 * one SiteOutcome. The name helpers reduce anything the server sends to a single leaf name.
 */
#include "core/net/open_site.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>
#include <cctype>

#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/platform/platform.h"
#include "core/shell/messages.h"

namespace core {

namespace {

// Strict percent-decoding as UTF-8: a broken escape or a byte sequence that is
// not UTF-8 gives nothing rather than a mangled name.
std::optional<QString> decodeUtf8Percent(const QString& s) {
    const QByteArray in = s.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    // Each %XX becomes one raw byte, and the UTF-8 check runs on the whole result: "a%2Fb" gives
    // "a/b", while "a%2" fails because its escape is cut off.
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size() || !std::isxdigit(uchar(in[i + 1])) ||
            !std::isxdigit(uchar(in[i + 2])))
            return std::nullopt;
        out += char(QByteArray::fromHex(in.mid(i + 1, 2)).at(0));
        i += 2;
    }
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dec.decode(out);
    if (dec.hasError()) return std::nullopt;
    return text;
}

QString lastPathSegment(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    const QString path = url.path(QUrl::FullyEncoded);
    // "/files/report%20q1.pdf" gives "report%20q1.pdf" and then "report q1.pdf"; a path ending in
    // "/" gives an empty name.
    const QString last = path.section(u'/', -1);
    return QUrl::fromPercentEncoding(last.toUtf8());
}

}  // namespace

QString leafName(const QString& name) {
    QString s;
    s.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // C0 control characters, DEL and C1 control characters are dropped, so a name cannot carry
        // line breaks.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) continue;
        s += c;
    }
    // The name is cut at the last slash of either kind: "..\x/y.pdf" leaves "y.pdf".
    const qsizetype cut = qMax(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\'));
    if (cut >= 0) s = s.mid(cut + 1);
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // A drive prefix that is still left goes too: "C:y.pdf" becomes "y.pdf".
    s.remove(drive);
    s = s.trimmed();
    if (s == u"." || s == u"..") return {};
    return s;
}

QString extensionFor(const QString& contentType) {
    static const std::pair<const char*, const char*> table[] = {
        {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx"},
        {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "pptx"},
        {"application/pdf", "pdf"},
        {"text/csv", "csv"},
        {"image/svg+xml", "svg"},
        {"image/png", "png"},
        {"image/jpeg", "jpg"},
    };
    for (const auto& [type, ext] : table)
        if (contentType == QLatin1String(type)) return QString::fromLatin1(ext);
    return {};
}

std::optional<QString> downloadName(const QString& contentDisposition, const QString& address) {
    static const QRegularExpression extended(
        QString::fromLatin1(R"re(filename\*\s*=\s*[^']*''([^;]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(QString::fromLatin1(R"re(filename\s*=\s*"?([^";]+)"?)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Each candidate is cut to a leaf: a name from the server must not point
    // outside the folder the user picks.
    if (const auto m = extended.match(contentDisposition); m.hasMatch()) {
        // A broken extended name ends the search with nothing, without falling back to the plain
        // name.
        const auto decoded = decodeUtf8Percent(m.captured(1).trimmed());
        if (!decoded) return std::nullopt;
        // An extended name that reduces to nothing, such as "..", falls through to the plain
        // filename.
        if (QString leaf = leafName(*decoded); !leaf.isEmpty()) return leaf;
    }
    if (const auto m = plain.match(contentDisposition); m.hasMatch()) {
        if (QString leaf = leafName(m.captured(1).trimmed()); !leaf.isEmpty()) return leaf;
    }
    if (QString leaf = leafName(lastPathSegment(address)); !leaf.isEmpty()) return leaf;
    return QStringLiteral("download");
}

void openSite(const QString& address) { openSite(address, nullptr, {}); }

void openSite(const QString& address, QObject* context, std::function<void(SiteOutcome)> done) {
    // Without a context, the callback runs whenever the download ends; with one, it runs only
    // while the context lives.
    const bool bound = context != nullptr;
    QPointer<QObject> ctx(context);
    auto finish = [bound, ctx, done](SiteOutcome outcome) {
        if (done && (!bound || ctx)) done(outcome);
    };
    auto failWith = [finish](const QString& sentence) {
        // otherError keeps the sentence as the message, so errorText returns it unchanged.
        replaceMessage(QStringLiteral("Download failed: ") +
                       errorText(ApiResult::otherError(sentence)));
        finish(SiteOutcome::Failed);
    };

    replaceMessage(QStringLiteral("Downloading…"));
    if (!apiReady()) {
        failWith(QStringLiteral("The HTTP client is not ready."));
        return;
    }
    RequestOptions opt;
    opt.bytes = true;
    opt.receiveTimeoutMs = kDownloadTimeoutMs;
    apiClient()
        .get(address, {}, opt)
        .then(&apiClient(), [address, finish, failWith](const ApiResult& r) {
            if (!r.ok) {
                // An HTTP failure shows just its status, while a failure without a reply uses
                // errorText.
                replaceMessage(r.hasReply ? QStringLiteral("Download failed (%1).").arg(r.status)
                                          : QStringLiteral("Download failed: ") + errorText(r));
                finish(SiteOutcome::Failed);
                return;
            }
            QString type = QString::fromLatin1(r.header("content-type")).trimmed();
            if (type.isEmpty()) type = QStringLiteral("application/octet-stream");
            // Parameters are cut off before the extension lookup: "text/csv; charset=utf-8"
            // becomes "text/csv".
            type = type.section(u';', 0, 0).trimmed();

            std::optional<QString> name =
                downloadName(QString::fromUtf8(r.header("content-disposition")), address);
            if (!name) {
                failWith(QStringLiteral("The file name in the reply cannot be decoded."));
                return;
            }
            // A name that already has a dot anywhere, such as "v1.2 report", keeps its form and
            // gets no extension.
            if (!name->contains(u'.')) {
                if (const QString ext = extensionFor(type); !ext.isEmpty()) *name += u'.' + ext;
            }

            const QByteArray bytes = r.body;
            platform::fileDialogs().saveFile(
                *name, {}, [bytes, finish, failWith](std::optional<QString> path) {
                    if (!path) {
                        replaceMessage(QStringLiteral("Not saved."));
                        finish(SiteOutcome::NotSaved);
                        return;
                    }
                    QSaveFile file(*path);
                    // A short write also counts as a failure, and nothing replaces the chosen file
                    // unless commit succeeds.
                    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
                        !file.commit()) {
                        failWith(
                            QStringLiteral("Cannot write %1: %2").arg(*path, file.errorString()));
                        return;
                    }
                    replaceMessage(QStringLiteral("Saved."));
                    finish(SiteOutcome::Saved);
                });
        });
}

}  // namespace core

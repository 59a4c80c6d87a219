#pragma once
// Downloads of server files (prints, labels, exports, pictures): fetched as
// bytes, named from the reply, offered in the save dialog. The outcome is told
// in the root view's message area, each message replacing the one on show.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace core {

inline constexpr int kDownloadTimeoutMs = 180000;  // large exports take their time

enum class SiteOutcome { Saved, NotSaved, Failed };

// Never fails itself: every failure becomes a message. `done`, when given,
// runs once with the outcome while `context` lives.
void openSite(const QString& address);
void openSite(const QString& address, QObject* context, std::function<void(SiteOutcome)> done);

// The name to suggest for a reply: the header's extended filename* (UTF-8''),
// else its plain filename, else the last segment of the address's path, else
// "download". Every candidate is cut to a plain leaf name first. Nothing when
// the extended name's percent-encoding cannot be decoded.
std::optional<QString> downloadName(const QString& contentDisposition, const QString& address);

// A name from outside reduced to a leaf: no folders, no drive, no control
// characters, never "." or ".."; empty when nothing usable is left.
QString leafName(const QString& name);

// The extension for a content type (exact, case counts), or empty.
QString extensionFor(const QString& contentType);

}  // namespace core

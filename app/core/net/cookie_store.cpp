/*
 * Keeps the jar's cookies in one text file inside the given folder, one raw cookie line each, with
 * the folder and file readable by their owner only. The constructor creates the folder and loads
 * the file. Each accepted change through setCookiesFromUrl or deleteCookie drops expired cookies
 * and rewrites the whole file. When the folder cannot be created, open_ stays false and nothing is
 * ever written.
 */
#include "core/net/cookie_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QSaveFile>

namespace core {

namespace {
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
}  // namespace

CookieStore::CookieStore(const QString& folder, QObject* parent)
    : QNetworkCookieJar(parent), folder_(folder), file_(QDir(folder).filePath(QStringLiteral("cookies.txt"))) {
    open_ = QDir().mkpath(folder_);
    if (!open_) return;
    QFile::setPermissions(folder_, kOwnerOnlyDir);
    load();
}

void CookieStore::load() {
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) return;
    QList<QNetworkCookie> cookies;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty()) continue;
        // parseCookies may give several cookies for one line, or none for a line it cannot read,
        // which is then skipped.
        cookies += QNetworkCookie::parseCookies(line);
    }
    setAllCookies(cookies);
    dropExpired();
}

void CookieStore::dropExpired() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> kept;
    // A cookie that expires exactly now counts as expired.
    for (const QNetworkCookie& c : allCookies())
        if (c.isSessionCookie() || c.expirationDate().toUTC() > now) kept += c;
    setAllCookies(kept);
}

void CookieStore::save() {
    if (!open_) return;
    dropExpired();
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the earlier file intact.
    QSaveFile f(file_);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.setPermissions(kOwnerOnlyFile);
    for (const QNetworkCookie& c : allCookies()) {
        // The raw form loses the domain's leading dot only when the server sent none.
        f.write(c.toRawForm(QNetworkCookie::Full));
        f.write("\n");
    }
    f.commit();
    QFile::setPermissions(file_, kOwnerOnlyFile);
}

void CookieStore::clear() {
    setAllCookies({});
    QFile::remove(file_);
}

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) {
    const bool changed = QNetworkCookieJar::setCookiesFromUrl(cookies, url);
    if (changed) save();
    return changed;
}

bool CookieStore::deleteCookie(const QNetworkCookie& cookie) {
    const bool changed = QNetworkCookieJar::deleteCookie(cookie);
    if (changed) save();
    return changed;
}

}  // namespace core

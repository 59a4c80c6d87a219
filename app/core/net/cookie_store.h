#pragma once
// The persistent cookie store: the login lives here and nowhere else. Cookies
// without an expiry date are kept across runs too, so a login survives a
// restart; expired ones are dropped. The file is readable by its user only.
#include <QNetworkCookieJar>
#include <QString>

namespace core {

class CookieStore : public QNetworkCookieJar {
    Q_OBJECT
public:
    // `folder` is created (with its parents) when missing.
    explicit CookieStore(const QString& folder, QObject* parent = nullptr);

    bool isOpen() const { return open_; }
    QString filePath() const { return file_; }
    // Every cookie gone, in memory and on disk.
    void clear();

    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;
    bool deleteCookie(const QNetworkCookie& cookie) override;

private:
    void load();
    void save();
    void dropExpired();

    QString folder_;
    QString file_;
    bool open_ = false;
};

}  // namespace core

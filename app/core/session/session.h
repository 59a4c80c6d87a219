#pragma once
// The session: the server's word on the logged-in user, as the last reply of
// GET /api/me or of the login gave it (stored whole), or the empty map. The
// login itself lives in a server cookie; the client never holds a token.
#include <QObject>
#include <QString>
#include <functional>

#include "core/json/json.h"

namespace core {

class Session : public QObject {
    Q_OBJECT
public:
    // The whole map (an empty object when nobody is logged in).
    const Json& me() const { return me_; }
    // Replaces the map at once and tells the listeners, even when it is equal.
    void setMe(Json me);

    // A "user" entry that is not null.
    bool loggedIn() const;
    // "pageAccess" maps the key to exactly true.
    bool hasPage(const QString& key) const;
    // "permissions" holds the string.
    bool can(const QString& permission) const;

    // `fn` runs after each replacement while `context` lives.
    QMetaObject::Connection listen(QObject* context, std::function<void()> fn);

signals:
    void changed();

private:
    Json me_ = Json::object();
};

Session& session();

inline const Json& me() { return session().me(); }
inline bool loggedIn() { return session().loggedIn(); }
inline bool hasPage(const QString& key) { return session().hasPage(key); }
inline bool can(const QString& permission) { return session().can(permission); }

// Logs out on the server (a failure there changes nothing), then toLogin().
void logout();
// Deletes the cookies, empties the session and leaves the login screen alone
// on the root navigator. What a 401 outside /api/auth/ starts.
void toLogin();

}  // namespace core

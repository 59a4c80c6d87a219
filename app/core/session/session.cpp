/*
 * Keeps the last /api/me or login reply as the session and answers login, page and permission
 * questions from it. logout and toLogin empty it and return to the login screen.
 */
#include "core/session/session.h"
#include "core/ui/auth_image.h"

#include "core/nav/navigator.h"
#include "core/net/api.h"

namespace core {

void Session::setMe(Json me) {
    // A reply that is not an object becomes the empty map, so the lookups never see a scalar or an
    // array.
    me_ = me.is_object() ? std::move(me) : Json::object();
    emit changed();
}

bool Session::loggedIn() const {
    const Json& u = at(me_, "user");
    return !u.is_null();
}

bool Session::hasPage(const QString& key) const {
    const Json& access = at(me_, "pageAccess");
    // Only a JSON true counts; 1 or "true" does not.
    return at(access, ss(key)).is_boolean() && at(access, ss(key)).get<bool>();
}

bool Session::can(const QString& permission) const {
    const Json& list = at(me_, "permissions");
    if (!list.is_array()) return false;
    const std::string want = ss(permission);
    for (const Json& p : list)
        if (p.is_string() && p.get_ref<const std::string&>() == want) return true;
    return false;
}

QMetaObject::Connection Session::listen(QObject* context, std::function<void()> fn) {
    return connect(this, &Session::changed, context, std::move(fn));
}

Session& session() {
    static Session s;
    return s;
}

void logout() {
    if (!apiReady()) {
        toLogin();
        return;
    }
    // Whatever the server answers (or if it does not), the login ends here.
    apiClient().post(QStringLiteral("/api/auth/logout"), Json::object()).then(&session(), [](const ApiResult&) {
        toLogin();
    });
}

void toLogin() {
    // Every trace of the old login is cleared before navigating, so the login screen opens with
    // none left.
    clearCookies();
    // Pictures fetched under this login must not show for the next one.
    clearAuthImageCache();
    session().setMe(Json::object());
    if (Navigator* nav = navigator()) nav->pushNamedAndRemoveAll(QStringLiteral("/login"));
}

}  // namespace core

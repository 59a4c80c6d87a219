/*
 * Turns a failed ApiResult into one sentence: its own message, the server's "error" string, a
 * status line, or a connection hint.
 */
#include "core/net/error_text.h"

namespace core {

QString errorText(const ApiResult& failure) {
    if (failure.error == ApiResult::Error::Other) return failure.message;
    if (failure.hasReply) {
        const Json& e = at(failure.data, "error");
        if (e.is_string()) return qs(e.get<std::string>());
        return QStringLiteral("Server error (%1).").arg(failure.status);
    }
    return QStringLiteral("Cannot reach the server. Check the connection.");
}

}  // namespace core

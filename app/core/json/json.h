#pragma once
// Page documents and replies as the server sent them: key order kept, 12 and
// 12.0 kept apart. The accessors apply the document rules every page reads by:
// a flag counts only when it is exactly true, an absent list is empty, an
// absent number is 0.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace core {

using Json = nlohmann::ordered_json;

// Parses without throwing; a body that is not JSON gives nothing.
std::optional<Json> parseJson(const QByteArray& body);
QByteArray toBytes(const Json& j);

// Member of an object, or null when `j` is not an object or lacks `key`.
const Json& at(const Json& j, const char* key);
inline const Json& at(const Json& j, const std::string& key) { return at(j, key.c_str()); }

bool flag(const Json& j, const char* key);                     // exactly true
const Json& list(const Json& j, const char* key);               // array or empty array
const Json& obj(const Json& j, const char* key);                // object or empty object
double num(const Json& j, const char* key, double fallback = 0);  // number or fallback
qint64 integer(const Json& j, const char* key, qint64 fallback = 0);  // rounds reals toward zero
QString str(const Json& j, const char* key, const QString& fallback = {});  // string as is
// Text form of a scalar: strings as they are, numbers as the server wrote them
// (12 stays "12", 12.5 stays "12.5"), true/false, null as the fallback.
QString text(const Json& j, const QString& fallback = {});
QString text(const Json& j, const char* key, const QString& fallback = {});

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

}  // namespace core

/*
 * Wraps nlohmann ordered_json so that parsing and lookups never throw and callers always get a
 * value of the kind they asked for. Every keyed accessor goes through `at`, which gives a shared
 * null for a non-object or a missing key. The typed accessors then check the value's kind and
 * return their empty constant or fallback on a mismatch. The returned references point either into
 * the caller's document or at file-level constants, so they stay valid as long as that document
 * does.
 */
#include "core/json/json.h"

#include <cmath>

namespace core {

namespace {
// Returned by reference from the accessors below, so these constants must outlive every caller;
// file scope gives them static lifetime.
const Json kNull;
const Json kEmptyList = Json::array();
const Json kEmptyObject = Json::object();
}  // namespace

std::optional<Json> parseJson(const QByteArray& body) {
    // With exceptions off, malformed input yields a "discarded" value instead of throwing, and
    // that value is turned into nullopt here.
    Json j = Json::parse(body.constBegin(), body.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

QByteArray toBytes(const Json& j) { return QByteArray::fromStdString(j.dump()); }

const Json& at(const Json& j, const char* key) {
    if (!j.is_object()) return kNull;
    auto it = j.find(key);
    return it == j.end() ? kNull : *it;
}

bool flag(const Json& j, const char* key) {
    const Json& v = at(j, key);
    // Only a JSON boolean counts: the string "true" or the number 1 gives false.
    return v.is_boolean() && v.get<bool>();
}

const Json& list(const Json& j, const char* key) {
    const Json& v = at(j, key);
    return v.is_array() ? v : kEmptyList;
}

const Json& obj(const Json& j, const char* key) {
    const Json& v = at(j, key);
    return v.is_object() ? v : kEmptyObject;
}

double num(const Json& j, const char* key, double fallback) {
    const Json& v = at(j, key);
    return v.is_number() ? v.get<double>() : fallback;
}

qint64 integer(const Json& j, const char* key, qint64 fallback) {
    const Json& v = at(j, key);
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Reals are truncated toward zero (12.7 → 12, -12.7 → -12); NaN and infinities take the
        // fallback.
        return std::isfinite(d) ? static_cast<qint64>(d) : fallback;
    }
    return fallback;
}

QString str(const Json& j, const char* key, const QString& fallback) {
    const Json& v = at(j, key);
    return v.is_string() ? qs(v.get<std::string>()) : fallback;
}

QString text(const Json& j, const QString& fallback) {
    if (j.is_string()) return qs(j.get<std::string>());
    // dump writes integers without a decimal point and keeps the fraction of reals, so 12 → "12",
    // 12.5 → "12.5", true → "true"; null, arrays and objects take the fallback.
    if (j.is_number() || j.is_boolean()) return qs(j.dump());
    return fallback;
}

QString text(const Json& j, const char* key, const QString& fallback) { return text(at(j, key), fallback); }

}  // namespace core

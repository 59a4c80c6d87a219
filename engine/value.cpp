#include "engine/value.h"

namespace engine {

namespace {
// These shared empties let toList, toMap and operator[] return references that outlive the call,
// so a chain such as v["a"]["b"].toList() needs no checks.
const List kEmptyList;
const Map kEmptyMap;
const Value kNull;
}  // namespace

bool Value::toBool(bool fallback) const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    return fallback;
}

std::int64_t Value::toInt(std::int64_t fallback) const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    return fallback;
}

double Value::toDouble(double fallback) const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
    return fallback;
}

std::string Value::toString(const std::string& fallback) const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    return fallback;
}

const List& Value::toList() const {
    if (auto p = std::get_if<List>(&v_)) return *p;
    return kEmptyList;
}

const Map& Value::toMap() const {
    if (auto p = std::get_if<Map>(&v_)) return *p;
    return kEmptyMap;
}

const Value& Value::operator[](const std::string& key) const {
    if (auto p = std::get_if<Map>(&v_)) {
        auto it = p->find(key);
        if (it != p->end()) return it->second;
    }
    return kNull;
}

}  // namespace engine

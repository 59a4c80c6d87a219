#pragma once
// The one value type that crosses method channels: null, bool, integer, double,
// string, list and string-keyed map. No byte encoding is needed inside one process.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using List = std::vector<Value>;
using Map = std::map<std::string, Value>;

class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Map>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(std::int64_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(List l) : v_(std::move(l)) {}
    Value(Map m) : v_(std::move(m)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isList() const { return std::holds_alternative<List>(v_); }
    bool isMap() const { return std::holds_alternative<Map>(v_); }

    // Typed reads with a fallback for a missing or mistyped value.
    bool toBool(bool fallback = false) const;
    std::int64_t toInt(std::int64_t fallback = 0) const;
    double toDouble(double fallback = 0) const;
    std::string toString(const std::string& fallback = {}) const;
    const List& toList() const;
    const Map& toMap() const;

    // Map member or null when this is not a map or the key is missing.
    const Value& operator[](const std::string& key) const;

    const Storage& storage() const { return v_; }
    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    Storage v_;
};

}  // namespace engine

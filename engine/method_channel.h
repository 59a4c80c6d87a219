#pragma once
// Named method channels between the host and the application module.
// A call carries a method name and a map of named arguments; the reply is a
// value, an error (code and message) or "not implemented".
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/value.h"

namespace engine {

class MethodResult {
public:
    enum class Kind { Success, Error, NotImplemented };

    static MethodResult success(Value v = {}) { return MethodResult(Kind::Success, std::move(v)); }
    static MethodResult error(std::string code, std::string message);
    static MethodResult notImplemented() { return MethodResult(Kind::NotImplemented, {}); }

    Kind kind() const { return kind_; }
    bool ok() const { return kind_ == Kind::Success; }
    const Value& value() const { return value_; }
    const std::string& errorCode() const { return code_; }
    const std::string& errorMessage() const { return message_; }

private:
    MethodResult(Kind k, Value v) : kind_(k), value_(std::move(v)) {}
    Kind kind_;
    Value value_;
    std::string code_;
    std::string message_;
};

using ReplyFn = std::function<void(const MethodResult&)>;
using MethodHandler = std::function<void(const std::string& method, const Map& args, ReplyFn reply)>;

class MethodChannel {
public:
    explicit MethodChannel(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // An empty handler removes it; calls then answer "not implemented".
    void setHandler(MethodHandler handler);
    bool hasHandler() const;

    // The reply may come later (a worker finishing), but it comes exactly once.
    void invokeMethod(const std::string& method, const Map& args, ReplyFn reply) const;

private:
    std::string name_;
    mutable std::mutex mutex_;
    std::shared_ptr<MethodHandler> handler_;
};

class ChannelRegistry {
public:
    // The channel of that name, created on first use; it lives as long as the registry.
    MethodChannel& channel(const std::string& name);

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<MethodChannel>> channels_;
};

}  // namespace engine

/*
 * Answers versionCode with kBuildNumber as a 64-bit integer. Every other method gets a
 * not-implemented reply, and arguments are ignored.
 */
#include "host/update_channel.h"

namespace host {

void answerUpdateCall(const std::string& method, const engine::Map&, const engine::ReplyFn& reply) {
    if (method == "versionCode") {
        reply(engine::MethodResult::success(engine::Value(std::int64_t{kBuildNumber})));
        return;
    }
    reply(engine::MethodResult::notImplemented());
}

}  // namespace host

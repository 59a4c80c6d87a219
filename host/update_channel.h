#pragma once
// The channel "quorvelle/update": the application asks the host for its build number.
#include "engine/method_channel.h"

namespace host {

inline constexpr const char* kUpdateChannel = "quorvelle/update";
inline constexpr int kBuildNumber = QUORVELLE_BUILD_NUMBER;

// "versionCode" answers the build number whatever the arguments; every other
// method (the empty name too) is not implemented. Never an error.
void answerUpdateCall(const std::string& method, const engine::Map& args, const engine::ReplyFn& reply);

}  // namespace host

/*
 * Skips HTTP 401 replies and contexts that are no longer mounted; any other failure queues its
 * sentence in the bottom message area.
 */
#include "core/shell/show_error.h"

#include "core/nav/route.h"
#include "core/net/error_text.h"
#include "core/shell/messages.h"

namespace core {

void showError(const QWidget* context, const ApiResult& failure) {
    if (failure.error == ApiResult::Error::Http && failure.hasReply && failure.status == 401) return;
    if (!isMounted(context)) return;
    showMessage(errorText(failure));
}

}  // namespace core

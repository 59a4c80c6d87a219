#pragma once
// A completion without a value: what Loader::fetch and friends return, so a
// caller (pull-to-refresh, a dialog) can wait for the outcome to be applied.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace core {

class Task {
public:
    struct State {
        bool done = false;
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiters;
    };

    Task() : s_(std::make_shared<State>()) {}
    static Task completed() {
        Task t;
        t.s_->done = true;
        return t;
    }

    bool isDone() const { return s_->done; }
    // `fn` runs once after completion while `context` lives (next turn when already done).
    const Task& then(QObject* context, std::function<void()> fn) const {
        QPointer<QObject> ctx(context);
        if (s_->done) {
            QTimer::singleShot(0, context, [ctx, fn] {
                if (ctx && fn) fn();
            });
        } else {
            s_->waiters.emplace_back(ctx, std::move(fn));
        }
        return *this;
    }
    void complete() const {
        if (s_->done) return;
        s_->done = true;
        auto waiters = std::move(s_->waiters);
        s_->waiters.clear();
        for (auto& [ctx, fn] : waiters)
            if (ctx && fn) fn();
    }
    bool operator==(const Task& o) const { return s_ == o.s_; }

private:
    std::shared_ptr<State> s_;
};

}  // namespace core

#pragma once
// An observable value: listeners hear each change; setting the value it
// already holds tells nobody.
#include <QObject>
#include <functional>

namespace core {

class Notifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};

template <class T>
class Observable {
public:
    explicit Observable(T initial = {}) : value_(std::move(initial)) {}
    const T& value() const { return value_; }
    void set(const T& v) {
        if (v == value_) return;
        value_ = v;
        emit notifier_.changed();
    }
    // `fn` runs on each change while `context` lives.
    QMetaObject::Connection listen(QObject* context, std::function<void()> fn) {
        return QObject::connect(&notifier_, &Notifier::changed, context, std::move(fn));
    }
    Notifier* notifier() { return &notifier_; }

private:
    T value_;
    Notifier notifier_;
};

}  // namespace core

#pragma once
// The standard body of a loaded page: a spinner until there is something to
// show; then a scrolling list with a thin progress strip while loading, the
// error sentence in red, and the page's components. Pulling the wheel past
// the top, or F5, refreshes.
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <functional>

#include "core/task.h"

class QStackedWidget;
class QVBoxLayout;

namespace core {

class Loader;
class Spinner;
class Text;
class ProgressStrip;

class LoaderBody : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QList<QWidget*>()>;
    // Redraws from `loader` on each of its changes; `builder` makes the components
    // (called only while the loader holds a reply); `onRefresh` runs on pull or F5.
    LoaderBody(Loader* loader, std::function<Task()> onRefresh, Builder builder, QWidget* parent = nullptr);

    // Draws the components again (the page calls it when its own state changed).
    // Widgets the builder hands back again are kept, not recreated: that is how
    // typed text, focus and open panels survive a redraw.
    void rebuild();
    void refresh();
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* content() const { return content_; }
    bool refreshing() const { return refreshing_; }

    static constexpr int kPullThreshold = 240;  // two wheel notches past the top

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Loader* loader_;
    std::function<Task()> onRefresh_;
    Builder builder_;
    QStackedWidget* stack_;
    Spinner* firstSpinner_;
    QScrollArea* scroll_;
    QWidget* list_;
    ProgressStrip* strip_;
    Spinner* pullSpinner_;
    Text* error_;
    QWidget* content_;
    QVBoxLayout* contentBox_;
    void follow();
    QList<QPointer<QWidget>> shown_;
    quint64 drawn_ = 0;
    bool drawnLoading_ = false;
    int pulled_ = 0;
    bool refreshing_ = false;
};

// A thin indeterminate progress bar.
class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    explicit ProgressStrip(QWidget* parent = nullptr);
    void setRunning(bool running);
    bool running() const { return running_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool running_ = false;
    int phase_ = 0;
    class QTimer* timer_;
};

}  // namespace core

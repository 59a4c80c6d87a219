#pragma once
// Short messages at the bottom of the window, above every screen, so they stay
// visible when the screen changes.
#include <QFrame>
#include <QQueue>
#include <QString>

class QLabel;
class QTimer;

namespace core {

class MessageArea : public QFrame {
    Q_OBJECT
public:
    static constexpr int kShowMs = 4000;
    explicit MessageArea(QWidget* parent);
    ~MessageArea() override;

    // Queued behind the message on show.
    void show(const QString& text);
    // Takes the place of the message on show at once.
    void replace(const QString& text);
    QString current() const;  // empty when nothing shows
    int queued() const { return int(queue_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void display(const QString& text);
    void next();
    void place();

    QLabel* label_;
    QTimer* timer_;
    QQueue<QString> queue_;
};

// The root view's message area (none before the root view exists).
MessageArea* messageArea();
void showMessage(const QString& text);
void replaceMessage(const QString& text);

}  // namespace core

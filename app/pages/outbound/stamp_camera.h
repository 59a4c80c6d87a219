#pragma once
// The full-screen camera of instant pickups: takes the given number of
// photos one at a time, burns the stamp into each and returns them. This
// desktop build has no camera, so the page opens on the camera's failure.
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "core/json/json.h"

class QTimer;
class QVBoxLayout;

namespace core {
class Text;
}

namespace outbound {

class InstantCamera : public QWidget {
    Q_OBJECT
public:
    InstantCamera(QStringList dos, QString phone, int count, QWidget* parent = nullptr);

    const QString& error() const { return error_; }
    bool busy() const { return busy_; }
    const QList<QByteArray>& photos() const { return photos_; }

    // The shutter with the still picture's bytes: stamps them with the page's
    // DOs, phone and `at`, and closes once the number to take is reached.
    void shoot(const QByteArray& still, const QDateTime& at);
    // "Done": closes with the photos taken so far.
    void done();

    // The route result of a list of photos, and back.
    static core::Json toResult(const QList<QByteArray>& photos);
    static QList<QByteArray> fromResult(const core::Json& result);

private:
    void open();
    void setError(const QString& text);
    void rebuild();

    QStringList dos_;
    QString phone_;
    int count_;
    QString error_;
    bool busy_ = false;
    QList<QByteArray> photos_;
    QTimer* clock_;
    QLabel* title_;
    QWidget* doneButton_;
    core::Text* body_;
};

}  // namespace outbound

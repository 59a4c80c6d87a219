#pragma once
// The panel that closes a ticket with its signed paper: one PDF, or photos of
// its pages (up to 20), uploaded as a multipart form to the caller's endpoint.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/platform/platform.h"

namespace core {

class Text;
class KitButton;
class FlowLayout;

class SignedPaperForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 20;

    struct Entry {
        QByteArray bytes;
        QString mime;
        QString name;
    };

    SignedPaperForm(QString title, QString buttonLabel, QString note, QString uploadUrl,
                    std::function<void()> onDone, QWidget* parent = nullptr);

    const QList<Entry>& files() const { return files_; }
    bool busy() const { return busy_; }
    QString message() const { return message_; }
    bool messageIsError() const { return error_; }

    void choosePdf();
    void choosePhotos();
    void takePhoto();
    void clear();
    void upload();

    // "3 pages", "1 page", or the PDF's name.
    static QString summary(const QList<Entry>& files);
    // The content type sent for a picture's name.
    static QString imageMime(const QString& name);

private:
    // What the picker's answer does to the form (photos and camera alike).
    platform::ImagesFn picked();
    void addPictures(const QList<std::pair<QString, QByteArray>>& pictures);
    void setMessage(const QString& text, bool error);
    void redraw();

    QString title_, buttonLabel_, note_, url_;
    std::function<void()> onDone_;
    QList<Entry> files_;
    QString message_;
    bool error_ = false;
    bool busy_ = false;
    QWidget* row_ = nullptr;
    Text* messageText_ = nullptr;
};

}  // namespace core

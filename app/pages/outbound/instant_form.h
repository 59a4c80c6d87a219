#pragma once
// The form that records an instant pickup: the DO codes, the driver's phone
// and up to the page's limit of photos, sent as one multipart upload. It
// closes with the numbers of the created records.
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "core/json/json.h"
#include "core/net/api_client.h"

class QVBoxLayout;
class QHBoxLayout;
class QLabel;

namespace core {
class KitButton;
class Text;
}

namespace outbound {

// Upper case, split at runs of white space, commas and semicolons, empty pieces dropped.
QStringList splitDos(const QString& text);
// The numbers of a successful upload: `numbers` when a list, else [`number`].
core::Json instantNumbers(const core::Json& reply);

struct PhotoRecord {
    QByteArray bytes;
    QString mime;  // empty for a file chosen from disk
    QString name;
};

class NewInstant : public QWidget {
    Q_OBJECT
public:
    explicit NewInstant(int limit, const QString& doCode = {}, QWidget* parent = nullptr);

    int limit() const { return limit_; }
    const QStringList& dos() const { return dos_; }
    const QList<PhotoRecord>& photos() const { return photos_; }
    const QString& error() const { return error_; }
    bool saving() const { return saving_; }
    QLineEdit* doField() const { return doField_; }
    QLineEdit* phoneField() const { return phoneField_; }
    QLabel* photoHeading() const { return photoHeading_; }

    // Room for new photos: what the limit leaves, but at least one.
    int room() const;
    // The upload's form, parts in the order the server reads them.
    core::Multipart form() const;

    void doEnter();
    void addDos();
    void removeDo(const QString& code);
    void gallery();
    void camera();
    void save();
    void removePhoto(int index);
    // Photos back from the stamp camera.
    void takeCameraPhotos(const QList<QByteArray>& jpegs);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void keepNewest();
    void setError(const QString& text);
    void redrawDos();
    void redrawPhotos();
    void syncButtons();

    int limit_;
    QStringList dos_;
    QList<PhotoRecord> photos_;
    QString error_;
    bool saving_ = false;
    bool focused_ = false;
    int cameraShots_ = 0;  // names camera photos; never reused within the form

    QLineEdit* doField_;
    QLineEdit* phoneField_;
    QWidget* chips_;
    QLabel* photoHeading_;
    QWidget* thumbs_;
    core::Text* errorText_;
    core::KitButton* cameraButton_;
    core::KitButton* galleryButton_;
    core::KitButton* saveButton_;
};

}  // namespace outbound

#pragma once
// The dialog that offers an update: its notes, a progress bar while the
// archive downloads, the last failure, "Later" (unless the update is
// required) and "Update". Closing it stops a running download.
#include <QWidget>
#include <optional>

#include "core/json/json.h"
#include "core/net/api_client.h"

class QBoxLayout;

namespace core {

class KitButton;
class Text;

// "Downloading… 42%": the fraction as a whole percentage, halves away from zero.
QString downloadingText(double fraction);

class UpdateDialog : public QWidget {
    Q_OBJECT
public:
    explicit UpdateDialog(Json manifest, QWidget* parent = nullptr);
    ~UpdateDialog() override;

    const Json& manifest() const { return manifest_; }
    std::optional<double> progress() const { return progress_; }
    // The downloaded archive once it passed its digest check; empty before.
    QString archivePath() const { return archive_; }
    QString error() const { return error_; }

    // Downloads (unless an archive was verified already), verifies and installs.
    void runUpdate();

private:
    void later();
    void cancelDownload();
    void downloaded(const ApiResult& r, const QString& path);
    void install();
    void fail(const QString& text);
    bool shown() const;
    void refresh();

    Json manifest_;
    bool required_;
    std::optional<double> progress_;
    QString archive_;
    QString error_;
    ApiCall download_;
    bool cancelled_ = false;

    Text* title_;
    QWidget* bar_;
    Text* progressText_;
    Text* errorText_;
    QBoxLayout* buttons_;
    KitButton* update_ = nullptr;
    bool updateEnabled_ = false;
};

}  // namespace core

/*
 * Implements the dialog that offers an update. The constructor lays out the title, optional notes,
 * a notice for required updates, a hidden progress line, the error text and the buttons; refresh
 * maps the state fields progress_ and error_ onto those widgets. runUpdate either installs an
 * archive that was already verified, or deletes any stale file and starts the download. The
 * download's progress callback feeds progress_, and its completion goes to downloaded and then
 * install. Every failure passes through fail, which clears the progress and shows the message, and
 * shown() (cancelled_ plus mounting) decides whether late callbacks still act.
 */
#include "core/update/update_dialog.h"

#include <QFile>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/nav/route.h"
#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/shell/theme.h"
#include "core/ui/kit_button.h"
#include "core/ui/text.h"
#include "core/update/update_check.h"

namespace core {

namespace {

constexpr int kWidth = 400;

// A thin determinate progress line.
class ProgressLine : public QWidget {
public:
    explicit ProgressLine(QWidget* parent) : QWidget(parent) { setFixedHeight(4); }
    // Clamped to 0..1, so a received count above the total cannot overdraw the bar.
    void setFraction(double f) {
        fraction_ = std::clamp(f, 0.0, 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor track = theme::kPrimary;
        track.setAlphaF(0.2);
        p.fillRect(rect(), track);
        // The filled part is proportional: a fraction of 0.25 on a 400-pixel line covers 100
        // pixels over the translucent track.
        p.fillRect(QRectF(0, 0, width() * fraction_, height()), theme::kPrimary);
    }

private:
    double fraction_ = 0;
};

// Filled buttons are primary-coloured with white text; outlined ones are transparent with primary
// text. The label is also used as the object name.
KitButton* dialogButton(const QString& text, Action onTap, bool filled) {
    KitButton::Look l;
    l.font = theme::font(14, QFont::Medium);
    l.fg = filled ? theme::kWhite : theme::kPrimary;
    l.bg = filled ? theme::kPrimary : QColor(Qt::transparent);
    l.radius = 6;
    l.padding = {16, 0, 16, 0};
    l.minHeight = 36;
    l.inertBg = theme::kLine;
    l.inertFg = theme::kMuted;
    l.hover = filled ? QColor(255, 255, 255, 24) : QColor(37, 99, 235, 20);
    auto b = new KitButton(text, l, std::move(onTap));
    b->setObjectName(text);
    return b;
}

}  // namespace

QString downloadingText(double fraction) {
    // Example: 0.125 gives 12.5, which std::round takes to 13, so the text reads Downloading… 13%.
    return QStringLiteral("Downloading… %1%").arg(qint64(std::round(fraction * 100)));
}

UpdateDialog::UpdateDialog(Json manifest, QWidget* parent)
    : QWidget(parent), manifest_(std::move(manifest)), required_(flag(manifest_, "required")) {
    setObjectName(QStringLiteral("UpdateDialog"));
    setFixedWidth(kWidth);
    auto col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 16);
    col->setSpacing(12);

    // A manifest without versionName gives the title "Update to the new version".
    title_ = new Text(QStringLiteral("Update to ") + text(manifest_, "versionName", QStringLiteral("the new version")),
                      theme::font(20, QFont::Medium), theme::kText, this);
    title_->setWrap(true);
    col->addWidget(title_);

    if (const QString notes = text(manifest_, "notes"); !notes.isEmpty()) {
        auto t = new Text(notes, theme::font(14), theme::kText2, this);
        t->setWrap(true);
        col->addWidget(t);
    }
    if (required_) {
        auto t = new Text(QStringLiteral("This update is needed to keep using the app."),
                          theme::font(14, QFont::Medium), theme::kText, this);
        t->setWrap(true);
        col->addWidget(t);
    }

    bar_ = new ProgressLine(this);
    col->addWidget(bar_);
    progressText_ = new Text(QString(), theme::font(13), theme::kSecondary, this);
    col->addWidget(progressText_);
    errorText_ = new Text(QString(), theme::font(13), theme::kError, this);
    errorText_->setWrap(true);
    col->addWidget(errorText_);

    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(8);
    buttons_->addStretch(1);
    // A required update gets no Later button, in line with the non-dismissible route set up by the
    // check.
    if (!required_) buttons_->addWidget(dialogButton(QStringLiteral("Later"), [this] { later(); }, false));
    col->addSpacing(4);
    col->addLayout(buttons_);
    // update_ starts null, so this first refresh always creates the Update button.
    refresh();
}

// Destruction also aborts a running download, so nothing carries on after the dialog is gone.
UpdateDialog::~UpdateDialog() { cancelDownload(); }

void UpdateDialog::later() {
    // Leaving the offer also leaves its download: nothing installs behind the user's back.
    cancelDownload();
    if (Route* r = Route::of(this)) r->close();
}

void UpdateDialog::cancelDownload() {
    // cancelled_ is never reset, so shown() stays false from here on and later callbacks drop
    // their work.
    cancelled_ = true;
    if (download_.isValid() && !download_.isFinished()) download_.abort();
}

bool UpdateDialog::shown() const { return !cancelled_ && isMounted(this); }

void UpdateDialog::runUpdate() {
    // Taps are ignored while a download is running (progress_ is engaged) or once the dialog is
    // hidden or cancelled.
    if (progress_ || !shown()) return;
    error_.clear();
    refresh();
    // A verified archive from an earlier attempt whose install failed is reused without
    // downloading again.
    if (!archive_.isEmpty()) {
        install();
        return;
    }
    if (!QDir().mkpath(updateFolder())) {
        fail(QStringLiteral("The download folder can't be created: %1.").arg(QDir::toNativeSeparators(updateFolder())));
        return;
    }
    const QString path = updateArchivePath();
    // A file left from an earlier run must not pass for this download.
    if (QFile::exists(path) && !QFile::remove(path)) {
        fail(QStringLiteral("The update can't be saved: %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Setting progress_ to 0 before the request both shows the bar and makes Update inert. The
    // progress callback only acts while progress_ stays engaged.
    progress_ = 0.0;
    refresh();
    RequestOptions opt;
    opt.receiveTimeoutMs = kUpdateReceiveTimeoutMs;
    download_ = apiClient().download(text(manifest_, "zip"), path, opt);
    download_.onProgress(this, [this](qint64 received, qint64 total) {
        // A total of 0 or less means the size is unknown, and the bar stays where it was. Example:
        // 3 MB received of 12 MB gives 0.25.
        if (total <= 0 || !progress_ || !shown()) return;
        progress_ = double(received) / double(total);
        refresh();
    });
    download_.then(this, [this, path](const ApiResult& r) { downloaded(r, path); });
}

void UpdateDialog::downloaded(const ApiResult& r, const QString& path) {
    // The finished call is dropped, so a later cancelDownload finds no running download.
    download_ = ApiCall();
    if (!shown()) {
        // Closed while downloading: the download was stopped; drop whatever arrived.
        QFile::remove(path);
        return;
    }
    if (!r.ok) {
        fail(errorText(r));
        return;
    }
    // The digest is checked before the path is kept, so archive_ only ever holds a verified file.
    if (!archiveMatches(path, text(manifest_, "sha256"))) {
        QFile::remove(path);
        fail(QString::fromLatin1(kDamagedUpdate));
        return;
    }
    archive_ = path;
    install();
}

void UpdateDialog::install() {
    const std::optional<InstallFailure> failed = installWindows(archive_, text(manifest_, "sha256"));
    // No failure means the application is exiting.
    if (!failed) return;
    // Only a digest failure forgets the archive; after any other failure a retry reuses the same
    // file.
    if (failed->archiveRejected) archive_.clear();
    fail(failed->text);
}

void UpdateDialog::fail(const QString& text) {
    // A dialog that is closed or cancelled shows nothing.
    if (!shown()) return;
    // Clearing the progress makes Update live again for a retry.
    progress_.reset();
    error_ = QStringLiteral("Update failed: ") + text;
    refresh();
}

void UpdateDialog::refresh() {
    bar_->setVisible(progress_.has_value());
    progressText_->setVisible(progress_.has_value());
    if (progress_) {
        static_cast<ProgressLine*>(bar_)->setFraction(*progress_);
        progressText_->setText(downloadingText(*progress_));
    }
    errorText_->setVisible(!error_.isEmpty());
    errorText_->setText(error_);

    // "Update" is live only while no download shows progress; the kit's buttons
    // are inert or live for life, so the other kind takes its place.
    const bool enabled = !progress_.has_value();
    // The button is rebuilt only when it switches between live and inert, so repeated progress
    // refreshes leave it alone.
    if (update_ && enabled == updateEnabled_) return;
    if (update_) {
        buttons_->removeWidget(update_);
        update_->hide();
        // deleteLater rather than delete: runUpdate, started from the old button's own tap,
        // reaches this point when progress_ becomes 0, so that button must outlive the call.
        update_->deleteLater();
    }
    update_ = dialogButton(QStringLiteral("Update"), enabled ? Action([this] { runUpdate(); }) : Action(), true);
    buttons_->addWidget(update_);
    update_->show();
    updateEnabled_ = enabled;
}

}  // namespace core

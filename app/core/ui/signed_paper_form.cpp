/*
 * Collects either one PDF or up to kMaxPhotos pictures, shows what was chosen, and posts them as
 * one multipart form. The PDF dialog, the photo library and the camera all feed files_. Each
 * change stores a message and then calls redraw, which rebuilds the button row from files_ and
 * busy_ and refreshes the message line. busy_ is set while an upload runs and is cleared only on
 * failure. Picker callbacks hold a QPointer, so a form deleted while a dialog is open is left
 * untouched.
 */
#include "core/ui/signed_paper_form.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/platform/platform.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/flow_layout.h"
#include "core/ui/text.h"

namespace core {

namespace {

// `limit` is kMaxPhotos for the library and 1 for the camera; both requests carry the same 2000 by
// 2000 bound and JPEG quality 85.
platform::ImageRequest pictureRequest(int limit) {
    platform::ImageRequest r;
    r.limit = limit;
    r.jpegQuality = 85;
    r.maxWidth = 2000;
    r.maxHeight = 2000;
    return r;
}

// A local file's own name, whatever the system's separator: no folder part
// of this computer ever reaches the server.
QString leaf(const QString& path) {
    // Backslashes become slashes first so QFileInfo splits Windows paths on any system:
    // "C:\scan\p1.jpg" gives "p1.jpg".
    QString p = path;
    p.replace(u'\\', u'/');
    return QFileInfo(p).fileName();
}

}  // namespace

// row_ and messageText_ must exist before the final redraw() call, which fills the row and sets
// the message line.
SignedPaperForm::SignedPaperForm(QString title, QString buttonLabel, QString note, QString uploadUrl,
                                 std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), buttonLabel_(std::move(buttonLabel)), note_(std::move(note)),
      url_(std::move(uploadUrl)), onDone_(std::move(onDone)) {
    setObjectName(QStringLiteral("SignedPaperForm"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#SignedPaperForm { background: #FFFBEB; }"));
    auto col = new QVBoxLayout(this);
    col->setContentsMargins(20, 10, 20, 10);
    col->setSpacing(0);
    auto t = new Text(title_);
    t->setFont(theme::font(14, QFont::Medium));
    t->setColor(QColor(0x78, 0x35, 0x0F));
    t->setWrap(true);
    col->addWidget(t);
    col->addSpacing(6);
    row_ = new QWidget;
    col->addWidget(row_);
    col->addSpacing(4);
    auto n = new Text(note_);
    n->setFontSpec(12);
    n->setColor(QColor(0x92, 0x40, 0x0E));
    n->setWrap(true);
    col->addWidget(n);
    messageText_ = new Text;
    messageText_->setFontSpec(12);
    messageText_->setWrap(true);
    messageText_->hide();
    col->addWidget(messageText_);
    redraw();
}

// A single PDF shows its own name; anything else is counted, so 1 entry gives "1 page" and 3 give
// "3 pages". redraw calls this only when files_ is not empty.
QString SignedPaperForm::summary(const QList<Entry>& files) {
    if (files.size() == 1 && files[0].mime == u"application/pdf") return files[0].name;
    return QString::number(files.size()) + QStringLiteral(" page") + (files.size() == 1 ? "" : "s");
}

// Only a ".png" ending, in any case, gives image/png; every other name, including one with no
// extension, is sent as image/jpeg.
QString SignedPaperForm::imageMime(const QString& name) {
    return name.toLower().endsWith(QStringLiteral(".png")) ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}

void SignedPaperForm::redraw() {
    // The old layout must go before a new FlowLayout can be set on row_. The old children are
    // removed with deleteLater because the Clear button being clicked may be what called redraw.
    delete row_->layout();
    for (QWidget* w : row_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->deleteLater();
    auto flow = new FlowLayout(row_, 8, 8);
    flow->setCentreLines(true);
    // While busy_, the picker buttons get an empty action instead of their handler.
    const auto inert = [this](std::function<void()> fn) { return busy_ ? std::function<void()>() : fn; };
    flow->addWidget(smallButton(QStringLiteral("Camera"), inert([this] { takePhoto(); })));
    flow->addWidget(smallButton(QStringLiteral("Photos"), inert([this] { choosePhotos(); })));
    flow->addWidget(smallButton(QStringLiteral("PDF"), inert([this] { choosePdf(); })));
    if (!files_.isEmpty()) {
        auto s = new Text(summary(files_));
        s->setObjectName(QStringLiteral("summary"));
        s->setFontSpec(12);
        s->setColor(theme::kText2);
        flow->addWidget(s);
        // Clear is offered only when no upload is running.
        if (!busy_) {
            auto clearLink = new QPushButton(QStringLiteral("Clear"));
            clearLink->setFlat(true);
            clearLink->setAutoDefault(false);
            clearLink->setCursor(Qt::PointingHandCursor);
            clearLink->setFont(theme::font(12));
            clearLink->setStyleSheet(QStringLiteral("QPushButton { color: #6B7280; border: none; padding: 2px; }"));
            connect(clearLink, &QPushButton::clicked, this, [this] { clear(); });
            flow->addWidget(clearLink);
        }
    }
    auto up = new QPushButton(buttonText(buttonLabel_));
    up->setObjectName(QStringLiteral("upload"));
    up->setAutoDefault(false);
    up->setMinimumHeight(32);
    up->setFont(theme::font(13, QFont::Medium));
    up->setCursor(Qt::PointingHandCursor);
    up->setStyleSheet(QStringLiteral("QPushButton { background: #16A34A; color: white; border: none; border-radius: 4px;"
                                     " padding: 0 14px; } QPushButton:disabled { background: #86EFAC; }"));
    // The button stays enabled with no files chosen, so upload() can say what is missing.
    up->setEnabled(!busy_);
    connect(up, &QPushButton::clicked, this, [this] { upload(); });
    flow->addWidget(up);

    // The line is hidden when the message is empty; it is red for an error and grey otherwise.
    messageText_->setVisible(!message_.isEmpty());
    messageText_->setText(message_);
    messageText_->setColor(error_ ? QColor(0xDC, 0x26, 0x26) : QColor(0x4B, 0x55, 0x63));
}

// Only stores the text; the caller must redraw to show it.
void SignedPaperForm::setMessage(const QString& text, bool error) {
    message_ = text;
    error_ = error;
}

void SignedPaperForm::choosePdf() {
    if (busy_) return;
    QPointer<SignedPaperForm> self(this);
    // A cancelled dialog gives no path and changes nothing; `self` is null if the form was deleted
    // meanwhile.
    platform::fileDialogs().openFile({{QStringLiteral("PDF"), {QStringLiteral("pdf")}}},
                                     [self](std::optional<QString> path) {
        if (!self || !path) return;
        QFile f(*path);
        if (!f.open(QIODevice::ReadOnly)) {
            self->setMessage(QStringLiteral("Cannot read %1.").arg(leaf(*path)), true);
            self->redraw();
            return;
        }
        // A PDF replaces everything chosen before, photos included, so the form never holds a PDF
        // and pictures together.
        self->files_ = {Entry{f.readAll(), QStringLiteral("application/pdf"), leaf(*path)}};
        self->setMessage({}, false);
        self->redraw();
    });
}

void SignedPaperForm::addPictures(const QList<std::pair<QString, QByteArray>>& pictures) {
    // Adding pictures drops any PDF first. Pictures are then appended until kMaxPhotos in total:
    // with 18 already held and 5 picked, only the first 2 are kept.
    files_.erase(std::remove_if(files_.begin(), files_.end(),
                                [](const Entry& e) { return e.mime == u"application/pdf"; }),
                 files_.end());
    for (const auto& [path, bytes] : pictures) {
        if (files_.size() >= kMaxPhotos) break;
        const QString name = leaf(path);
        files_.append(Entry{bytes, imageMime(name), name});
    }
    // A successful pick clears any earlier error.
    setMessage({}, false);
    redraw();
}

void SignedPaperForm::choosePhotos() {
    if (busy_) return;
    platform::imagePicker().pickFromFiles(pictureRequest(kMaxPhotos), picked());
}

void SignedPaperForm::takePhoto() {
    if (busy_) return;
    platform::imagePicker().pickFromCamera(pictureRequest(1), picked());
}

// One handler serves both pickers. A non-empty failure is shown as an error and leaves files_ as
// it was; otherwise each image's path and bytes go to addPictures.
platform::ImagesFn SignedPaperForm::picked() {
    QPointer<SignedPaperForm> self(this);
    return [self](QList<platform::PickedImage> images, QString failure) {
        if (!self) return;
        if (!failure.isEmpty()) {
            self->setMessage(QStringLiteral("Could not get the photo: ") + failure, true);
            self->redraw();
            return;
        }
        QList<std::pair<QString, QByteArray>> pictures;
        for (const auto& img : images) pictures.append({img.path, img.bytes});
        self->addPictures(pictures);
    };
}

// Leaves the current message as it is.
void SignedPaperForm::clear() {
    if (busy_) return;
    files_.clear();
    redraw();
}

void SignedPaperForm::upload() {
    if (busy_) return;
    if (files_.isEmpty()) {
        setMessage(QStringLiteral("Choose the signed paper first."), true);
        redraw();
        return;
    }
    // busy_ is set and drawn before the request starts, so the buttons go inert at once.
    busy_ = true;
    setMessage(QStringLiteral("Uploading…"), false);
    redraw();
    Multipart form;
    // Every entry goes under the same part name "files", with its leaf name and content type.
    for (const Entry& e : files_) form.files.push_back({QStringLiteral("files"), e.name, e.mime, e.bytes});
    apiClient().postMultipart(url_, form).then(this, [this](const ApiResult& r) {
        // On success busy_ stays true, so the form stays inert and control passes to onDone_. On
        // failure the files are kept, so the user can try again.
        if (r.ok) {
            if (onDone_) onDone_();
            return;
        }
        busy_ = false;
        setMessage(errorText(r), true);
        redraw();
    });
}

}  // namespace core

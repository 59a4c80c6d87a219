/*
 * Implements the new-instant form. DO codes from scans or typing go into a deduplicated list drawn
 * as chips, next to a driver's phone and photos from the gallery picker or the stamp camera page.
 * Photos are kept within limit_, dropping the oldest. save checks all three inputs and posts them
 * as one multipart to /api/outbound/instant. It then closes the route with the created numbers;
 * while saving_ is set, the camera, gallery and save actions return early and their buttons are
 * disabled. After each change to dos_ or photos_, redrawDos or redrawPhotos rebuilds the chips or
 * thumbnails from scratch.
 */
#include "pages/outbound/instant_form.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/nav/route.h"
#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/platform/platform.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/flow_layout.h"
#include "core/ui/text.h"
#include "pages/outbound/stamp_camera.h"

namespace outbound {

using core::Json;

// The expression is built once. Upper-casing first makes codes that differ only in case equal for
// the duplicate checks: "do1, do2;;\ndo3" gives DO1, DO2, DO3.
QStringList splitDos(const QString& text) {
    static const QRegularExpression sep(QStringLiteral("[\\s,;]+"));
    return text.toUpper().split(sep, Qt::SkipEmptyParts);
}

// A reply with a single `number` still gives a one-element array, so the caller can always treat
// the result as a list.
Json instantNumbers(const Json& reply) {
    const Json numbers = core::at(reply, "numbers");
    if (numbers.is_array()) return numbers;
    return Json::array({core::at(reply, "number")});
}

namespace {

// Enter in the DO field is the scanner's end of a code, never a form submit.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
    // Returning true swallows the key so the line edit never acts on Enter itself; every other
    // event passes through untouched.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        fn_();
        return true;
    }

private:
    std::function<void()> fn_;
};

// Plain text format makes any markup characters in the text show literally.
QLabel* label(const QString& text, int size = 13, const QColor& color = core::theme::kText2) {
    auto l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(core::theme::font(size));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// Scales so the shorter side fills the square, then crops the centre: 200×100 at side 96 becomes
// 192×96, cropped from x 48. Bytes that don't decode give a null image, which redrawPhotos draws
// as a grey box.
QImage coverSquare(const QByteArray& bytes, int side) {
    QImage img = QImage::fromData(bytes);
    if (img.isNull()) return {};
    img = img.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return img.copy((img.width() - side) / 2, (img.height() - side) / 2, side, side);
}

}  // namespace

// A limit of zero or less acts as 1. A code passed in is split and deduplicated the same way as
// typed text.
NewInstant::NewInstant(int limit, const QString& doCode, QWidget* parent)
    : QWidget(parent), limit_(std::max(1, limit)) {
    for (const QString& code : splitDos(doCode))
        if (!dos_.contains(code)) dos_ << code;

    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto content = new QWidget;
    scroll->setWidget(content);
    auto box = new QVBoxLayout(content);
    box->setContentsMargins(24, 16, 24, 24);
    box->setSpacing(10);

    auto titleRow = new QHBoxLayout;
    auto back = new QPushButton(QStringLiteral("Back"));
    // Closing with no value is read by the opener as a cancel.
    connect(back, &QPushButton::clicked, this, [this] {
        if (auto r = core::Route::of(this)) r->close();
    });
    auto title = label(QStringLiteral("New Instant"), 20, core::theme::kText);
    titleRow->addWidget(back);
    titleRow->addWidget(title, 1);
    box->addLayout(titleRow);

    box->addWidget(label(QStringLiteral("DO")));
    doField_ = new QLineEdit;
    doField_->setPlaceholderText(QStringLiteral("Scan or type a DO"));
    doField_->setAccessibleName(QStringLiteral("DO"));
    // textEdited fires only for user edits, so the setText below doesn't trigger it again. The
    // cursor is restored because setText moves it to the end.
    connect(doField_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Letters are capitalised as typed.
        if (t != t.toUpper()) {
            const int pos = doField_->cursorPosition();
            doField_->setText(t.toUpper());
            doField_->setCursorPosition(pos);
        }
    });
    // Enter in the DO field runs doEnter instead of reaching the line edit.
    doField_->installEventFilter(new EnterFilter(doField_, [this] { doEnter(); }));
    box->addWidget(doField_);
    box->addWidget(label(QStringLiteral("One or more; scan each, Enter adds it"), 12, core::theme::kSecondary));

    chips_ = new QWidget;
    new core::FlowLayout(chips_, 6, 6);
    box->addWidget(chips_);

    box->addWidget(label(QStringLiteral("Driver's phone")));
    phoneField_ = new QLineEdit;
    phoneField_->setPlaceholderText(QStringLiteral("08…"));
    phoneField_->setAccessibleName(QStringLiteral("Driver's phone"));
    phoneField_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // A do-nothing filter still swallows Enter, so it has no effect in the phone field.
    phoneField_->installEventFilter(new EnterFilter(phoneField_, [] {}));
    box->addWidget(phoneField_);

    photoHeading_ = label(QString(), 14, core::theme::kText);
    box->addWidget(photoHeading_);
    thumbs_ = new QWidget;
    new core::FlowLayout(thumbs_, 8, 8);
    box->addWidget(thumbs_);

    auto buttons = new QHBoxLayout;
    cameraButton_ = core::blueButton(QStringLiteral("Camera"), QStringLiteral("camera"), [this] { camera(); }, true);
    galleryButton_ = core::blueButton(QStringLiteral("Gallery"), QStringLiteral("photo"), [this] { gallery(); }, true);
    buttons->addWidget(cameraButton_);
    buttons->addWidget(galleryButton_);
    buttons->addStretch(1);
    box->addLayout(buttons);

    errorText_ = new core::Text;
    errorText_->setColor(core::theme::kError);
    errorText_->setWordWrap(true);
    errorText_->hide();
    box->addWidget(errorText_);

    saveButton_ = core::blueButton(QStringLiteral("Save"), QStringLiteral("device-floppy"), [this] { save(); });
    box->addWidget(saveButton_, 0, Qt::AlignLeft);
    box->addStretch(1);

    redrawDos();
    redrawPhotos();
}

// Focus is set only on the first show. It goes to the DO field when the form opened without a
// code, otherwise to the phone.
void NewInstant::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (focused_) return;
    focused_ = true;
    (dos_.isEmpty() ? doField_ : phoneField_)->setFocus();
}

// With limit 5: 3 photos leave 2, 5 photos leave 1. A full form can still take one pick, and
// keepNewest then drops the oldest photo.
int NewInstant::room() const { return std::max(1, limit_ - int(photos_.size())); }

// Removes from the front, so the most recently added photos survive: 5 kept plus 1 new drops the
// first.
void NewInstant::keepNewest() {
    while (photos_.size() > limit_) photos_.removeFirst();
}

// A photo with no mime type, as from the gallery, is sent as image/jpeg.
core::Multipart NewInstant::form() const {
    core::Multipart m;
    for (const QString& code : dos_) m.fields.emplace_back(QStringLiteral("doCodes"), code);
    m.fields.emplace_back(QStringLiteral("phone"), phoneField_->text().trimmed());
    for (const PhotoRecord& p : photos_)
        m.files.push_back({QStringLiteral("photos"), p.name,
                           p.mime.isEmpty() ? QStringLiteral("image/jpeg") : p.mime, p.bytes});
    return m;
}

// Enter on an empty field moves to the phone, so a second Enter after a scan moves on.
void NewInstant::doEnter() {
    if (doField_->text().trimmed().isEmpty()) {
        phoneField_->setFocus();
        return;
    }
    addDos();
}

// The field is cleared even when every code was a duplicate; the chips are redrawn only when
// something was added.
void NewInstant::addDos() {
    bool changed = false;
    for (const QString& code : splitDos(doField_->text()))
        if (!dos_.contains(code)) dos_ << code, changed = true;
    doField_->clear();
    if (changed) redrawDos();
}

void NewInstant::removeDo(const QString& code) {
    dos_.removeAll(code);
    redrawDos();
}

// The bounds check guards indices captured by thumbnail buttons; each removal redraws them with
// fresh indices.
void NewInstant::removePhoto(int index) {
    if (index < 0 || index >= photos_.size()) return;
    photos_.removeAt(index);
    redrawPhotos();
}

void NewInstant::setError(const QString& text) {
    error_ = text;
    errorText_->setText(text);
    errorText_->setVisible(!text.isEmpty());
}

// The picker asks for at most the current room, scaled within 1600 px at JPEG quality 85. room is
// captured now, and the QPointer makes a reply that arrives after the form is gone do nothing.
void NewInstant::gallery() {
    if (saving_) return;
    const int room = this->room();
    core::platform::ImageRequest req;
    req.limit = room == 1 ? 1 : room;
    req.jpegQuality = 85;
    req.maxWidth = 1600;
    req.maxHeight = 1600;
    core::platform::imagePicker().pickFromFiles(
        req, [self = QPointer<NewInstant>(this), room](QList<core::platform::PickedImage> images, QString failure) {
            if (!self) return;
            if (!failure.isEmpty()) {
                self->setError(QStringLiteral("Could not get the photo: ") + failure);
                return;
            }
            // An empty list, as from a cancelled pick, leaves the photos unchanged.
            if (images.isEmpty()) return;
            for (int i = 0; i < images.size() && i < room; ++i) {
                // The local path is cut to its leaf name whatever separator it uses.
                QString path = images[i].path;
                // Turning backslashes into slashes lets QFileInfo find the leaf on any platform:
                // "C:\pics\a.jpg" gives "a.jpg".
                path.replace(u'\\', u'/');
                self->photos_ << PhotoRecord{images[i].bytes, QString(), QFileInfo(path).fileName()};
            }
            self->keepNewest();
            self->redrawPhotos();
        });
}

void NewInstant::camera() {
    if (saving_) return;
    // A code still in the field is added first, so it counts toward the check below and reaches
    // the camera page.
    addDos();
    const QString phone = phoneField_->text().trimmed();
    if (dos_.isEmpty() || phone.isEmpty()) {
        setError(QStringLiteral("Scan the DO and type the phone first: they go on the photos."));
        return;
    }
    auto nav = core::navigatorOf(this);
    if (!nav) return;
    auto page = new InstantCamera(dos_, phone, room());
    // An empty result, from leaving the camera without photos, changes nothing.
    nav->pushPage(page)->then(this, [this](const core::RouteResult& result) {
        if (!result) return;
        setError({});
        takeCameraPhotos(InstantCamera::fromResult(*result));
    });
}

// Names come from cameraShots_, which only grows: instant_1.jpg, instant_2.jpg, and so on, still
// unique after removals.
void NewInstant::takeCameraPhotos(const QList<QByteArray>& jpegs) {
    const int room = this->room();
    for (int i = 0; i < jpegs.size() && i < room; ++i)
        photos_ << PhotoRecord{jpegs[i], QStringLiteral("image/jpeg"),
                               QStringLiteral("instant_%1.jpg").arg(++cameraShots_)};
    keepNewest();
    redrawPhotos();
}

// The checks run in order DO, phone, photos, and only the first failure is shown. saving_ is set
// before the post so further save, camera and gallery calls are ignored until the reply.
void NewInstant::save() {
    if (saving_) return;
    addDos();
    const QString phone = phoneField_->text().trimmed();
    if (dos_.isEmpty()) return setError(QStringLiteral("Scan or type the DO."));
    if (phone.isEmpty()) return setError(QStringLiteral("Type the driver's phone number."));
    if (photos_.isEmpty()) return setError(QStringLiteral("Add at least one photo."));
    saving_ = true;
    setError({});
    syncButtons();
    core::apiClient().postMultipart(QStringLiteral("/api/outbound/instant"), form()).then(this, [this](const core::ApiResult& r) {
        // Success needs both ok and an object reply. Any other outcome re-enables the form, and an
        // ok reply that isn't an object gets its own message.
        if (r.ok && r.data.is_object()) {
            if (auto route = core::Route::of(this)) route->close(instantNumbers(r.data));
            return;
        }
        saving_ = false;
        syncButtons();
        setError(r.ok ? QStringLiteral("The server's reply could not be read.") : core::errorText(r));
    });
}

void NewInstant::syncButtons() {
    // The label change can alter the button's size hint, hence the geometry update.
    for (auto b : {cameraButton_, galleryButton_, saveButton_}) b->setEnabled(!saving_);
    saveButton_->setText(saving_ ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    saveButton_->updateGeometry();
}

// Each layout item and its widget are deleted, which also disconnects the old remove buttons.
void NewInstant::redrawDos() {
    auto layout = chips_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& code : dos_) {
        auto chip = new QWidget;
        chip->setObjectName(QStringLiteral("doChip"));
        chip->setStyleSheet(QStringLiteral("#doChip { background: #F3F4F6; border-radius: 14px; }"));
        auto row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 2, 4, 2);
        auto text = new core::Text(code, core::theme::mono(13), core::theme::kText);
        auto del = new QToolButton;
        del->setText(QStringLiteral("×"));
        del->setAutoRaise(true);
        del->setToolTip(QStringLiteral("Remove ") + code);
        del->setAccessibleName(QStringLiteral("Remove ") + code);
        // code is captured by value, so each chip removes its own code even after the list
        // changes.
        connect(del, &QToolButton::clicked, this, [this, code] { removeDo(code); });
        row->addWidget(text);
        row->addWidget(del);
        layout->addWidget(chip);
    }
    // The chip area is hidden when no codes are left.
    chips_->setVisible(!dos_.isEmpty());
}

void NewInstant::redrawPhotos() {
    // A limit of 1 shows just "Photo"; otherwise the count, e.g. "Photos (2 / 5)".
    photoHeading_->setText(limit_ == 1 ? QStringLiteral("Photo")
                                       : QStringLiteral("Photos (%1 / %2)").arg(photos_.size()).arg(limit_));
    auto layout = thumbs_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < photos_.size(); ++i) {
        auto thumb = new QLabel;
        thumb->setFixedSize(96, 96);
        const QImage img = coverSquare(photos_[i].bytes, 96);
        if (!img.isNull()) thumb->setPixmap(QPixmap::fromImage(img));
        else thumb->setStyleSheet(QStringLiteral("background: #E5E7EB;"));
        auto close = new QToolButton(thumb);
        close->setText(QStringLiteral("×"));
        close->setToolTip(QStringLiteral("Remove photo"));
        close->setAccessibleName(QStringLiteral("Remove photo"));
        close->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,150); color: white; border-radius: 11px; }"));
        close->setFixedSize(22, 22);
        // Placed at 72, 2 in a 96-wide thumbnail: a 2 px gap from the top and right edges for the
        // 22 px button.
        close->move(96 - 24, 2);
        // i is the index at draw time; the next redraw replaces these buttons.
        connect(close, &QToolButton::clicked, this, [this, i] { removePhoto(i); });
        layout->addWidget(thumb);
    }
}

}  // namespace outbound

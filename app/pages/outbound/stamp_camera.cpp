/*
 * A full-screen black camera page for instant pickups. On construction it asks the platform image
 * picker for a camera shot; its callback ignores the first argument and shows the failure text, or
 * a no-camera message when that text is empty. Stills arrive through shoot, which stamps each one
 * with watermark and stampLines, collects it, and closes the route with all photos once count_ is
 * reached; done closes earlier with those taken so far. The route result is a JSON array of binary
 * values, written by toResult and read back by fromResult.
 */
#include "pages/outbound/stamp_camera.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/nav/route.h"
#include "core/platform/platform.h"
#include "core/ui/text.h"
#include "pages/outbound/watermark.h"

namespace outbound {

InstantCamera::InstantCamera(QStringList dos, QString phone, int count, QWidget* parent)
    : QWidget(parent), dos_(std::move(dos)), phone_(std::move(phone)), count_(std::max(1, count)) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    auto box = new QVBoxLayout(this);
    auto bar = new QHBoxLayout;
    auto back = new QPushButton(QStringLiteral("Back"), this);
    back->setAccessibleName(QStringLiteral("Back"));
    // Back closes the route without passing the photos.
    connect(back, &QPushButton::clicked, this, [this] {
        if (auto r = core::Route::of(this)) r->close();
    });
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
    auto doneButton = new QPushButton(QStringLiteral("Done"), this);
    doneButton->setStyleSheet(QStringLiteral("color: white;"));
    connect(doneButton, &QPushButton::clicked, this, &InstantCamera::done);
    doneButton_ = doneButton;
    bar->addWidget(back);
    bar->addWidget(title_, 1);
    bar->addWidget(doneButton);
    box->addLayout(bar);
    body_ = new core::Text(QString(), this);
    body_->setColor(Qt::white);
    body_->setAlignment(Qt::AlignCenter);
    box->addWidget(body_, 1);

    // The live stamp's time line advances once a second.
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    // While hidden, the tick skips the rebuild; rebuild only refreshes the title, the Done button
    // and the body text.
    connect(clock_, &QTimer::timeout, this, [this] {
        if (isVisible()) rebuild();
    });
    clock_->start();
    open();
    rebuild();
}

void InstantCamera::open() {
    // No camera is registered on this build: listing the cameras fails with
    // the facility's own text, which is not a camera error.
    core::platform::imagePicker().pickFromCamera(
        core::platform::ImageRequest{1, 85, 1600, 1600}, [self = QPointer<InstantCamera>(this)](auto, QString failure) {
            // The QPointer drops the answer if the page was destroyed before the picker replied.
            if (!self) return;
            self->setError(failure.isEmpty() ? QStringLiteral("No camera on this device.") : failure);
        });
}

void InstantCamera::setError(const QString& text) {
    error_ = text;
    rebuild();
}

void InstantCamera::rebuild() {
    title_->setText(QStringLiteral("Photos %1 / %2").arg(photos_.size()).arg(count_));
    // An error takes the shutter away; the photos taken so far stay and "Done" still returns them.
    doneButton_->setVisible(!photos_.isEmpty());
    // An error is shown in opaque white; the waiting message is dimmed.
    if (!error_.isEmpty()) {
        body_->setText(error_);
        body_->setColor(Qt::white);
    } else {
        body_->setText(QStringLiteral("Starting camera…"));
        body_->setColor(QColor(255, 255, 255, 150));
    }
}

void InstantCamera::shoot(const QByteArray& still, const QDateTime& at) {
    if (busy_) return;  // one photo in flight
    busy_ = true;
    const Watermarked stamped = watermark(still, stampLines(dos_, phone_, at));
    // A failed stamp records the error and keeps the photos so far.
    if (stamped.jpeg.isEmpty()) {
        error_ = QStringLiteral("Taking the photo failed: ") + stamped.error;
    } else {
        photos_ << stamped.jpeg;
        // busy_ is cleared here because this branch returns before the later reset.
        if (photos_.size() >= count_) {
            busy_ = false;
            if (auto r = core::Route::of(this)) r->close(toResult(photos_));
            return;
        }
    }
    busy_ = false;
    rebuild();
}

void InstantCamera::done() {
    // With no photos this does nothing, matching the hidden Done button.
    if (photos_.isEmpty()) return;
    if (auto r = core::Route::of(this)) r->close(toResult(photos_));
}

core::Json InstantCamera::toResult(const QList<QByteArray>& photos) {
    core::Json list = core::Json::array();
    for (const QByteArray& p : photos)
        list.push_back(core::Json::binary(std::vector<std::uint8_t>(p.begin(), p.end())));
    return list;
}

QList<QByteArray> InstantCamera::fromResult(const core::Json& result) {
    QList<QByteArray> out;
    // Anything but an array gives an empty list, and items that are not binary are skipped.
    if (!result.is_array()) return out;
    for (const auto& item : result)
        if (item.is_binary()) {
            const auto& b = item.get_binary();
            out << QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
        }
    return out;
}

}  // namespace outbound

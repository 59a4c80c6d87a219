#pragma once
// Small cells shared by the outbound tables and cards: a step's tick or
// cross, a step's time, and a courier group's logo.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/json/json.h"

namespace outbound {

// A blue check (14 px) when `done` is exactly true, else a red cross.
QWidget* tickCell(const core::Json& done);
QWidget* tickCell(bool done);
// "DD/HH:MM" of the instant in WIB, centred; the red cross when it is absent or empty.
QWidget* tsCell(const core::Json& timestamp);
// The text tsCell shows for a present timestamp.
QString stepTime(const QString& iso);

// The group's SVG logo from the server, fitted into `height` and centred,
// drawn in black over its own shape when `dark`; `fallback` shows while it
// loads and when it can't be loaded. Without a logo path: `fallback` itself.
QWidget* courierLogo(const core::Json& logo, bool dark, QWidget* fallback, int height = 32);

class CourierLogo : public QWidget {
    Q_OBJECT
public:
    CourierLogo(const QString& path, bool dark, QWidget* fallback, int height, QWidget* parent = nullptr);
    bool loaded() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }
    QWidget* fallback() const { return fallback_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void take(const QByteArray& bytes);
    void render();

    QByteArray svg_;
    bool dark_;
    int height_;
    QPointer<QWidget> fallback_;
    QImage picture_;  // rendered at the device pixel ratio
    QSizeF natural_;
};

}  // namespace outbound

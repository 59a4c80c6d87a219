#pragma once
// Camera barcode scanning: which code lies under the scan line, what the scan
// panel says while it waits, and putting a read code into the focused field.
// The desktop build has no camera; its permission probe and scanner check
// give fixed answers.
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

class QLineEdit;

namespace core::scan {

struct Barcode {
    std::optional<QString> rawValue;
    QList<QPointF> corners;  // image coordinates
};

struct Capture {
    QSizeF imageSize;
    QList<Barcode> barcodes;
};

// The code under the horizontal line through the image's middle, the one
// nearest the centre when several cross it; else the only code seen.
std::optional<QString> onTheLine(const Capture& capture);

// What the panel keeps between captures.
struct Detection {
    std::optional<QString> pending;  // found on the line, not yet confirmed
    bool seen = false;               // a code was seen off the line
};
// Applies one capture; true when the panel must be redrawn.
bool detect(Detection& state, const Capture& capture);

// The panel's bottom line: the pending code, else a hint.
QString statusLine(const Detection& state);

// Shown in the preview's place while the camera starts. `errorCode` is the
// scanner's error code name, empty when it holds no error.
QString startingText(const std::optional<QString>& permission, bool timedOut, const QString& errorCode);

// Shown when the camera failed.
QString cameraErrorText(bool permissionRefused, const QString& detail, const QString& errorCode);

// The desktop variants: no permission answer, and the check's fixed text.
std::optional<QString> cameraPermission();
QString scanCheck();

// The text field that holds the focus, or null.
QLineEdit* focusedField();
// The whole text replaced by `text` as a user edit, caret at the end, then submitted.
void fillField(QLineEdit* field, const QString& text);

}  // namespace core::scan

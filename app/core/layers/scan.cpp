/*
 * Picks the barcode to use from each camera frame, keeps the scan panel's waiting state between
 * frames, words the panel's messages and hands a read code to the focused field. onTheLine picks a
 * value from one capture, detect folds that value into Detection, and statusLine reads Detection
 * back. fillField then writes the chosen code as though the user had typed it. The permission
 * probe and scanCheck return fixed answers here.
 */
#include "core/layers/scan.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <limits>

namespace core::scan {

namespace {

// A missing raw value or one that is only whitespace counts as empty and is never chosen.
QString trimmed(const Barcode& b) { return b.rawValue ? b.rawValue->trimmed() : QString(); }

}  // namespace

std::optional<QString> onTheLine(const Capture& capture) {
    const bool sized = capture.imageSize.width() > 0 && capture.imageSize.height() > 0;
    const bool anyCorners = std::any_of(capture.barcodes.begin(), capture.barcodes.end(),
                                        [](const Barcode& b) { return !b.corners.isEmpty(); });
    // Geometry is used only when the frame size is known and some code has corners; otherwise the
    // first non-empty value in list order wins.
    if (sized && anyCorners) {
        // For a 640×480 image, the line lies at y = 240 and the centre at x = 320.
        const double lineY = capture.imageSize.height() / 2;
        const double midX = capture.imageSize.width() / 2;
        std::optional<QString> choice;
        double best = std::numeric_limits<double>::infinity();
        for (const Barcode& b : capture.barcodes) {
            const QString value = trimmed(b);
            if (value.isEmpty() || b.corners.isEmpty()) continue;
            double top = b.corners.first().y(), bottom = top, left = b.corners.first().x(), right = left;
            for (const QPointF& p : b.corners) {
                top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
                left = std::min(left, p.x()), right = std::max(right, p.x());
            }
            // The code's bounding box must span the line: a box from y 200 to 260 crosses 240, but
            // one from 250 to 300 is skipped.
            if (lineY < top || lineY > bottom) continue;
            // Horizontal centres at x 300 and 400 are 20 and 80 from the middle, so the first is
            // chosen; the strict < keeps the earlier code on a tie.
            const double distance = std::abs((left + right) / 2 - midX);
            if (distance < best) best = distance, choice = value;
        }
        if (choice) return choice;
        QStringList values;
        for (const Barcode& b : capture.barcodes)
            if (const QString v = trimmed(b); !v.isEmpty()) values << v;
        // With nothing on the line, a code is taken only when it is the frame's single readable
        // one; two codes off the line give none.
        if (values.size() == 1) return values.first();
        return std::nullopt;
    }
    for (const Barcode& b : capture.barcodes)
        if (const QString v = trimmed(b); !v.isEmpty()) return v;
    return std::nullopt;
}

bool detect(Detection& state, const Capture& capture) {
    const std::optional<QString> code = onTheLine(capture);
    if (code) {
        // A repeat of the pending code needs no redraw; a different code replaces it.
        if (code == state.pending) return false;
        state.pending = code;
        return true;
    }
    // Once seen is set, frames without a code on the line never ask for a redraw; nothing here
    // clears it.
    if (state.seen) return false;
    const bool any = std::any_of(capture.barcodes.begin(), capture.barcodes.end(),
                                 [](const Barcode& b) { return !trimmed(b).isEmpty(); });
    if (any) state.seen = true;
    return any;
}

QString statusLine(const Detection& state) {
    // A pending code takes precedence over the off-line hint.
    if (state.pending) return *state.pending;
    if (state.seen) return QStringLiteral("Code seen — move it onto the line");
    return QStringLiteral("Point the line at a code");
}

QString startingText(const std::optional<QString>& permission, bool timedOut, const QString& errorCode) {
    // No permission answer reads as an empty string, which matches none of the named states and
    // leads to the generic wording.
    const QString p = permission.value_or(QString());
    if (p == QLatin1String("denied"))
        return QStringLiteral("The camera is blocked for this site. Tap the icon left of the address → Permissions → "
                              "Camera → Allow, then close and reopen the scanner.");
    if (!timedOut)
        return p == QLatin1String("prompt") ? QStringLiteral("Allow the camera when the browser asks…")
                                            : QStringLiteral("Starting camera…");
    if (p == QLatin1String("prompt"))
        return QStringLiteral("The browser hasn't been allowed the camera yet. Look for its question at the top or "
                              "bottom of the screen, allow it, then close and reopen the scanner.");
    // For errorCode "E1" the suffix is " (E1)"; an empty code adds nothing.
    const QString suffix = errorCode.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(errorCode);
    if (p == QLatin1String("granted"))
        return QStringLiteral("The camera is allowed but didn't start") + suffix +
               QStringLiteral(". Close other apps using the camera, then close and reopen the scanner.");
    return QStringLiteral("The camera didn't start") + suffix +
           QStringLiteral(". Check that this site may use the camera, then close and reopen the scanner.");
}

QString cameraErrorText(bool permissionRefused, const QString& detail, const QString& errorCode) {
    if (permissionRefused) return QStringLiteral("Camera access is off. Allow it in the phone settings for Quorvelle.");
    // The detail text is preferred; the error code is shown only when the detail is empty.
    return QStringLiteral("The camera could not start: ") + (detail.isEmpty() ? errorCode : detail);
}

// Always nullopt here, so startingText never picks the denied, prompt or granted wording from this
// probe.
std::optional<QString> cameraPermission() { return std::nullopt; }

QString scanCheck() { return QStringLiteral("Only for the web app."); }

QLineEdit* focusedField() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return nullptr;
    if (auto edit = qobject_cast<QLineEdit*>(w)) return edit;
    // Editable combo boxes and spin boxes hold their text in an inner line edit.
    if (auto combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
    // findChild searches recursively and returns the spin box's inner editor.
    if (qobject_cast<QAbstractSpinBox*>(w)) return w->findChild<QLineEdit*>();
    return nullptr;
}

void fillField(QLineEdit* field, const QString& text) {
    if (!field) return;
    // As typed: selecting all and inserting runs the field's validator and textEdited.
    field->selectAll();
    field->insert(text);
    field->setCursorPosition(int(field->text().size()));
    // Emitting returnPressed runs the field's submit handlers as if Enter had been pressed.
    emit field->returnPressed();
}

}  // namespace core::scan

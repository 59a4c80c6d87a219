/*
 * Stateless rules behind the on-screen keyboard. They cover the layout a field opens with, edits
 * to a text-and-selection value, Enter's effect, the room the keyboard claims and the rows of
 * keys. The caller holds the Editing value, layout, caps and scan-panel state and passes them into
 * every call. keyboardHeight counts 4 rows for Digits and 5 otherwise, which matches the number of
 * rows that rows builds for the same layout.
 */
#include "core/layers/keyboard.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace core::keyboard {

FieldStart fieldStart(const FieldConfig& field) {
    const bool digits = field.type == InputType::Number || field.type == InputType::Phone;
    // Password, email and URL fields open without caps; every other type starts with caps on.
    const bool lower = field.obscureText || field.type == InputType::EmailAddress || field.type == InputType::Url;
    return {digits ? Layout::Digits : Layout::Letters, !lower};
}

namespace {

// Indices must lie within the text (the caret may sit at its end); with -1 or out-of-range values,
// typing appends and backspace does nothing.
bool validSelection(const Editing& v) {
    return v.start >= 0 && v.end >= 0 && v.start <= v.text.size() && v.end <= v.text.size();
}

}  // namespace

Editing typeText(const Editing& value, const QString& typed) {
    int from = int(value.text.size()), to = from;
    // A reversed selection is normalised: "abc" with start 3 and end 1, typing "X" gives "aX" with
    // the caret at 2.
    if (validSelection(value)) from = std::min(value.start, value.end), to = std::max(value.start, value.end);
    Editing out;
    out.text = value.text.left(from) + typed + value.text.mid(to);
    out.start = out.end = from + int(typed.size());
    return out;
}

Editing backspace(const Editing& value) {
    if (!validSelection(value)) return value;
    const int from = std::min(value.start, value.end), to = std::max(value.start, value.end);
    if (from != to) {
        Editing out{value.text.left(from) + value.text.mid(to), from, from};
        return out;
    }
    // A caret at position 0 has nothing before it to delete.
    if (from == 0) return value;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, value.text);
    graphemes.setPosition(from);
    const qsizetype before = graphemes.toPreviousBoundary();
    // Grapheme boundaries make a surrogate pair or a base character with combining marks go in one
    // press; if no boundary is found, one UTF-16 unit is cut.
    const int cut = before < 0 ? from - 1 : int(before);
    return {value.text.left(cut) + value.text.mid(from), cut, cut};
}

EnterAction enterAction(bool fieldAttached, const FieldConfig& field) {
    if (!fieldAttached) return EnterAction::Nothing;
    // Only multiline fields get a line break; every other type runs the field's own action.
    return field.type == InputType::Multiline ? EnterAction::LineBreak : EnterAction::FieldAction;
}

bool visible(bool switchOn, bool systemMode, bool shown, bool fieldAttached) {
    return switchOn && !systemMode && shown && fieldAttached;
}

int keyboardHeight(Layout layout, bool scanOpen, int safeBottom) {
    const int rowCount = layout == Layout::Digits ? 4 : 5;
    // Example: Letters with the scan panel closed and safeBottom 20 gives 48·5+8+20 = 268; with
    // the panel open it is 428; Digits gives 220.
    return kRowHeight * rowCount + 8 + safeBottom + (scanOpen ? kScanPanelHeight : 0);
}

int bottomInset(int platformInset, bool keyboardVisible, int keyboardHeight) {
    // Taking the larger value keeps a platform inset that is already taller than the keyboard; a
    // hidden keyboard leaves the platform inset alone.
    return keyboardVisible ? std::max(platformInset, keyboardHeight) : platformInset;
}

namespace {

Key chars(const QString& c) {
    Key k;
    // Character keys show and type the same text; the space key changes only its label.
    k.label = k.types = c;
    return k;
}

QList<Key> charRow(const QString& keys, bool upper = false) {
    QList<Key> row;
    for (const QChar c : keys) row << chars(upper ? QString(c.toUpper()) : QString(c));
    return row;
}

Key gap(int flex) {
    Key k;
    k.flex = flex;
    k.action = KeyAction::Gap;
    return k;
}

Key function(KeyAction action, int flex, const QString& label, const QString& icon = {}) {
    Key k;
    k.action = action;
    k.flex = flex;
    k.label = label;
    k.icon = icon;
    // Function keys are dark by default; the scan and caps keys recolour themselves from their
    // state.
    k.dark = true;
    return k;
}

Key backspaceKey(int flex) {
    Key k = function(KeyAction::Backspace, flex, {}, QStringLiteral("backspace"));
    // Of the keys built here, only backspace keys repeat while held.
    k.repeat = true;
    return k;
}

Key scanKey(bool open) {
    Key k = function(KeyAction::Scan, 2, {}, QStringLiteral("scan"));
    k.blue = open;
    k.dark = !open;
    return k;
}

Key enterKey(int flex) {
    Key k;
    k.action = KeyAction::Enter;
    k.flex = flex;
    k.icon = QStringLiteral("corner-down-left");
    k.blue = true;
    return k;
}

// Shared by the Letters and Symbols layouts; the widths 3+2+2+2+4+2+2+3 add up to 20, the same as
// a row of ten character keys.
QList<Key> bottomRow(Key layoutKey, bool scanOpen) {
    Key space = chars(QStringLiteral(" "));
    space.label = QStringLiteral("space");
    space.flex = 4;
    return {layoutKey,
            function(KeyAction::ToSystem, 2, {}, QStringLiteral("keyboard")),
            scanKey(scanOpen),
            chars(QStringLiteral("-")),
            space,
            chars(QStringLiteral("/")),
            chars(QStringLiteral(".")),
            enterKey(3)};
}

}  // namespace

QList<QList<Key>> rows(Layout layout, bool caps, bool scanOpen) {
    const QList<Key> numbers = charRow(QStringLiteral("1234567890"));
    switch (layout) {
    case Layout::Letters: {
        QList<Key> middle = charRow(QStringLiteral("asdfghjkl"), caps);
        // Half-width gaps at both ends indent the nine-key row: 1+9·2+1 = 20, the same total as
        // the number and qwerty rows, and the caps/backspace row gives 3+7·2+3 = 20.
        middle.prepend(gap(1));
        middle.append(gap(1));
        Key capsKey = function(KeyAction::Caps, 3, {}, caps ? QStringLiteral("caps-lock") : QStringLiteral("arrow-up"));
        capsKey.blue = caps;
        capsKey.dark = !caps;
        QList<Key> lower = charRow(QStringLiteral("zxcvbnm"), caps);
        lower.prepend(capsKey);
        lower.append(backspaceKey(3));
        return {numbers, charRow(QStringLiteral("qwertyuiop"), caps), middle, lower,
                bottomRow(function(KeyAction::ToSymbols, 3, QStringLiteral("?123")), scanOpen)};
    }
    case Layout::Symbols: {
        // Symbol rows ignore caps.
        QList<Key> fourth = charRow(QStringLiteral("~<>[]{}|^"));
        fourth.append(backspaceKey(2));
        return {numbers, charRow(QStringLiteral("@#$%&*()+=")), charRow(QStringLiteral("_:;'\",?!\\")), fourth,
                bottomRow(function(KeyAction::ToLetters, 3, QStringLiteral("ABC")), scanOpen)};
    }
    case Layout::Digits:
        // Falls through to the digits pad below.
        break;
    }
    // The digits pad is four rows of three characters plus one function key each, with no number
    // row or bottom row, which matches the 4 rows keyboardHeight counts.
    QList<Key> first = charRow(QStringLiteral("123"));
    first.append(backspaceKey(2));
    QList<Key> second = charRow(QStringLiteral("456"));
    second.append(scanKey(scanOpen));
    QList<Key> third = charRow(QStringLiteral("789"));
    third.append(function(KeyAction::ToLetters, 2, QStringLiteral("ABC")));
    QList<Key> fourth = charRow(QStringLiteral("-0."));
    fourth.append(enterKey(2));
    return {first, second, third, fourth};
}

}  // namespace core::keyboard

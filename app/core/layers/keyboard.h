#pragma once
// The on-screen keyboard's rules: which layout and caps state a field starts
// with, typing and backspace on an editing value, Enter, the room it takes and
// its rows of keys. The desktop build keeps the keyboard off (AppKeyboard).
#include <QList>
#include <QString>

namespace core::keyboard {

enum class Layout { Letters, Symbols, Digits };

enum class InputType { Text, Multiline, Number, Phone, Datetime, EmailAddress, Url, VisiblePassword, Name,
                       StreetAddress, None };

struct FieldConfig {
    InputType type = InputType::Text;
    bool obscureText = false;  // a password field
};

// What a newly attached field starts with (the scan panel closes too).
struct FieldStart {
    Layout layout;
    bool caps;
};
FieldStart fieldStart(const FieldConfig& field);

// A field's text with its selection; start and end of -1 mean no valid selection.
struct Editing {
    QString text;
    int start = -1;
    int end = -1;
    bool operator==(const Editing&) const = default;
};

// Replaces the selection (or appends, without a valid one) and puts the caret after it.
Editing typeText(const Editing& value, const QString& typed);
// Deletes the selection, else the one user-perceived character before the caret.
Editing backspace(const Editing& value);

enum class EnterAction { Nothing, LineBreak, FieldAction };
EnterAction enterAction(bool fieldAttached, const FieldConfig& field);

inline constexpr int kRowHeight = 48;
inline constexpr int kScanPanelHeight = 160;
inline constexpr int kRepeatMs = 70;  // a held backspace deletes this often

bool visible(bool switchOn, bool systemMode, bool shown, bool fieldAttached);
// Height of the keyboard (with the scan panel when open) above the bottom safe area.
int keyboardHeight(Layout layout, bool scanOpen, int safeBottom);
// The bottom inset the child sees: the larger of the platform's and the keyboard's.
int bottomInset(int platformInset, bool keyboardVisible, int keyboardHeight);

enum class KeyAction { Gap, Type, Backspace, Caps, ToSymbols, ToLetters, ToSystem, Scan, Enter };

struct Key {
    QString label;   // what the key shows (empty for icon keys)
    QString types;   // what a Type key types
    QString icon;    // icon name, else the label is shown
    int flex = 2;    // width share
    bool blue = false;
    bool dark = false;
    bool repeat = false;
    KeyAction action = KeyAction::Type;
};

// The rows of a layout; letters follow `caps`, the scan key is blue while its panel is open.
QList<QList<Key>> rows(Layout layout, bool caps, bool scanOpen);

}  // namespace core::keyboard

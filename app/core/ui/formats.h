#pragma once
// Numbers, money and times as every page shows them, and three small shared
// controls (pager row, search field, progress bar). Times are Western
// Indonesia Time: the instant plus 7 hours, whatever the computer's zone.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "core/json/json.h"

class QLineEdit;
class QWidget;

namespace core {

// Integers as digits, other numbers with one decimal (exact ties away from
// zero), "," between thousands. A whole number sent as 12.0 keeps its ".0":
// the Json overload reads the number's kind. Not a number: "0".
QString fmt(const Json& n);
QString fmt(qint64 n);
QString fmt(double n);

// "Rp " and the amount to the nearest integer (halves away from zero) with
// "." between thousands; "-" for nothing (null or not a number).
QString rp(const Json& n);
QString rp(double n);

// An ISO-8601 instant in UTC+7. A text without zone designator is the
// computer's local time. The empty text or nothing gives the empty result;
// a text that is not ISO-8601 is shown as it is.
QString wib(const QString& iso);       // "2025-03-07 14:05"; "-" when empty
QString siteTime(const QString& iso);  // "07 Mar 2025, 14:05"; "" when empty
QString logTime(const QString& iso);   // "07/03/2025 14:05:09"; "" when empty
QString wib(const Json& iso);
QString siteTime(const Json& iso);
QString logTime(const Json& iso);

// Seconds since the epoch (UTC) of an ISO-8601 text, or nothing when it is
// not one; the milliseconds go to `ms` when given.
std::optional<qint64> parseInstant(const QString& iso, int* ms = nullptr);

// A row: a "Previous" chevron button, the text centred, a "Next" chevron
// button; a button without its callback is disabled.
QWidget* pager(const QString& text, std::function<void()> previous, std::function<void()> next,
               QWidget* parent = nullptr);

// An outlined one-line search field around `controller` (which the caller
// owns the text of) with `label`; Enter calls `onSubmit` with the text.
QWidget* searchField(QLineEdit* controller, const QString& label, std::function<void(const QString&)> onSubmit,
                     QWidget* parent = nullptr);

// A 12 px amber progress bar over a grey track; the fraction is clamped to 0..1.
QWidget* bar(double fraction, QWidget* parent = nullptr);

}  // namespace core

#pragma once
// Section headings and notes of the pages.
#include <QColor>
#include <QString>
#include <Qt>
#include <optional>

#include "core/shell/theme.h"

class QWidget;

namespace core {

class Text;

struct H2Args {
    QString info{};               // an info tip beside the heading when not empty
    QString note{};               // a grey line under the heading when not empty
    QWidget* trailing = nullptr;  // at the far right of the line; wraps below when narrow
};
// The heading (18, bold) with its optional parts; 12 pixels under the whole.
QWidget* h2(const QString& text, const H2Args& args = {});
// A grey 12-pixel note with 20 pixels under it.
QWidget* pageNote(const QString& text);
// The text upper-cased in 10-pixel letter-spaced type.
Text* caps(const QString& text, std::optional<Qt::Alignment> align = std::nullopt,
           const QColor& color = theme::kSecondary);

}  // namespace core

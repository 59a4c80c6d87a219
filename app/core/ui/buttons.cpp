#include "core/ui/buttons.h"

#include "core/shell/theme.h"

namespace core {

KitButton* smallButton(const QString& text, Action onTap, bool danger) {
    KitButton::Look l;
    l.font = theme::font(12);
    l.fg = danger ? theme::kError : theme::kText2;
    l.bg = theme::kWhite;
    l.border = danger ? theme::kDangerLine : theme::kLine;
    l.radius = 4;
    l.padding = {8, 4, 8, 4};
    l.inertOpacity = 0.3;
    return new KitButton(text, l, std::move(onTap));
}

KitButton* blueButton(const QString& text, const QString& icon, Action onTap, bool secondary) {
    KitButton::Look l;
    l.font = theme::font(14, QFont::Medium);
    l.fg = secondary ? theme::kText2 : theme::kWhite;
    l.bg = secondary ? theme::kWhite : theme::kPrimary;
    l.border = secondary ? theme::kBorder : QColor(Qt::transparent);
    l.radius = 6;
    l.padding = {12, 0, 12, 0};
    l.minHeight = 34;
    l.outer = {6, 0, 6, 0};
    l.icon = icon;
    l.iconSize = 16;
    l.gap = 8;
    // Disabled filled buttons: a grey surface with muted text.
    l.inertBg = theme::kLine;
    l.inertFg = theme::kMuted;
    l.inertBorder = QColor(Qt::transparent);
    if (!secondary) l.hover = QColor(255, 255, 255, 24), l.press = QColor(0, 0, 0, 40);
    return new KitButton(text, l, std::move(onTap));
}

KitButton* arrowButton(const QString& icon, Action onTap, const QString& label) {
    KitButton::Look l;
    l.fg = theme::kWhite;
    l.bg = theme::kPrimary;
    l.inertFg = theme::kMuted;
    l.inertBg = theme::kLine;
    l.radius = 6;
    l.padding = {6, 6, 6, 6};
    l.outer = {3, 0, 3, 0};
    l.icon = icon;
    l.iconSize = 16;
    l.hover = QColor(255, 255, 255, 24);
    auto b = new KitButton(QString(), l, std::move(onTap));
    b->setAccessibleName(label);
    return b;
}

KitButton* iconButton(const QString& icon, Action onTap, const QString& tooltip) {
    KitButton::Look l;
    l.fg = theme::kText2;
    QColor faded = theme::kText;
    faded.setAlphaF(0.38);  // disabled icons are drawn at 38 %
    l.inertFg = faded;
    l.stadium = true;
    l.padding = {8, 8, 8, 8};
    l.icon = icon;
    l.iconSize = 24;
    auto b = new KitButton(QString(), l, std::move(onTap));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    return b;
}

}  // namespace core

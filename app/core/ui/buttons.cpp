/*
 * Builds the kit's buttons. Each factory fills a KitButton::Look with theme colours, sizes and
 * paddings and hands it, with the tap action, to a new KitButton. The spec functions return the
 * same data as a ButtonSpec instead. Icon-only buttons get their label as accessible name, and the
 * icon button also as tooltip. barButton is a plain styled QToolButton whose hover and press
 * lighten a transparent background with white.
 */
#include "core/ui/buttons.h"

#include <QToolButton>

#include "core/shell/theme.h"
#include "core/ui/icons.h"

namespace core {

namespace {

// The danger variant swaps in the error colour and the danger outline; inert buttons get
// inertOpacity 0.3.
KitButton::Look smallLook(bool danger) {
    KitButton::Look l;
    l.font = theme::font(12);
    l.fg = danger ? theme::kError : theme::kText2;
    l.bg = theme::kWhite;
    l.border = danger ? theme::kDangerLine : theme::kLine;
    l.radius = 4;
    l.padding = {8, 4, 8, 4};
    l.inertOpacity = 0.3;
    return l;
}

// Filled primary by default; secondary is white with the border outline. Hover and press overlays
// are set only for the filled variant, leaving secondary at the Look defaults.
KitButton::Look blueLook(const QString& icon, bool secondary) {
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
    // The comma operator keeps both overlay assignments under the one if.
    if (!secondary) l.hover = QColor(255, 255, 255, 24), l.press = QColor(0, 0, 0, 40);
    return l;
}

// Icon-only blue button with 6 px padding on every side and no border set.
KitButton::Look arrowLook(const QString& icon) {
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
    return l;
}

// Only foreground colours are set here, leaving background, border and overlays at the Look
// defaults.
KitButton::Look iconLook(const QString& icon) {
    KitButton::Look l;
    l.fg = theme::kText2;
    QColor faded = theme::kText;
    faded.setAlphaF(0.38);  // disabled icons are drawn at 38 %
    l.inertFg = faded;
    l.stadium = true;
    l.padding = {8, 8, 8, 8};
    l.icon = icon;
    l.iconSize = 24;
    return l;
}

// Always sets the accessible name and sets the tooltip only when asked; arrowButton passes false,
// iconButton true.
KitButton* named(KitButton* b, const QString& label, bool tip) {
    b->setAccessibleName(label);
    if (tip) b->setToolTip(label);
    return b;
}

}  // namespace

KitButton* smallButton(const QString& text, Action onTap, bool danger) {
    return new KitButton(text, smallLook(danger), std::move(onTap));
}

KitButton* blueButton(const QString& text, const QString& icon, Action onTap, bool secondary) {
    return new KitButton(text, blueLook(icon, secondary), std::move(onTap));
}

KitButton* arrowButton(const QString& icon, Action onTap, const QString& label) {
    return named(new KitButton(QString(), arrowLook(icon), std::move(onTap)), label, false);
}

// The radius is half the fixed square box, so hover and press backgrounds are circles; e.g. a 40
// px box gets a 20 px radius.
QToolButton* barButton(const QString& icon, const QColor& color, int iconSize, int boxSize,
                       const QString& label) {
    auto b = new QToolButton;
    b->setIcon(core::icon(icon, color, iconSize));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setFixedSize(boxSize, boxSize);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(label);
    b->setAccessibleName(label);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; background: transparent; }"
                                    "QToolButton:hover { background: rgba(255,255,255,31); }"
                                    "QToolButton:pressed { background: rgba(255,255,255,56); }")
                         .arg(boxSize / 2));
    return b;
}

KitButton* iconButton(const QString& icon, Action onTap, const QString& tooltip) {
    return named(new KitButton(QString(), iconLook(icon), std::move(onTap)), tooltip, true);
}

// Specs carry the same looks as the factories, with the tooltip in the last field; smallSpec
// leaves it empty.
ButtonSpec smallSpec(const QString& text, Action onTap, bool danger) {
    return {text, smallLook(danger), std::move(onTap), QString()};
}

ButtonSpec iconSpec(const QString& icon, Action onTap, const QString& tooltip) {
    return {QString(), iconLook(icon), std::move(onTap), tooltip};
}

}  // namespace core

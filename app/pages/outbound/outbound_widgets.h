#pragma once
// Small pieces the outbound views share: grey text, gaps, thin dividers, the
// tappable card of the stage, brand and group grids, a filled red button, and
// the sizing of dialogs to their window.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/ui/action.h"
#include "core/ui/card.h"
#include "core/ui/kit_button.h"
#include "core/ui/text.h"

namespace outbound {

// Text in the theme's secondary grey, at the font it inherits.
core::Text* secondaryText(const QString& text);
// An empty strip `height` pixels high.
QWidget* gap(int height);

// The non-empty parts joined by " · ".
QString joinNonEmpty(const QStringList& parts);

// A 1-pixel line in the theme's line colour.
QWidget* hDivider();

// A card whose whole face is one tap target; `selected` gives it the light picked ground.
class TapCard : public core::Card {
    Q_OBJECT
public:
    TapCard(core::Action onTap, bool selected, QWidget* parent = nullptr);
    bool selected() const { return selected_; }
    void tap();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    core::Action onTap_;
    bool selected_;
    bool pressed_ = false;
};

// A filled red button with white text (confirmations of a destructive step).
core::KitButton* dangerButton(const QString& text, core::Action onTap);

// Keeps a dialog sized to the window it shows in: `fit` runs with that window
// when the dialog shows and each time the window is resized. A dialog that is
// a window itself is left alone.
class WindowFit : public QObject {
public:
    WindowFit(QWidget* dialog, std::function<void(const QWidget& window)> fit);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void refit();

    QWidget* dialog_;
    std::function<void(const QWidget&)> fit_;
    QPointer<QWidget> window_;
};

}  // namespace outbound

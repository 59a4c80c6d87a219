#pragma once
// Showing a widget off screen and reading what a view shows without waiting
// for it to be painted.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace testenv {

// Whether `w` shows under `root` once pending events run: Qt shows a widget
// added to a visible parent on the next turn of the event loop, so only an
// explicit hide on the way up counts.
inline bool shownIn(const QWidget* w, const QWidget* root) {
    for (; w && w != root; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden))
            return false;
    return w == root;
}

// A window `width` by `height` holding `w` at the top, laid out and shown off screen.
inline std::unique_ptr<QWidget> framed(QWidget* w, int width, int height = 400) {
    auto win = std::make_unique<QWidget>();
    win->setAttribute(Qt::WA_DontShowOnScreen);
    auto col = new QVBoxLayout(win.get());
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(w);
    col->addStretch(1);
    win->resize(width, height);
    win->show();
    QCoreApplication::processEvents();
    return win;
}

}  // namespace testenv

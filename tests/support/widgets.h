#pragma once
// Reading what a view shows without waiting for it to be painted.
#include <QWidget>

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

}  // namespace testenv

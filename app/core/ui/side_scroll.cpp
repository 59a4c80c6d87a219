#include "core/ui/side_scroll.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace core {

SideScroll::SideScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    viewport()->setAutoFillBackground(false);
    // No style sheet here: one on an ancestor makes every cell widget restyle when it moves in.
    setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);
}

int SideScroll::contentMinWidth() const {
    QWidget* w = widget();
    return w ? qMax(w->minimumWidth(), w->minimumSizeHint().width()) : 0;
}

int SideScroll::heightForWidth(int width) const {
    QWidget* w = widget();
    if (!w) return 0;
    const int inner = qMax(width, contentMinWidth());
    int h = w->hasHeightForWidth() ? w->heightForWidth(inner) : w->sizeHint().height();
    if (width < contentMinWidth()) h += horizontalScrollBar()->sizeHint().height();
    return h;
}

QSize SideScroll::sizeHint() const {
    QWidget* w = widget();
    const int width = w ? qMax(contentMinWidth(), w->sizeHint().width()) : 0;
    return {width, heightForWidth(width)};
}

QSize SideScroll::minimumSizeHint() const { return {0, heightForWidth(contentMinWidth())}; }

void SideScroll::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // A new width may change the content's height, and with it ours.
    if (height() != heightForWidth(width())) updateGeometry();
}

bool SideScroll::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        // The content's size changed: fit it again, and tell our own layout.
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        updateGeometry();
    }
    return QScrollArea::viewportEvent(e);
}

void SideScroll::wheelEvent(QWheelEvent* e) {
    const QPoint d = e->angleDelta();
    if (qAbs(d.y()) >= qAbs(d.x())) {
        // Up and down belong to the page: hand the turn to the scroll area around us.
        for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
            auto area = qobject_cast<QAbstractScrollArea*>(p);
            if (!area) continue;
            QWidget* vp = area->viewport();
            QWheelEvent fwd(vp->mapFromGlobal(e->globalPosition()), e->globalPosition(),
                            e->pixelDelta(), d, e->buttons(), e->modifiers(), e->phase(),
                            e->inverted(), e->source());
            QCoreApplication::sendEvent(vp, &fwd);
            e->accept();
            return;
        }
        e->ignore();
        return;
    }
    QScrollArea::wheelEvent(e);
}

}  // namespace core

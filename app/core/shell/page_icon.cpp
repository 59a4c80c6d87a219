/*
 * Paints small icons for bars and cards. PageIcon draws one named icon, tinted, in a fixed square.
 * InfoTip draws the info icon and shows its tooltip on a press as well as on hover.
 */
#include "core/shell/page_icon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include "core/registry/icons.h"
#include "core/ui/icons.h"

namespace core {

PageIcon::PageIcon(const QString& name, int size, const QColor& color, QWidget* parent)
    : QWidget(parent), name_(name), size_(size), color_(color) {
    // A fixed square of `size`, so the layout never stretches the icon.
    setFixedSize(size, size);
}

void PageIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // "tabler:<name>" draws any icon of the set; other names are page icon keys.
    const QIcon icon = name_.startsWith(u"tabler:") ? core::icon(name_.mid(7), color_, size_)
                                                      : pageIcon(name_, color_, size_);
    // `mid(7)` strips the seven characters of "tabler:"; the icon fills the whole square.
    icon.paint(&p, rect());
}

namespace {

class InfoTip : public QWidget {
public:
    InfoTip(const QString& text, const QColor& color) : text_(text), color_(color) {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        // Server text: escaped into the tip, never read as markup.
        setToolTip(Qt::convertFromPlainText(text));
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        core::icon(QStringLiteral("info-circle"), color_, 16).paint(&p, QRect(4, 4, 16, 16));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // A press shows the tip straight away, under the icon's bottom-left corner; accepting the
        // press keeps it from reaching the parent.
        QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
        e->accept();
    }

private:
    QString text_;
    QColor color_;
};

}  // namespace

QWidget* infoTip(const QString& text, const QColor& color) { return new InfoTip(text, color); }

}  // namespace core

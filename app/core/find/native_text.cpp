/*
 * An adapter that lets find-in-page read text Qt controls draw themselves. of() accepts plain or
 * auto-non-rich labels, buttons and combo boxes, and reuses one adapter object kept as a child of
 * the control. findBlocks() returns the drawn text as at most one block. findRects() asks the
 * style where the control draws that text each time and lays the requested range out there with
 * textRects.
 */
#include "core/find/native_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>

namespace core {

namespace {

bool handled(QWidget* w) {
    // A widget that implements FindableText itself is never wrapped.
    if (dynamic_cast<FindableText*>(w)) return false;  // finds its own text
    // Rich text is skipped, because offsets into its source string would not match the drawn
    // characters.
    if (auto label = qobject_cast<QLabel*>(w))
        return label->textFormat() == Qt::PlainText ||
               (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w);
}

QStyleOptionButton buttonOption(const QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    return opt;
}

// Where the control draws its text, and how it is aligned there.
QRectF textArea(QWidget* w, Qt::Alignment& align, bool& wrap) {
    // Buttons keep these defaults: centred text, no wrapping.
    wrap = false;
    align = Qt::AlignCenter;
    QStyle* style = w->style();
    if (auto label = qobject_cast<QLabel*>(w)) {
        align = label->alignment();
        wrap = label->wordWrap();
        const int m = label->margin();
        // The label's margin is removed on all four sides of its contents rectangle.
        return QRectF(label->contentsRect().adjusted(m, m, -m, -m));
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto b = static_cast<QAbstractButton*>(w);
        const QStyleOptionButton opt = buttonOption(b);
        align = Qt::AlignLeft | Qt::AlignVCenter;
        const auto element = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        QRectF r = style->subElementRect(element, &opt, w);
        // An icon pushes the caption right by its width plus 4.
        if (!b->icon().isNull()) r.setLeft(r.left() + b->iconSize().width() + 4);
        return r;
    }
    if (auto combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.currentText = combo->currentText();
        align = Qt::AlignLeft | Qt::AlignVCenter;
        return QRectF(style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, w));
    }
    // Labels and combo boxes returned above, and handled() admits nothing else, so what remains is
    // a button.
    auto b = static_cast<QAbstractButton*>(w);
    QRectF r = w->rect();
    if (auto push = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton opt = buttonOption(push);
        if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
        r = style->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
    }
    // An icon before the text: the pair is centred, the text takes the part after it.
    if (!b->icon().isNull()) {
        const qreal iconW = b->iconSize().width() + 4;
        const qreal textW = QFontMetricsF(b->font()).horizontalAdvance(NativeText::withoutMnemonic(b->text()));
        // Example: centre x 100, iconW 20 and textW 60 give left = 100 - 40 + 20 = 80, a text area
        // from 80 to 141.
        const qreal left = r.center().x() - (iconW + textW) / 2 + iconW;
        r = QRectF(left, r.top(), textW + 1, r.height());
    }
    return r;
}

}  // namespace

NativeText::NativeText(QWidget* control) : QObject(control), control_(control) {
    setObjectName(QStringLiteral("NativeText"));
}

NativeText* NativeText::of(QWidget* w) {
    if (!w || !handled(w)) return nullptr;
    // Reusing the existing child means repeated searches create no new adapters. The adapter is
    // owned by the control and goes away with it.
    if (auto existing = w->findChild<NativeText*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new NativeText(w);
}

QString NativeText::withoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For example, "Save && &Quit" becomes "Save & Quit".
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

QStringList NativeText::findBlocks() const {
    QString text;
    if (auto label = qobject_cast<QLabel*>(control_)) text = label->text();
    else if (auto combo = qobject_cast<QComboBox*>(control_)) text = combo->currentText();
    else if (auto b = qobject_cast<QAbstractButton*>(control_)) {
        // A tool button showing only its icon draws no text.
        auto tool = qobject_cast<QToolButton*>(b);
        // A tool button set to icon-only still counts its text when it has no icon.
        if (!(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
            text = withoutMnemonic(b->text());
    }
    if (text.isEmpty()) return {};
    return {text};
}

QList<QRectF> NativeText::findRects(int block, int start, int length) const {
    const QStringList blocks = findBlocks();
    // Only block 0 exists, and none at all when there is no text.
    if (block != 0 || blocks.isEmpty()) return {};
    Qt::Alignment align;
    bool wrap = false;
    const QRectF area = textArea(control_, align, wrap);
    if (area.isEmpty()) return {};
    return textRects(blocks[0], control_->font(), area, align, wrap, start, length);
}

}  // namespace core

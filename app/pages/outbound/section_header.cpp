/*
 * Builds a section header row: a bold title and a right-hand group in a flow layout that spreads
 * them to both ends and wraps them when the width is short. The group holds the optional export
 * button, then, only when nav is set, previous and next arrows around a fixed-width label; without
 * nav the label alone keeps its natural width. Each action is moved into its button.
 */
#include "pages/outbound/section_header.h"

#include <QHBoxLayout>

#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/flow_layout.h"
#include "core/ui/text.h"

namespace outbound {

QWidget* sectionHeader(const QString& title, core::Action exportAction, const QString& label,
                       bool nav, core::Action next, core::Action previous, int labelWidth) {
    auto row = new QWidget;
    auto flow = new core::FlowLayout(row, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpread(core::FlowLayout::Spread::Between);
    flow->setCentreLines(true);

    auto head = new core::Text(title);
    head->setFontSpec(18, QFont::Bold);
    flow->addWidget(head);

    auto group = new QWidget;
    auto box = new QHBoxLayout(group);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    if (exportAction) {
        box->addWidget(core::arrowButton(QStringLiteral("download"), std::move(exportAction),
                                         QStringLiteral("Export xlsx")));
        box->addSpacing(6);
    }
    if (nav)
        box->addWidget(core::arrowButton(QStringLiteral("chevron-left"), std::move(previous),
                                         QStringLiteral("Previous")));
    auto text = new core::Text(label);
    text->setFontSpec(14, QFont::DemiBold);
    text->setAlignment(Qt::AlignCenter);
    text->setElide(true);
    // A fixed width keeps the arrows in place between labels of different lengths; longer text is
    // elided.
    if (nav) text->setFixedWidth(labelWidth);
    box->addWidget(text);
    if (nav)
        box->addWidget(core::arrowButton(QStringLiteral("chevron-right"), std::move(next),
                                         QStringLiteral("Next")));
    flow->addWidget(group);
    return row;
}

}  // namespace outbound

/*
 * Shows the lines of one prepack from a detail document that is already fetched: a header with
 * title, creation info and buttons, then a numbered table of SKUs with a total row. The Print
 * labels button, shown only when canPrint is true, and each row's print action open the same site
 * path, built by prepackPrintPath. Close shuts the Route holding the dialog. On each show the
 * dialog fixes its size to the window it appears in.
 */
#include "pages/outbound/prepack_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/json/query.h"
#include "core/nav/route.h"
#include "core/net/open_site.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/formats.h"
#include "core/ui/headings.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"

namespace outbound {

using core::Json;

// The number is escaped with pathSegment so it stays one segment of the path.
QString prepackPrintPath(const QString& number) {
    return QStringLiteral("/ops/outbound/prepack/") + core::pathSegment(number) + QStringLiteral("/print");
}

PrepackDialog::PrepackDialog(QString number, Json detail, bool canPrint, QWidget* parent) : QWidget(parent) {
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto inner = new QWidget;
    scroll->setWidget(inner);
    auto col = new QVBoxLayout(inner);
    col->setContentsMargins(20, 14, 12, 16);
    col->setSpacing(12);

    const Json& items = core::list(detail, "items");
    auto head = new QHBoxLayout;
    auto titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(core::caps(QStringLiteral("Outbound Prepack")));
    auto title = new core::Text(QStringLiteral("Prepack #") + number);
    title->setFontSpec(18, QFont::Bold);
    titles->addWidget(title);
    // The SKU count is the number of item lines, while the label count comes from the document,
    // for example "… · 3 SKUs · 12 labels".
    auto meta = new core::Text(core::text(detail, "createdLabel") + QStringLiteral(" · ") +
                               core::text(detail, "createdBy") + QStringLiteral(" · ") +
                               core::fmt(qint64(items.size())) + QStringLiteral(" SKUs · ") +
                               core::fmt(core::at(detail, "labelCount")) + QStringLiteral(" labels"));
    meta->setFontSpec(12);
    meta->setColor(core::theme::kSecondary);
    titles->addWidget(meta);
    head->addLayout(titles, 1);
    if (canPrint)
        head->addWidget(core::blueButton(QStringLiteral("Print labels"), QStringLiteral("printer"),
                                         [number] { core::openSite(prepackPrintPath(number)); }),
                        0, Qt::AlignTop);
    // A guarded pointer lets the close lambda see whether the dialog has already been deleted.
    QPointer<PrepackDialog> self(this);
    head->addWidget(core::iconButton(QStringLiteral("x"), [self] {
        if (self)
            if (core::Route* r = core::Route::of(self)) r->close();
    }, QStringLiteral("Close")), 0, Qt::AlignTop);
    col->addLayout(head);

    QList<core::Row> rows;
    int i = 0;
    for (const Json& it : items) {
        core::Row row;
        // Row numbers count from 1 in the order the items arrive.
        row << core::Cell(QString::number(++i), {.color = core::theme::kSecondary});
        row << core::Cell(core::text(it, "sku"), {.mono = true});
        row << core::Cell(core::text(it, "barcode"), {.mono = true});
        row << core::Cell(core::text(it, "productName"));
        row << core::Cell(core::fmt(core::at(it, "qtyProduct")));
        row << core::Cell(core::fmt(core::at(it, "copies")));
        rows << row;
    }
    const core::CellStyle bold{.weight = QFont::DemiBold};
    // The total row puts "Total" under SKU and labelCount under Copies, with its other cells empty
    // but bold.
    rows << core::Row{core::Cell(QString(), bold), core::Cell(QStringLiteral("Total"), bold), core::Cell(QString(), bold),
                      core::Cell(QString(), bold), core::Cell(QString(), bold),
                      core::Cell(core::fmt(core::at(detail, "labelCount")), bold)};
    col->addWidget(core::miniTable({QStringLiteral("No."), QStringLiteral("SKU"), QStringLiteral("Barcode"),
                                    QStringLiteral("Product"), QStringLiteral("QTY Product"), QStringLiteral("Copies")},
                                   {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight,
                                    Qt::AlignRight},
                                   rows, {QStringLiteral("Nothing here."), 860}));
    col->addStretch(1);
}

void PrepackDialog::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const QWidget* win = window();
    // The width is the window width less 32, kept between 200 and 768, and the height is 92 % of
    // the window, at least 200; a 1000×800 window gives 768×736. A dialog that is its own window
    // keeps its size.
    if (win && win != this)
        setFixedSize(qMax(200, qMin(768, win->width() - 32)), qMax(200, int(win->height() * 0.92)));
}

}  // namespace outbound

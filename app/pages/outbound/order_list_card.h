#pragma once
// The card with one day's orders of a stage, a brand or a courier group: paged
// from the pipeline's server API, searched, exported, and (for a brand of the
// progress pipeline) switched to the SKUs in those orders. A row's remarks
// button opens the order dialog; the list loads its page again when it closes.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/json/json.h"
#include "core/json/query.h"
#include "pages/outbound/outbound_day.h"

class QLineEdit;
class QVBoxLayout;
class QHBoxLayout;

namespace outbound {

struct OrderListParams {
    const OutboundDay* day = nullptr;
    QString title;
    QString date;
    QString sort;
    bool cancelled = false;
    bool canRemark = false;
    bool canExport = false;
    std::function<void()> onClose;
    std::optional<QString> partner;
    std::optional<QString> courierGroup;
    QWidget* header = nullptr;  // the card takes it
};

// Rows per page when the reply gives none, or none that can page.
inline constexpr int kDefaultPageSize = 10;
// The reply's total divided by its page size, rounded up, at least 1.
int pageCount(const core::Json& reply);
// date, sort, then cancelled, partner, courierGroup and q where they apply:
// what the list and its export share.
core::Query listFilter(const OrderListParams& p, const QString& search);
// The list's query: the filter, the page and, in the SKU view, the view.
core::Query listQuery(const OrderListParams& p, const QString& search, int page, bool skuView);
// The export download: the filter only.
QString exportAddress(const OrderListParams& p, const QString& search);

class OrderListCard : public QWidget {
    Q_OBJECT
public:
    explicit OrderListCard(OrderListParams params, QWidget* parent = nullptr);

    const OrderListParams& params() const { return params_; }
    // New rights from a refetch of the same day: drawn again, not loaded again.
    void setAccess(bool canRemark, bool canExport);

    int page() const { return page_; }
    bool skuView() const { return sku_; }
    bool loaded() const { return reply_.has_value(); }
    const std::optional<QString>& error() const { return error_; }
    QLineEdit* searchField() const { return search_; }

    // The card state's actions: load the current page, go to a page, switch view.
    void load();
    void go(int page);
    void setView(bool sku);
    void submitSearch();

private:
    void redraw();
    void drawTools();
    QWidget* body();
    QWidget* footer();
    QWidget* orderTable();
    QWidget* skuTable();
    QWidget* stepCell(const QString& label, const core::Json& row) const;
    void openOrder(const QString& code);

    OrderListParams params_;
    QLineEdit* search_;
    int page_ = 1;
    bool sku_ = false;
    std::optional<core::Json> reply_;
    std::optional<QString> error_;
    quint64 latest_ = 0;

    QHBoxLayout* tools_;
    QWidget* searchBox_;
    QVBoxLayout* bodySlot_;
    QVBoxLayout* footerSlot_;
    QPointer<QWidget> body_;
    QPointer<QWidget> footer_;
    QList<QPointer<QWidget>> toolWidgets_;
};

}  // namespace outbound

#pragma once
// "Outbound Progress": the day's orders from OP to PL in the shared day view,
// and the month chart with brand, courier and SKU filters. The server sends
// every figure and link; the page turns filter and day choices into fetches
// of its own path.
#include <QPointer>
#include <optional>

#include "core/json/query.h"
#include "core/page/json_page.h"

class QLineEdit;

namespace outbound {

class OutboundDaily;

// The filter part of a fetch query: `brand` and `courier` as in force, and
// `sku` as in force when `sku` is not given, else the given text; empty
// values are left out.
core::Query filterQuery(const core::Json& page, const std::optional<QString>& sku = std::nullopt);

class OutboundProgressScreen : public core::JsonPage {
    Q_OBJECT
  public:
    explicit OutboundProgressScreen(QWidget* parent = nullptr);

    QLineEdit* skuField() const { return sku_; }
    void apply();
    void clearFilters();
    // What a tap on a day of the month chart does.
    void openDay(const QString& date);

  protected:
    QList<QWidget*> body(const core::Json& page) override;

  private:
    QWidget* filters(const core::Json& page);

    QLineEdit* sku_;
    QPointer<OutboundDaily> daily_;
};

}  // namespace outbound

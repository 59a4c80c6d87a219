#pragma once
// The instant pickups page: the day summary of instant and same-day orders
// with whether each has a record, the records with search, month filter,
// export and the server's pager, and the form that makes new records.
#include "core/page/json_page.h"

namespace outbound {

// Pill colours of a record's status key.
struct InstantStatusLook {
    QColor bg, fg;
};
InstantStatusLook instantStatusLook(const QString& statusKey);
// The export address: both keys always sent, empty when the document has none.
QString instantExportPath(const core::Json& page);
// The photo limit of the document: `maxPhotos` cut to an integer, 5 when absent.
int instantPhotoLimit(const core::Json& page);
// "Instant #1, #2 saved."
QString instantSavedText(const core::Json& numbers);

class OutboundInstantScreen : public core::JsonPage {
    Q_OBJECT
public:
    explicit OutboundInstantScreen(QWidget* parent = nullptr);

    // Pushes the form, with `doCode` to start with when not empty.
    void newRecord(const QString& doCode = {});
    // Fetches the list for `month` ("YYYY-MM") keeping the document's search.
    void query(const QString& month);

protected:
    QList<QWidget*> body(const core::Json& page) override;
    QList<QWidget*> tools(const core::Json& page) override;

private:
    QWidget* summary(const core::Json& page, const core::Json& s);
    QWidget* summaryRow(const core::Json& page, const core::Json& row);
    QWidget* row(const core::Json& r);
    QWidget* status(const core::Json& r);
    void pickMonth(const core::Json& page);
};

}  // namespace outbound

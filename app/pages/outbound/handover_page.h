#pragma once
// The courier handover page: the tickets with search and pager, a new ticket
// from a pallet, a courier group and a DO file, and the day summary of the
// warehouse orders with the DOs behind each figure.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/json/json.h"
#include "core/json/query.h"
#include "core/page/json_page.h"

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class QLineEdit;

namespace core {
class KitButton;
class Text;
}  // namespace core

namespace outbound {

class OutboundHandoverScreen : public core::JsonPage {
    Q_OBJECT
public:
    explicit OutboundHandoverScreen(QWidget* parent = nullptr);

    // Opens the ticket dialog; reloads the list when it reports a change.
    void openTicket(const QString& number);
    // The new-ticket dialog, then the new ticket after the reload.
    void newTicket();

protected:
    QList<QWidget*> body(const core::Json& page) override;
    QList<QWidget*> tools(const core::Json& page) override;

private:
    QList<QWidget*> summary(const core::Json& page, const core::Json& card);
};

// The status pill's text: "done" → "Done", "cancelled" → "Cancelled", any
// other text with its first letter in upper case.
QString ticketStatusText(const QString& status);

class NewTicket : public QWidget {
    Q_OBJECT
public:
    explicit NewTicket(QStringList groups, QWidget* parent = nullptr);

    QLineEdit* pallet() const { return pallet_; }
    QComboBox* group() const { return group_; }
    const std::optional<QString>& error() const { return error_; }
    bool saving() const { return saving_; }
    const QString& filePath() const { return path_; }

    void pick();
    void save();

private:
    void draw();

    QStringList groups_;
    QLineEdit* pallet_;
    QComboBox* group_;
    core::KitButton* fileButton_;
    core::KitButton* cancelButton_;
    core::KitButton* createButton_;
    core::Text* errorText_;
    QVBoxLayout* fileSlot_;
    QHBoxLayout* actionSlot_;
    QString path_;
    std::optional<QString> error_;
    bool saving_ = false;
};

// The pending dialog's paging over the rows it fetched once.
struct PendingPage {
    int pages;  // at least 1
    int page;   // the stored index clamped to the pages
    int first;  // first row shown
    int count;  // rows shown
};
PendingPage pendingPage(qint64 rows, int index);

class PendingDialog : public QWidget {
    Q_OBJECT
public:
    PendingDialog(QString date, QString group, QString show, QString title, bool exportable,
                  QWidget* parent = nullptr);

    const core::Query& query() const { return q_; }
    const std::optional<core::Json>& rows() const { return rows_; }
    const std::optional<QString>& error() const { return error_; }
    int pageIndex() const { return page_; }
    void setPage(int index);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void redraw();

    core::Query q_;
    QString title_;
    bool export_;
    std::optional<core::Json> rows_;
    std::optional<QString> error_;
    int page_ = 0;
    QWidget* content_ = nullptr;
};

}  // namespace outbound

#pragma once
// The courier handover ticket dialog: the ticket with its DOs, adding and
// removing DOs, the problem filter, the handover sheet in the chosen ink, the
// export, cancelling with a reason and closing with the signed paper. Every
// action goes to the server and the dialog reads the ticket again.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/json/json.h"
#include "pages/outbound/outbound_colors.h"

class QLineEdit;
class QVBoxLayout;

namespace core {
class Route;
class SignedPaperForm;
}  // namespace core

namespace outbound {

// The handover screens draw in the outbound palette.
namespace handover_colors = colors;

// The print ink of handover sheets, kept on this computer: "k", "c" or "m";
// "k" when nothing usable is stored.
QString handoverInk();
// Stores the ink; a failing store is ignored.
void storeHandoverInk(const QString& ink);
// /ops/outbound/handover/<number>/print?ink=<ink>
QString handoverPrintPath(const core::Json& number, const QString& ink);

// The chip filter: "all" keeps every row, "ok" the rows without problems,
// any other key the rows that carry it.
bool passesChip(const core::Json& row, const QString& chip);

class HandoverTicket : public QWidget {
    Q_OBJECT
public:
    HandoverTicket(QString number, core::Json problems, QWidget* parent = nullptr);
    ~HandoverTicket() override;

    const QString& number() const { return number_; }
    const std::optional<core::Json>& ticket() const { return ticket_; }
    const std::optional<QString>& error() const { return error_; }
    const QString& chip() const { return chip_; }
    const QString& ink() const { return ink_; }
    bool changed() const { return changed_; }
    const std::optional<QString>& addMessage() const { return addMessage_; }
    QLineEdit* doField() const { return doField_; }
    QLineEdit* koliField() const { return koliField_; }

    void load();
    void add();
    void remove(const core::Json& row);
    void cancel();
    void setInk(const QString& ink);
    void setChip(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void redraw();
    void closeWith(bool result);
    // The ticket's API address with `tail` appended.
    QString ticketPath(const QString& tail = {}) const;
    // Posts an action on the ticket; on success the ticket counts as changed and is read again.
    void act(const QString& tail, const core::Json& body);
    QWidget* header();
    QWidget* toolRow();
    QList<QWidget*> doneOrClose(const core::Json& ticket);
    QWidget* chips(const core::Json& ticket);
    QWidget* rows(const core::Json& ticket);
    QWidget* addRow();
    void fitTo(const QWidget& window);

    QString number_;
    core::Json problems_;
    std::optional<core::Json> ticket_;
    std::optional<QString> error_;
    QString chip_ = QStringLiteral("all");
    QString ink_ = QStringLiteral("k");
    bool changed_ = false;
    std::optional<QString> addMessage_;

    // Kept across redraws: typed text and chosen files survive a reload.
    QLineEdit* doField_;
    QLineEdit* koliField_;
    QPointer<core::SignedPaperForm> form_;
    QVBoxLayout* col_;
    QWidget* content_ = nullptr;
};

// Opens the ticket dialog over the navigator that holds `context`. The
// route's result: the changed flag on the close button, true after the signed
// paper was uploaded, none when dismissed otherwise.
core::Route* showHandoverTicket(QWidget* context, const QString& number, const core::Json& problems);

}  // namespace outbound

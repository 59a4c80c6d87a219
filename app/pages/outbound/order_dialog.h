#pragma once
// The outbound order dialog: an order's details, its six steps with their
// times in WIB, its items, the thread of remarks users write to each other,
// and marking the order as cancelled. Every change goes to the server and
// the dialog reads the order again.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/json/json.h"
#include "core/task.h"

class QBoxLayout;
class QHBoxLayout;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace outbound {

// Shows the dialog for `code` over the navigator that holds `context`;
// completes, with no result, when it is closed.
core::Task showOrderModal(QWidget* context, const QString& apiBase, const QString& code);

// What the status pill says and how it looks.
QString orderStatusText(const core::Json& order);
struct StatusLook {
    QColor bg, fg;
};
StatusLook orderStatusLook(const core::Json& order);
// Whether "Remark as Cancelled" can be tapped, and its tooltip.
bool canMarkCancelled(const core::Json& order);
QString markTooltip(const core::Json& order);
// A remark's WIB day (YYYY-MM-DD) and time (HH:MM); empty without a date.
QString remarkDay(const core::Json& remark);
QString remarkTime(const core::Json& remark);
// The grey line over a remark's bubble.
QString remarkByline(const core::Json& remark);

class RemarkField;

class OrderModal : public QWidget {
    Q_OBJECT
public:
    OrderModal(QString apiBase, QString code, QWidget* parent = nullptr);

    const QString& code() const { return code_; }
    const std::optional<core::Json>& order() const { return order_; }
    const core::Json& remarks() const { return remarks_; }
    const std::optional<QString>& error() const { return error_; }
    bool sending() const { return sending_; }
    QPlainTextEdit* remarkField() const;
    QScrollArea* thread() const { return thread_; }

    void load();
    void send();
    void markCancelled();

private:
    void fitTo(const QWidget& window);
    void redraw();
    void drawSendButton();
    QWidget* details();
    QWidget* threadContent();
    QWidget* markControl();
    void toBottom();

    QString apiBase_;
    QString code_;
    std::optional<core::Json> order_;
    core::Json remarks_ = core::Json::array();
    std::optional<QString> error_;
    bool sending_ = false;
    bool stickBottom_ = false;

    QVBoxLayout* bodySlot_;
    QWidget* message_;   // error or "Loading…"
    QWidget* split_;     // details | remarks
    QBoxLayout* splitBox_;
    QWidget* splitLine_;
    QScrollArea* details_;
    QVBoxLayout* chatHead_;
    QScrollArea* thread_;
    RemarkField* field_;
    QHBoxLayout* sendSlot_;
    QPointer<QWidget> sendButton_;
};

}  // namespace outbound

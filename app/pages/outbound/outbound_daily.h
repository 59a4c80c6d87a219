#pragma once
// One day of an outbound pipeline: the stage cards with their counts and
// pending pills, the brand cards, the courier-group cards in their two
// columns, and the order lists that a picked stage, brand or group opens.
// The view fetches nothing: the page hands it the day's figures, and gives
// it again on each refetch of the same day (forDay), so picks and open lists
// survive; another day gets a fresh view.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/json/json.h"
#include "pages/outbound/outbound_day.h"

class QVBoxLayout;

namespace outbound {

class OrderListCard;

struct DailyParams {
    const OutboundDay* day = nullptr;
    QString date;               // the day's key, sent by the lists as `date`
    core::Json summary;         // stage counts and pending numbers
    core::Json cancelledTotal;  // a number; 0 when the document has none
    core::Json partners;        // brand entries
    core::Json groups;          // courier-group entries
    bool canRemark = false;
    bool canExport = false;
};

// The value of a stage in a brand or group entry (or in the summary, when
// `map` is params.summary itself): the Cancel stage reads `cancelled` (the
// summary's: cancelledTotal), the others their key; 0 when absent.
core::Json stageValue(const DailyParams& params, const Stage& stage, const core::Json& map, bool isSummary);
// A group entry holds `group`; its name is then `group`, else `partner`, as text.
bool isGroupEntry(const core::Json& entry);
QString entryName(const core::Json& entry);
// Cards per row of a grid `width` wide: `wide` from 900, `mid` from 560, else `phone`.
int gridColumns(int width, int wide, int mid, int phone = 2);

class OutboundDaily : public QWidget {
    Q_OBJECT
public:
    explicit OutboundDaily(DailyParams params, QWidget* parent = nullptr);

    // The view of `params`' day: the one in `slot` when it shows the same day
    // of the same pipeline (given the new figures), else a new one put in `slot`.
    static OutboundDaily* forDay(QPointer<OutboundDaily>& slot, DailyParams params);

    const DailyParams& params() const { return params_; }
    void setParams(DailyParams params);

    const Stage* selectedStage() const { return stage_; }
    const std::optional<core::Json>& selection() const { return selection_; }
    // The stage picked among the selection's tiles (the lead stage when none is).
    const Stage& selectionStage() const;
    OrderListCard* stageList() const { return stageList_; }
    OrderListCard* selectionList() const { return selectionList_; }

    // What the taps do.
    void tapStage(const Stage& stage);
    void tapPartner(const core::Json& entry);
    void tapGroup(const core::Json& entry);
    void tapTile(const Stage& stage);

private:
    // Picks `entry`, or drops the pick when `picked` says it is the one picked now.
    void toggleSelection(const core::Json& entry, bool picked);
    void rebuild();
    void syncLists();
    QWidget* stageCard(const Stage& stage);
    QWidget* behindPill(const core::Json& n);
    QWidget* partnerCard(const core::Json& entry);
    QWidget* groupCard(const core::Json& entry);
    QWidget* countsLine(const core::Json& entry, bool group);
    QWidget* groupColumns();
    QWidget* partnerStats();
    QWidget* heading(const QString& text);

    DailyParams params_;
    const Stage* stage_ = nullptr;
    std::optional<core::Json> selection_;
    const Stage* selectionStage_ = nullptr;

    QVBoxLayout* box_;
    QPointer<OrderListCard> stageList_;
    QString stageListKey_;
    QPointer<OrderListCard> selectionList_;
    QString selectionListKey_;
    QList<QPointer<QWidget>> drawn_;
};

}  // namespace outbound

#pragma once
// The constant description of an outbound pipeline that the progress and
// process pages hand to the shared day view: where its server API lives, its
// stages left to right and which stage counts feed the brand and group cards.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace outbound {

struct Stage {
    QString key;         // key of its count in the day summary and every brand or group entry
    QString label;       // card, tile and order-list title
    QString icon;        // asset name, drawn through stageIcon()
    QString sortColumn;  // sent as `sort` when this stage's orders are listed
    bool isCancel = false;
    std::optional<QString> pendingKey;  // key of the stage's pending number; none: no pill
};

// A stage is identified by the record itself: compare addresses, never fields.
struct OutboundDay {
    QString apiBase;  // no trailing "/"
    std::vector<Stage> stages;  // first the Cancel stage, then the lead stage
    QStringList stepColumns;    // "OP", "Print", "WH", "QC", "OB", "PL"
    QString entryKey;
    QString finalKey;
    bool skuView = false;

    const Stage& cancelStage() const { return stages.at(0); }
    const Stage& leadStage() const { return stages.at(1); }
    // The label of the first stage with `key`, else the key upper-cased.
    QString stageLabel(const QString& key) const;
};

// Orders from entry (OP) to the courier (PL).
const OutboundDay& progressDay();
// The warehouse's own work, from WH to PL.
const OutboundDay& processDay();

// The name PageIcon draws for a stage's asset name ("icon/icon_box_x").
QString stageIcon(const QString& asset);

}  // namespace outbound

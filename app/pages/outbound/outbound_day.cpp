/*
 * Builds the two fixed pipeline descriptions, progress and process, as function-local statics that
 * are made once and then handed out by reference, so each Stage keeps one address for the whole
 * run and callers can compare stages by address. stageLabel looks a stage up by key, and stageIcon
 * turns a stage's asset name into the name PageIcon draws.
 */
#include "pages/outbound/outbound_day.h"

#include <QHash>

namespace outbound {

// A linear scan in stage order, so with duplicate keys the first one wins; an unknown key such as
// "foo" comes back as "FOO".
QString OutboundDay::stageLabel(const QString& key) const {
    for (const Stage& s : stages)
        if (s.key == key) return s.label;
    return key.toUpper();
}

const OutboundDay& progressDay() {
    // The order of this list matters: index 0 must be the Cancel stage and index 1 the entry stage
    // "op", because cancelStage() and leadStage() read those positions with at().
    static const OutboundDay day{
        QStringLiteral("/api/outbound"),
        {
            {"cancelled", "Cancel", "icon/icon_box_x", "op_timestamp", true, std::nullopt},
            {"op", "OP", "icon/icon_circle_arrow_gear_box", "op_timestamp", false, std::nullopt},
            {"print", "Print", "icon/icon_printer_barcode", "printed", false, QStringLiteral("printPending")},
            {"wh", "WH", "icon/icon_box_shelving", "warehouse_timestamp", false, QStringLiteral("whPending")},
            {"parvex", "QC", "icon/icon_box_check", "state", false, QStringLiteral("parvexPending")},
            {"staging", "OB", "icon/icon_peaple_boxs_conveyor", "outbound_timestamp", false,
             QStringLiteral("stagingPending")},
            {"courier", "PL", "icon/icon_box_in_truck", "courier_timestamp", false, QStringLiteral("courierPending")},
        },
        {"OP", "Print", "WH", "QC", "OB", "PL"},
        QStringLiteral("op"),
        QStringLiteral("courier"),
        true,
    };
    return day;
}

const OutboundDay& processDay() {
    // This day has the same layout as the progress day, with Cancel first and then "wh". It starts
    // at the warehouse, so it has no OP or Print stage, and skuView is false.
    static const OutboundDay day{
        QStringLiteral("/api/outbound/process"),
        {
            {"cancelled", "Cancel", "icon/icon_box_x", "warehouse_timestamp", true, std::nullopt},
            {"wh", "WH", "icon/icon_box_shelving", "warehouse_timestamp", false, std::nullopt},
            {"qc", "QC", "icon/icon_box_check", "state", false, QStringLiteral("qcPending")},
            {"ob", "OB", "icon/icon_peaple_boxs_conveyor", "outbound_timestamp", false, QStringLiteral("obPending")},
            {"pl", "PL", "icon/icon_box_in_truck", "courier_timestamp", false, QStringLiteral("plPending")},
        },
        {"WH", "QC", "OB", "PL"},
        QStringLiteral("wh"),
        QStringLiteral("pl"),
        false,
    };
    return day;
}

QString stageIcon(const QString& asset) {
    // The stage pictures are drawn with the outline set, matched by meaning.
    static const QHash<QString, QString> t = {
        {QStringLiteral("icon/icon_box_x"), QStringLiteral("package-off")},
        {QStringLiteral("icon/icon_circle_arrow_gear_box"), QStringLiteral("package-import")},
        {QStringLiteral("icon/icon_printer_barcode"), QStringLiteral("printer")},
        {QStringLiteral("icon/icon_box_shelving"), QStringLiteral("building-warehouse")},
        {QStringLiteral("icon/icon_box_check"), QStringLiteral("checkbox")},
        {QStringLiteral("icon/icon_peaple_boxs_conveyor"), QStringLiteral("forklift")},
        {QStringLiteral("icon/icon_box_in_truck"), QStringLiteral("truck-loading")},
    };
    // An asset outside the table, or an empty one, comes back unchanged.
    const auto it = t.constFind(asset);
    // A known asset gets the "tabler:" prefix, so "icon/icon_printer_barcode" becomes
    // "tabler:printer".
    return it == t.constEnd() ? asset : QStringLiteral("tabler:") + *it;
}

}  // namespace outbound

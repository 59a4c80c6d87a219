/*
 * Maps each registry page key to the function that makes that page's screen. Home and the outbound
 * keys build real screens. Every other listed key, and any key missing from the table, gets a
 * PlaceholderPage that carries the key. The builder is called each time a screen is needed, so
 * each call makes a fresh widget with no parent and hands it to the caller.
 */
#include "core/registry/screens.h"

#include <QHash>

#include "core/home/home_screen.h"
#include "core/registry/placeholder_page.h"
#include "pages/outbound/handover_page.h"
#include "pages/outbound/import_page.h"
#include "pages/outbound/instant_page.h"
#include "pages/outbound/prepack_page.h"
#include "pages/outbound/process_page.h"
#include "pages/outbound/progress_page.h"

namespace core {

namespace {

// Until its feature lands, a page is reached through the placeholder.
ScreenBuilder placeholder(const char* key) {
    // The conversion happens once, when the table is built, not on every call of the builder.
    const QString k = QString::fromLatin1(key);
    // The cast makes the lambda return QWidget*, the type ScreenBuilder declares. Each call makes
    // a new page.
    return [k] { return static_cast<QWidget*>(new PlaceholderPage(k)); };
}

// A function-local static: the hash is built on the first lookup, exactly once (the language
// guarantees this even across threads), and lives until exit. A key written differently from the
// registry's key never matches, and that page silently gets the fallback placeholder in
// screenBuilder.
const QHash<QString, ScreenBuilder>& table() {
    // One line per registry key. A feature that builds its screen replaces
    // its line: {QStringLiteral("asset"), []() -> QWidget* { return new finance::AssetScreen; }}.
    static const QHash<QString, ScreenBuilder> t = {
        {QStringLiteral("home"), []() -> QWidget* { return new HomeScreen; }},
        {QStringLiteral("inbound_progress"), placeholder("inbound_progress")},
        {QStringLiteral("inbound_received"), placeholder("inbound_received")},
        {QStringLiteral("inbound_relabel"), placeholder("inbound_relabel")},
        {QStringLiteral("inbound_import"), placeholder("inbound_import")},
        {QStringLiteral("occupancy"), placeholder("occupancy")},
        {QStringLiteral("occupancy_transfer"), placeholder("occupancy_transfer")},
        {QStringLiteral("occupancy_wh_stock"), placeholder("occupancy_wh_stock")},
        {QStringLiteral("occupancy_doriviv"), placeholder("occupancy_doriviv")},
        {QStringLiteral("occupancy_doriviv_v2"), placeholder("occupancy_doriviv_v2")},
        {QStringLiteral("occupancy_stock"), placeholder("occupancy_stock")},
        {QStringLiteral("occupancy_layout_v2"), placeholder("occupancy_layout_v2")},
        {QStringLiteral("occupancy_planning"), placeholder("occupancy_planning")},
        {QStringLiteral("outbound_process"), []() -> QWidget* { return new outbound::OutboundProcessScreen; }},
        {QStringLiteral("outbound"), []() -> QWidget* { return new outbound::OutboundProgressScreen; }},
        {QStringLiteral("outbound_instant"), []() -> QWidget* { return new outbound::OutboundInstantScreen; }},
        {QStringLiteral("outbound_handover"), []() -> QWidget* { return new outbound::OutboundHandoverScreen; }},
        {QStringLiteral("outbound_prepack"), []() -> QWidget* { return new outbound::OutboundPrepackScreen; }},
        {QStringLiteral("outbound_import"), []() -> QWidget* { return new outbound::OutboundImportScreen; }},
        {QStringLiteral("return"), placeholder("return")},
        {QStringLiteral("return_progress"), placeholder("return_progress")},
        {QStringLiteral("return_input"), placeholder("return_input")},
        {QStringLiteral("return_transfer"), placeholder("return_transfer")},
        {QStringLiteral("return_detail"), placeholder("return_detail")},
        {QStringLiteral("return_jnt"), placeholder("return_jnt")},
        {QStringLiteral("return_cctv"), placeholder("return_cctv")},
        {QStringLiteral("scorecard_agenda"), placeholder("scorecard_agenda")},
        {QStringLiteral("scorecard_summary"), placeholder("scorecard_summary")},
        {QStringLiteral("scorecard_inbound"), placeholder("scorecard_inbound")},
        {QStringLiteral("scorecard_occupancy"), placeholder("scorecard_occupancy")},
        {QStringLiteral("scorecard_accuracy"), placeholder("scorecard_accuracy")},
        {QStringLiteral("scorecard_outbound"), placeholder("scorecard_outbound")},
        {QStringLiteral("scorecard_return"), placeholder("scorecard_return")},
        {QStringLiteral("user_employee"), placeholder("user_employee")},
        {QStringLiteral("user_attendance"), placeholder("user_attendance")},
        {QStringLiteral("user_schedule"), placeholder("user_schedule")},
        {QStringLiteral("user_detail"), placeholder("user_detail")},
        {QStringLiteral("user_attendances"), placeholder("user_attendances")},
        {QStringLiteral("user_clock"), placeholder("user_clock")},
        {QStringLiteral("user_org"), placeholder("user_org")},
        {QStringLiteral("asset"), placeholder("asset")},
        {QStringLiteral("finance_faktur"), placeholder("finance_faktur")},
        {QStringLiteral("finance_consumable"), placeholder("finance_consumable")},
        {QStringLiteral("finance_petty_cash"), placeholder("finance_petty_cash")},
        {QStringLiteral("finance_storage_fee"), placeholder("finance_storage_fee")},
        {QStringLiteral("finance_mpp"), placeholder("finance_mpp")},
        {QStringLiteral("finance_payment"), placeholder("finance_payment")},
        {QStringLiteral("scraping"), placeholder("scraping")},
        {QStringLiteral("superset"), placeholder("superset")},
        {QStringLiteral("appsheet"), placeholder("appsheet")},
        {QStringLiteral("cctv"), placeholder("cctv")},
        {QStringLiteral("kalvorn_labeling"), placeholder("kalvorn_labeling")},
        {QStringLiteral("health"), placeholder("health")},
        {QStringLiteral("users"), placeholder("users")},
    };
    // Returned by reference, so a lookup never copies the hash.
    return t;
}

}  // namespace

// Returns a copy of the stored std::function, which the caller may keep and call as often as it
// likes. An unknown key, the empty one included, still yields a working builder whose placeholder
// shows that key, just as a listed placeholder line would.
ScreenBuilder screenBuilder(const QString& key) {
    // Both calls to table() return the same static hash, so the iterator and constEnd() belong to
    // one container.
    const auto it = table().constFind(key);
    if (it != table().constEnd()) return *it;
    // `key` is captured by value because the reference parameter does not outlive this call.
    return [key] { return static_cast<QWidget*>(new PlaceholderPage(key)); };
}

}  // namespace core

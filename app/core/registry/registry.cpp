/*
 * Keeps the application's pages as one constant table. On first use it derives from that table the
 * sidebar entries and the key-to-path pairs, both in table order. Lookups by key or by old path
 * are linear scans over these static lists. References to their elements stay valid for the
 * program's life, because the lists are never changed after they are built. A page is visible only
 * when the session reports it and its permission, if it has one, is granted.
 */
#include "core/registry/registry.h"

#include "core/registry/screens.h"
#include "core/session/session.h"

namespace core {

namespace {

// Describes one page as written in the table. Its text fields are UTF-8 literals that text()
// converts when the derived lists are built.
struct Row {
    const char* group;  // null: top level
    const char* key;
    const char* label;
    const char* title;
    const char* icon;
    // This is the server path of the page's document, returned by pagePath() and fetched by
    // PlaceholderPage.
    const char* path;
    const char* permission;  // null: none
    // Copied to SidebarPage::inMenu. In kRows only user_clock is false, yet pageByKey() and
    // pagePath() still find it.
    bool inMenu;
};

// Menu order; groups appear in the order of their first entry.
constexpr Row kRows[] = {
    {nullptr, "home", "Home", "Home", "page_home", "/", nullptr, true},
    {"Inbound", "inbound_progress", "Progress", "Inbound Progress", "page_progress", "/inbound/progress", "inbound_progress.progress.view", true},
    {"Inbound", "inbound_received", "Received", "Inbound Received", "page_inbound_received", "/inbound/received", "inbound_received.received.view", true},
    {"Inbound", "inbound_relabel", "Relabel", "Inbound Relabel", "page_inbound_relabel", "/inbound/relabel", "inbound_relabel.relabel.view", true},
    {"Inbound", "inbound_import", "Import", "Inbound Import", "page_import", "/inbound/import", nullptr, true},
    {"Inventory", "occupancy", "Occupancy", "Inventory Occupancy", "page_occupancy", "/inventory/occupancy", nullptr, true},
    {"Inventory", "occupancy_transfer", "Transfer", "Inventory Transfer", "page_transfer", "/inventory/transfer", "occupancy_transfer.transfer.view", true},
    {"Inventory", "occupancy_wh_stock", "Stock", "Inventory Stock", "page_stock", "/inventory/stock", "occupancy_wh_stock.stock.view", true},
    {"Inventory", "occupancy_doriviv", "Doriviv", "Inventory Doriviv", "page_doriviv", "/inventory/doriviv", "occupancy_doriviv.doriviv.view", true},
    {"Inventory", "occupancy_doriviv_v2", "Doriviv V2", "Inventory Doriviv V2", "page_doriviv", "/inventory/doriviv-v2", nullptr, true},
    {"Inventory", "occupancy_stock", "SCM", "Inventory SCM", "page_stock", "/inventory/scm", "occupancy_stock.stock.view", true},
    {"Inventory", "occupancy_layout_v2", "Layout v2", "Inventory Layout v2", "page_occupancy", "/inventory/layout-v2", nullptr, true},
    {"Inventory", "occupancy_planning", "Planning", "Inventory Planning", "page_occupancy", "/inventory/planning", nullptr, true},
    {"Outbound", "outbound_process", "Process", "Outbound Process", "page_process", "/outbound/process", nullptr, true},
    {"Outbound", "outbound", "Progress", "Outbound Progress", "page_progress", "/outbound/progress", nullptr, true},
    {"Outbound", "outbound_instant", "Instant", "Outbound Instant", "page_outbound", "/outbound/instant", nullptr, true},
    {"Outbound", "outbound_handover", "Handover", "Outbound Handover", "page_outbound", "/outbound/handover", nullptr, true},
    {"Outbound", "outbound_prepack", "Prepack", "Outbound Prepack", "page_outbound", "/outbound/prepack", nullptr, true},
    {"Outbound", "outbound_import", "Import", "Outbound Import", "page_import", "/outbound/import", nullptr, true},
    {"Return", "return", "Process", "Return Process", "page_process", "/return/process", nullptr, true},
    {"Return", "return_progress", "Progress", "Return Progress", "page_progress", "/return/progress", nullptr, true},
    {"Return", "return_input", "Input", "Return Input", "page_import", "/return/input", nullptr, true},
    {"Return", "return_transfer", "Transfer", "Return Transfer", "page_transfer", "/return/transfer", nullptr, true},
    {"Return", "return_detail", "Detail", "Return Detail", "page_users_detail", "/return/detail", nullptr, true},
    {"Return", "return_jnt", "JNT", "Return JNT", "page_return", "/return/jnt", nullptr, true},
    {"Return", "return_cctv", "CCTV", "Return CCTV", "page_cctv", "/return/cctv", "return_cctv.cctv.view", true},
    {"Scorecard", "scorecard_agenda", "Agenda", "Scorecard Agenda", "page_scorecard", "/scorecard/agenda", nullptr, true},
    {"Scorecard", "scorecard_summary", "Summary", "Summary KPI", "page_scorecard", "/scorecard/summary", nullptr, true},
    {"Scorecard", "scorecard_inbound", "Inbound", "Scorecard Inbound", "page_inbound", "/scorecard/inbound", nullptr, true},
    {"Scorecard", "scorecard_occupancy", "Occupancy", "Scorecard Occupancy", "page_occupancy", "/scorecard/occupancy", nullptr, true},
    {"Scorecard", "scorecard_accuracy", "Accuracy", "Scorecard Accuracy", "page_stock", "/scorecard/accuracy", nullptr, true},
    {"Scorecard", "scorecard_outbound", "Outbound", "Scorecard Outbound", "page_outbound", "/scorecard/outbound", nullptr, true},
    {"Scorecard", "scorecard_return", "Return", "Scorecard Return", "page_return", "/scorecard/return", nullptr, true},
    {"Office", "user_employee", "Employee", "Office Employee", "page_users_detail", "/office/employee", nullptr, true},
    {"Office", "user_attendance", "Attendance", "Office Attendance", "page_users_attendance", "/office/attendance", nullptr, true},
    {"Office", "user_schedule", "Schedule", "Office Schedule", "page_users_attendance", "/office/schedule", nullptr, true},
    {"Office", "user_detail", "Employees", "Office Employees", "page_users_detail", "/office/detail", nullptr, true},
    {"Office", "user_attendances", "Attendances", "Office Attendances", "page_users_attendance", "/office/attendances", nullptr, true},
    {"Office", "user_clock", "Clock", "Clock", "page_users_attendance", "/office/clock", nullptr, false},
    {"Office", "user_org", "Organization", "Office Organization", "page_users_org", "/office/organization", nullptr, true},
    {"Finance", "asset", "Asset", "Finance Asset", "page_finance_asset", "/finance/asset", nullptr, true},
    {"Finance", "finance_faktur", "Faktur", "Faktur", "logo/logo_tolvek", "/finance/faktur", nullptr, true},
    {"Finance", "finance_consumable", "Consumable", "Finance Consumable", "page_finance_consumeable", "/finance/consumable", nullptr, true},
    {"Finance", "finance_petty_cash", "Petty Cash", "Finance Petty Cash", "page_finance_petty_cash", "/finance/petty-cash", nullptr, true},
    {"Finance", "finance_storage_fee", "Storage Fee", "Finance Storage Fee", "page_finance_storage_fee", "/finance/storage-fee", nullptr, true},
    {"Finance", "finance_mpp", "MPP", "Finance MPP", "page_finance_mpp", "/finance/mpp", "finance_mpp.mpp.view", true},
    {"Finance", "finance_payment", "Payment", "Finance Payment", "page_finance_payment", "/finance/payment", nullptr, true},
    {"System", "scraping", "Veltor", "Veltor Control", "page_scraping", "/system/veltor", "scraping.control.view", true},
    {"System", "superset", "Superset", "Superset", "page_superset", "/system/superset", "superset.superset.view", true},
    {"System", "appsheet", "AppSheet", "AppSheet", "page_appsheet", "/system/appsheet", "appsheet.appsheet.view", true},
    {"System", "cctv", "CCTV", "System CCTV", "page_cctv", "/system/cctv", "cctv.cctv.view", true},
    {"System", "kalvorn_labeling", "Kalvorn", "Kalvorn", "page_kalvorn", "/system/kalvorn", nullptr, true},
    {"System", "health", "Health", "Server Health", "page_health", "/system/health", "health.health.view", true},
    {"System", "users", "User Auth", "User Auth", "page_users_auth", "/system/user-auth", nullptr, true},
};

// fromUtf8 keeps any non-ASCII text intact. Callers check the nullable group and permission fields
// before calling it.
QString text(const char* s) { return QString::fromUtf8(s); }

}  // namespace

const std::vector<SidebarPage>& sidebar() {
    // Built once, on the first call, by a lambda run on the spot; C++ runs that first
    // initialisation exactly once even with several threads.
    static const std::vector<SidebarPage> pages = [] {
        std::vector<SidebarPage> out;
        for (const Row& r : kRows) {
            SidebarPage p;
            // A null group leaves p.group at its default; this is how top-level pages such as home
            // are marked.
            if (r.group) p.group = text(r.group);
            p.key = text(r.key);
            p.label = text(r.label);
            p.title = text(r.title);
            p.icon = text(r.icon);
            // Each entry asks for its screen builder by key when the list is first built, not on
            // each use.
            p.builder = screenBuilder(p.key);
            // Rows with a null permission leave it unset, and visible() then skips the permission
            // check.
            if (r.permission) p.permission = text(r.permission);
            p.inMenu = r.inMenu;
            out.push_back(std::move(p));
        }
        return out;
    }();
    return pages;
}

const SidebarPage* pageByKey(const QString& key) {
    // Returns the address of the first matching entry inside the static vector, which stays valid
    // because the vector never changes. Unknown keys give null.
    for (const SidebarPage& p : sidebar())
        if (p.key == key) return &p;
    return nullptr;
}

const PathPairs& pagePaths() {
    static const PathPairs paths = [] {
        PathPairs out;
        // Keeps table order, with one pair for each row of kRows.
        for (const Row& r : kRows) out.emplace_back(text(r.key), text(r.path));
        return out;
    }();
    return paths;
}

QString pagePath(const QString& key) {
    // Linear search; an unknown key gives an empty string, which PlaceholderPage takes to mean
    // there is no document to fetch.
    for (const auto& [k, p] : pagePaths())
        if (k == key) return p;
    return {};
}

const PathPairs& routeAliases() {
    // Maps old paths to current ones, and every target is a path in kRows: "/occupancy/stock" goes
    // to "/inventory/scm".
    static const PathPairs aliases = {
        {QStringLiteral("/occupancy"), QStringLiteral("/inventory/occupancy")},
        {QStringLiteral("/occupancy/layout-v2"), QStringLiteral("/inventory/layout-v2")},
        {QStringLiteral("/occupancy/stock"), QStringLiteral("/inventory/scm")},
        {QStringLiteral("/occupancy/wh-stock"), QStringLiteral("/inventory/stock")},
        {QStringLiteral("/occupancy/doriviv"), QStringLiteral("/inventory/doriviv")},
        {QStringLiteral("/occupancy/transfer"), QStringLiteral("/inventory/transfer")},
        {QStringLiteral("/users/detail"), QStringLiteral("/office/detail")},
        {QStringLiteral("/users/attendance"), QStringLiteral("/office/attendance")},
        {QStringLiteral("/users/auth"), QStringLiteral("/system/user-auth")},
        {QStringLiteral("/scraping"), QStringLiteral("/system/veltor")},
        {QStringLiteral("/superset"), QStringLiteral("/system/superset")},
        {QStringLiteral("/appsheet"), QStringLiteral("/system/appsheet")},
        {QStringLiteral("/cctv"), QStringLiteral("/system/cctv")},
        {QStringLiteral("/kalvorn/labeling"), QStringLiteral("/system/kalvorn")},
        {QStringLiteral("/health"), QStringLiteral("/system/health")},
    };
    return aliases;
}

QString aliasOf(const QString& path) {
    // Looks up one exact match in a single step: "/users/auth" gives "/system/user-auth".
    // "/users/auth/" or any current path comes back unchanged.
    for (const auto& [old, now] : routeAliases())
        if (old == path) return now;
    return path;
}

// The path is looked up on each call rather than stored in SidebarPage.
QString SidebarPage::path() const { return pagePath(key); }

// Both hasPage(key) and, when the row has a permission, can() must agree. Home has no permission,
// so it depends on hasPage() alone.
bool SidebarPage::visible() const { return hasPage(key) && (!permission || can(*permission)); }

}  // namespace core

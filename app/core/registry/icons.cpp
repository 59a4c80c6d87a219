/*
 * Turns icon keys into files under the assets folder. Plain keys go through a fixed table to
 * Tabler outline names. Keys starting with "logo/" name the project's own SVG in the logos folder.
 * Every lookup checks the disk, giving an empty path or an empty icon when the file is absent. The
 * assets folder is derived from where the icon set was found, with a folder beside the executable
 * as fallback.
 */
#include "core/registry/icons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include "core/ui/icons.h"

namespace core {

namespace {

const QHash<QString, QString>& table() {
    // Keys not listed here give an empty name, which tablerFile() turns into an empty path.
    static const QHash<QString, QString> t = {
        {QStringLiteral("page_home"), QStringLiteral("home")},
        {QStringLiteral("page_progress"), QStringLiteral("progress-check")},
        {QStringLiteral("page_inbound_received"), QStringLiteral("package-import")},
        {QStringLiteral("page_inbound_relabel"), QStringLiteral("tags")},
        {QStringLiteral("page_import"), QStringLiteral("file-import")},
        {QStringLiteral("page_occupancy"), QStringLiteral("building-warehouse")},
        {QStringLiteral("page_transfer"), QStringLiteral("arrows-exchange")},
        {QStringLiteral("page_stock"), QStringLiteral("stack-3")},
        {QStringLiteral("page_doriviv"), QStringLiteral("ruler-measure")},
        {QStringLiteral("page_process"), QStringLiteral("settings-automation")},
        {QStringLiteral("page_outbound"), QStringLiteral("truck-delivery")},
        {QStringLiteral("page_users_detail"), QStringLiteral("id-badge-2")},
        {QStringLiteral("page_return"), QStringLiteral("truck-return")},
        {QStringLiteral("page_cctv"), QStringLiteral("device-cctv")},
        {QStringLiteral("page_scorecard"), QStringLiteral("chart-bar")},
        {QStringLiteral("page_inbound"), QStringLiteral("truck-loading")},
        {QStringLiteral("page_users_attendance"), QStringLiteral("calendar-user")},
        {QStringLiteral("page_users_org"), QStringLiteral("hierarchy-2")},
        {QStringLiteral("page_users_auth"), QStringLiteral("user-shield")},
        {QStringLiteral("page_users"), QStringLiteral("users")},
        {QStringLiteral("page_finance"), QStringLiteral("coins")},
        {QStringLiteral("page_finance_asset"), QStringLiteral("briefcase")},
        {QStringLiteral("page_finance_consumeable"), QStringLiteral("basket")},
        {QStringLiteral("page_finance_petty_cash"), QStringLiteral("cash")},
        {QStringLiteral("page_finance_storage_fee"), QStringLiteral("receipt-2")},
        {QStringLiteral("page_finance_mpp"), QStringLiteral("report-money")},
        {QStringLiteral("page_finance_payment"), QStringLiteral("credit-card")},
        {QStringLiteral("page_scraping"), QStringLiteral("robot")},
        {QStringLiteral("page_superset"), QStringLiteral("chart-pie")},
        {QStringLiteral("page_appsheet"), QStringLiteral("table")},
        {QStringLiteral("page_kalvorn"), QStringLiteral("barcode")},
        {QStringLiteral("page_health"), QStringLiteral("heart-rate-monitor")},
        {QStringLiteral("page_database"), QStringLiteral("database")},
    };
    return t;
}

// Turns an absent file into an empty string, so callers test only one thing.
QString existing(const QString& path) { return QFile::exists(path) ? path : QString(); }

QString tablerFile(const QString& name) {
    // An empty name (an unknown key) or a name containing a slash never reaches the disk, so each
    // lookup stays a single file in the outline folder.
    if (name.isEmpty() || name.contains(u'/')) return {};
    return existing(assetsDir() + QStringLiteral("/icons/outline/") + name + QStringLiteral(".svg"));
}

}  // namespace

QString assetsDir() {
    // The icon set's folder is data/assets/icons/outline.
    const QString icons = iconFolder();
    // Goes two levels up from icons/outline: ".../data/assets/icons/outline" gives
    // ".../data/assets". canonicalPath() yields an empty string if that folder does not exist.
    if (!icons.isEmpty()) return QDir(icons + QStringLiteral("/../..")).canonicalPath();
    // Without a known icon folder, data/assets beside the executable is assumed.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets");
}

QString tablerName(const QString& key) { return table().value(key); }

QString iconPath(const QString& key) {
    // mid(5) drops the five characters of "logo/": "logo/logo_tolvek" becomes
    // <assets>/logos/logo_tolvek.svg.
    if (key.startsWith(QStringLiteral("logo/")))
        return existing(assetsDir() + QStringLiteral("/logos/") + key.mid(5) + QStringLiteral(".svg"));
    return tablerFile(tablerName(key));
}

QIcon pageIcon(const QString& key, const QColor& color, int size) {
    // Logos are loaded from their file as they are, so color and size are not applied to them.
    if (key.startsWith(QStringLiteral("logo/"))) {
        // The project's own logos keep their colours.
        const QString file = iconPath(key);
        return file.isEmpty() ? QIcon() : QIcon(file);
    }
    // Unknown keys pass an empty name on to icon().
    return icon(tablerName(key), color, size);
}

}  // namespace core

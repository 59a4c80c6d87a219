#pragma once
// The day and month sections that the progress and process pages both show,
// read from the page document through a table of the keys each page's
// document uses for them.
#include <QList>
#include <QPointer>

#include "core/json/json.h"

class QWidget;

namespace core {
class Loader;
}

namespace outbound {

class OutboundDaily;
struct OutboundDay;

struct DailyKeys {
    const char* title;
    const char* exportPath;  // the day's key is appended
    const char* date;        // the day's key
    const char* dayLabel;
    const char* canNav;
    const char* next;
    const char* prev;
    const char* summary;
    const char* cancelledTotal;
    const char* partners;
    const char* groups;
    const char* canRemark;
    const char* canExport;
};

struct MonthKeys {
    const char* title;
    const char* exportPath;  // the month's key is appended
    const char* monthKey;
    const char* nav;  // an object with nextHref and prevHref, or absent
    const char* label;
};

// The header, the day view (kept in `slot` across refetches of the same day)
// and the space under them; nothing when the document holds no summary.
QList<QWidget*> dailySection(const core::Json& page, const DailyKeys& keys, const OutboundDay& day,
                             core::Loader& loader, QPointer<OutboundDaily>& slot);

// The month's header row; export only when the document allows it
// (canExportSummary), steps only when it holds the navigation object.
QWidget* monthHeader(const core::Json& page, const MonthKeys& keys, core::Loader& loader);

}  // namespace outbound

#pragma once
// The arithmetic of find-in-page, apart from any widget: where a query occurs
// in a text, the order of matches on screen, stepping, the counter and how far
// a scroll area must move to reveal a match.
#include <QList>
#include <QPointF>
#include <QString>

namespace core::find {

// Offsets of the query in `text`, ignoring case, left to right and never
// overlapping ("aaa" holds "aa" once). Offsets index `text` itself, so a
// highlight lands on the characters that are shown.
QList<int> occurrences(const QString& text, const QString& query);

// Where a match sits for ordering: the top-left corner of its text block in
// window coordinates and its offset in that block.
struct Place {
    QPointF corner;
    int start = 0;
};
// Top to bottom, then left to right, then in text order.
bool before(const Place& a, const Place& b);

// The index after stepping by `step` (+1 or -1) through `count` matches,
// wrapping at both ends; 0 when there are none.
int stepIndex(int index, int step, int count);

// "" for an empty query, "No matches", else "3 of 12" (index counted from 0).
QString counterText(const QString& query, int index, int count);

// The scroll value that brings [start, end) (content coordinates) into a
// viewport of `extent` now scrolled to `value`, moving as little as needed:
// unchanged when it already shows; the leading edge wins when it is too big.
int revealValue(int value, int extent, qreal start, qreal end);

}  // namespace core::find

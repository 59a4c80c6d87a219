#pragma once
// Query parameters in the order they were given, and the one encoder every
// request uses. QUrlQuery leaves "+" alone and servers read it as a space, so
// values are percent-encoded here instead.
#include <QString>
#include <utility>
#include <vector>

namespace core {

using Query = std::vector<std::pair<QString, QString>>;

// "a=1&b=x%2By" (no leading "?"); empty for an empty query.
QString encodeQuery(const Query& query);
// path + "?" + query, or "&" when the path already carries a query.
QString withQuery(const QString& path, const Query& query);
// One path segment: "/" and everything else unsafe is encoded.
QString pathSegment(const QString& id);
// Parses "a=1&b=2" (percent-decoding, "+" as space) into ordered pairs.
Query parseQuery(const QString& text);
// The value of `key` in `q`, or the fallback.
QString queryValue(const Query& q, const QString& key, const QString& fallback = {});

}  // namespace core

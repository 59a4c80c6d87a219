/*
 * Builds and reads URL query strings kept as ordered key/value pairs. Encoding percent-encodes
 * every key and value, so "&", "=", "+" and "/" inside a value cannot be misread as separators.
 * Parsing reverses this and also reads "+" as a space.
 */
#include "core/json/query.h"

#include <QUrl>

namespace core {

QString encodeQuery(const Query& query) {
    QString out;
    for (const auto& [k, v] : query) {
        if (!out.isEmpty()) out += u'&';
        // With no exclusions, only A–Z, a–z, 0–9 and "-._~" stay literal, so "x+y" becomes
        // "x%2By"; the output is ASCII, so fromLatin1 is exact.
        out += QString::fromLatin1(QUrl::toPercentEncoding(k));
        out += u'=';
        out += QString::fromLatin1(QUrl::toPercentEncoding(v));
    }
    return out;
}

QString withQuery(const QString& path, const Query& query) {
    const QString q = encodeQuery(query);
    if (q.isEmpty()) return path;
    // Example: "/items?x=1" with {("a","b")} gives "/items?x=1&a=b".
    return path + (path.contains(u'?') ? u'&' : u'?') + q;
}

QString pathSegment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

Query parseQuery(const QString& text) {
    Query out;
    QString t = text;
    if (t.startsWith(u'?')) t.remove(0, 1);
    // SkipEmptyParts drops the empty pieces left by "&&" or a trailing "&".
    for (const QString& part : t.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c"; a bare "flag" gives
        // an empty value.
        QString k = eq < 0 ? part : part.left(eq);
        QString v = eq < 0 ? QString() : part.mid(eq + 1);
        // "+" is replaced before percent-decoding, so an encoded "%2B" still decodes to a literal
        // "+".
        k.replace(u'+', u' ');
        v.replace(u'+', u' ');
        out.emplace_back(QUrl::fromPercentEncoding(k.toUtf8()), QUrl::fromPercentEncoding(v.toUtf8()));
    }
    return out;
}

QString queryValue(const Query& q, const QString& key, const QString& fallback) {
    for (const auto& [k, v] : q)
        if (k == key) return v;
    return fallback;
}

}  // namespace core

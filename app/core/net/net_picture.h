#pragma once
// Brand and courier-group pictures come from the server as plain requests:
// no login cookie and no interceptor, so a missing logo can never end the
// session or move the data version. Pictures that arrived are kept by
// address for the run, and views asking for the same address at once share
// one request.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace core {

// `done` runs once with the bytes (empty on any failure) while `context` lives.
// `path` is taken relative to the configured server.
void fetchPicture(const QString& path, QObject* context, std::function<void(const QByteArray& bytes)> done);

}  // namespace core

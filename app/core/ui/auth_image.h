#pragma once
// A square thumbnail of a server picture, fetched with the user's login.
// Pictures are cached by address for the login's lifetime, and views that ask
// for the same address at once share one request. A tap offers the full
// picture for saving.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

namespace core {

class AuthImage : public QWidget {
    Q_OBJECT
  public:
    AuthImage(const QString& url, int size, QWidget* parent = nullptr);

    const QString& url() const { return url_; }
    int edge() const { return size_; }
    bool loaded() const { return loaded_; }             // the bytes arrived
    const QImage& picture() const { return picture_; }  // decoded at twice the edge at most

    QSize sizeHint() const override { return {size_, size_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void fetch();
    void take(const QByteArray& bytes);

    QString url_;
    int size_;
    bool started_ = false;
    bool loaded_ = false;
    bool pressed_ = false;
    QImage picture_;
};

// Pictures belong to the login that fetched them: the session empties the
// cache on log-out and on a 401. Replies still on their way are not kept.
void clearAuthImageCache();

// The cache keeps at most this many bytes, dropping the least recently used.
inline constexpr qint64 kAuthImageCacheBytes = 32 * 1024 * 1024;
void setAuthImageCacheLimit(qint64 bytes);

// Decodes `bytes` at most `width` pixels wide, keeping the aspect ratio; a
// smaller picture keeps its size. Null when the bytes are not a picture.
QImage decodeThumbnail(const QByteArray& bytes, int width);

}  // namespace core

#pragma once
// Find in page: Ctrl+F (or Meta+F) anywhere in the window opens a small bar at
// the top right; every occurrence of its text in the text shown on the current
// screen (the top page and the dialogs above it) is highlighted, the current
// one in another colour and scrolled into view. Escape anywhere closes it.
//
// It reads text through FindableText (core::Text, custom-painted widgets, and
// an adapter for Qt's own controls),
// walking the navigator's routes from the top down to the first page.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>

#include "core/shell/layer.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QFrame;

namespace core {

class FindableText;

class FindOnPage : public Layer {
    Q_OBJECT
  public:
    static constexpr int kBarWidth = 340;
    static constexpr int kBarHeight = 48;
    static constexpr int kBarInset = 8;
    static constexpr int kRevealMargin = 48;
    static constexpr int kRevealMs = 200;

    explicit FindOnPage(QWidget* child, QWidget* parent = nullptr);
    ~FindOnPage() override;

    struct Match {
        QPointer<QWidget> holder;  // the widget that shows the text
        int block = 0;
        int start = 0;
        int length = 0;
    };
    // A highlight in this layer's coordinates; `current` marks the current match's boxes.
    struct Rect {
        QRectF rect;
        bool current = false;
        bool operator==(const Rect&) const = default;
    };

    bool isOpen() const { return open_; }
    const QList<Match>& matches() const { return matches_; }
    int currentIndex() const { return current_; }
    // The rectangles as they were painted last.
    const QList<Rect>& painted() const { return painted_; }

    QWidget* bar() const;
    QLineEdit* field() const { return field_; }
    QLabel* counter() const { return counter_; }
    QToolButton* previousButton() const { return prev_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* closeButton() const { return close_; }

    void open();
    void close();
    void step(int delta);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    bool key(QObject* receiver, QKeyEvent* e);
    bool mine(QObject* receiver) const;
    void search();
    QList<QWidget*> roots() const;
    void collect(QWidget* w, const QString& query, QList<Match>& out) const;
    void showCurrent();
    void refresh();
    void follow();
    // Takes the highlight rectangles again and repaints when they changed.
    void repaintIfMoved();
    QList<Rect> rects() const;
    // The blocks of each holder, read once per pass: a table's blocks are all its lines.
    using BlockCache = QHash<const FindableText*, QStringList>;
    static QList<QRectF> boxes(const Match& m, BlockCache& cache);
    static FindableText* findable(QWidget* w);
    // The widget a match is drawn in, while it is on screen; else null.
    static QWidget* shownIn(const Match& m);
    QPointF toLayer(QWidget* w, QPointF p) const;
    void scrollToShow(QWidget* w, QRectF area);
    void placeBar();

    class Highlights;
    Highlights* highlights_;
    QFrame* bar_;
    QLineEdit* field_;
    QLabel* counter_;
    QToolButton* prev_;
    QToolButton* next_;
    QToolButton* close_;

    bool open_ = false;
    QList<Match> matches_;
    int current_ = 0;
    QList<Rect> painted_;
    bool followScheduled_ = false;
    QPointer<QWidget> watchedWindow_;
    QPointer<QWidget> focusBefore_;
};

}  // namespace core

#pragma once
// Stat cards: label, value and sub-line in equal cards, four a row from a
// 1024-wide window, else two.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include "core/ui/grid.h"

namespace core {

class FitText;

struct StatCard {
    QString label{};
    QString value{};  // already formatted
    QString sub{};
    QColor color{};  // of the value
};

class StatCards : public ColumnGrid {
    Q_OBJECT
  public:
    explicit StatCards(const QList<StatCard>& cards, bool caps = false, QWidget* parent = nullptr);
    static int perRowFor(int windowWidth) { return windowWidth >= 1024 ? 4 : 2; }
    static int valueSizeFor(int windowWidth) { return windowWidth >= 640 ? 20 : 16; }
    const QList<FitText*>& values() const { return values_; }

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void follow();
    QList<FitText*> values_;
    QPointer<QWidget> window_;
};

// The window is read when the cards are laid out, so they follow its width.
StatCards* statCards(const QList<StatCard>& cards, bool caps = false);

}  // namespace core

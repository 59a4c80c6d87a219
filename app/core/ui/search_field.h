#pragma once
// The kit's two search fields and the filter rule of the second. The line
// edit is the caller's text controller: the page keeps it across redraws and
// hands it in again, so typed text, cursor and focus stay.
#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

#include "core/json/json.h"
#include "core/ui/action.h"

namespace core {

// The shared look: an outlined box (1 pixel, 2 while focused) with a search
// icon in front of the caller's line edit.
class SearchBox : public QFrame {
    Q_OBJECT
  public:
    SearchBox(QLineEdit* field, const QString& hint, QWidget* parent = nullptr);
    ~SearchBox() override;
    QLineEdit* field() const { return field_; }
    // True while `field` sits in this box (a later box may have taken it).
    bool holds(const QLineEdit* field) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QPointer<QLineEdit> field_;
};

// A field at most `width` wide with a dark "Search" button; Enter and the
// button both call `onSearch` with the field's text as typed.
QWidget* siteSearch(QLineEdit* controller, const QString& hint,
                    std::function<void(const QString&)> onSearch, int width = 360);

// A filter-as-you-type field (at most 320 wide) and a count: "<shown> of
// <total>" while the trimmed text is not empty, else "<total> users". Every
// change of the text calls `onChanged` once the key press is over.
QWidget* liveSearch(QLineEdit* controller, const QString& hint, int shown, int total,
                    Action onChanged);
QString liveCount(const QString& text, int shown, int total);

// True when the trimmed, lower-cased query is empty or lies in the
// lower-cased text of any field (an absent field counts as the empty text).
bool matches(const QString& query, const QStringList& fields);
bool matches(const QString& query, std::initializer_list<Json> fields);

}  // namespace core

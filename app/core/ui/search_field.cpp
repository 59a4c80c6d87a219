/*
 * Builds a rounded search box around a QLineEdit that the page owns, plus two rows that use it: a
 * site search with a Search button and a live search with a count. SearchBox moves the field into
 * its own layout and restyles it. When the box is destroyed it hands the field back without a
 * parent, so a redraw can move the same field into a new box. Properties on the field make sure
 * the refocus filter and the owner link are installed once per field. Callbacks check holds() so
 * only the box that now owns the field acts. matches() does case-insensitive substring filtering.
 */
#include "core/ui/search_field.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include "core/shell/theme.h"
#include "core/ui/icons.h"
#include "core/ui/kit_button.h"
#include "core/ui/text.h"

namespace core {

namespace {

// Names of dynamic properties on the field: kRefocus marks a field that had focus when it was
// adopted, and kAdopted marks one whose watcher and owner link already exist.
constexpr char kRefocus[] = "quorvelleRefocus";
constexpr char kAdopted[] = "quorvelleAdopted";

// Restores focus on a field that had it when a redraw moved it to a new box.
class RefocusOnShow : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returns false for every event, so the field still handles its own Show. The flag is cleared
    // before focusing, so only the first show after a move takes focus. The cast relies on the
    // filter being installed only on QLineEdits.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            auto field = static_cast<QLineEdit*>(watched);
            if (field->property(kRefocus).toBool()) {
                field->setProperty(kRefocus, false);
                field->setFocus(Qt::OtherFocusReason);
            }
        }
        return false;
    }
};

class IconSlot : public QWidget {
  public:
    IconSlot() { setFixedWidth(32); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPixmap pm =
            iconPixmap(QStringLiteral("search"), theme::kMuted, 18, devicePixelRatioF());
        // Centres the 18-pixel icon, so a 30×36 slot draws it at (6, 9). A null pixmap draws
        // nothing.
        if (!pm.isNull()) p.drawPixmap(QPointF((width() - 18) / 2.0, (height() - 18) / 2.0), pm);
    }
};

}  // namespace

SearchBox::SearchBox(QLineEdit* field, const QString& hint, QWidget* parent)
    : QFrame(parent), field_(field) {
    auto row = new QHBoxLayout(this);
    // The outline (2 pixels while focused) stays clear of the field.
    row->setContentsMargins(2, 2, 8, 2);
    row->setSpacing(0);
    auto slot = new IconSlot;
    slot->setFixedWidth(30);  // 32 from the outer edge
    row->addWidget(slot);
    if (field) {
        // Focus is read before restyling and reparenting, because moving the field into this
        // layout can take its focus away. The property lets RefocusOnShow restore it when the
        // field is next shown.
        const bool hadFocus = QApplication::focusWidget() == field;
        field->setFrame(false);
        field->setPlaceholderText(hint);
        field->setFont(theme::font(14));
        field->setTextMargins(0, 7, 0, 7);
        field->setStyleSheet(
            QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
        field->setAttribute(Qt::WA_MacShowFocusRect, false);
        QPalette pal = field->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, theme::kText);
        pal.setColor(QPalette::PlaceholderText, theme::kMuted);
        field->setPalette(pal);
        if (hadFocus) field->setProperty(kRefocus, true);
        // Only the first box that adopts a field installs the watcher and the owner link, so
        // repeated redraws do not stack filters or connections.
        if (!field->property(kAdopted).toBool()) {
            field->setProperty(kAdopted, true);
            auto watcher = new RefocusOnShow(field);
            field->installEventFilter(watcher);
            // The field leaves its owner for the boxes; it still goes when the owner goes.
            if (QWidget* owner = field->parentWidget(); owner && !qobject_cast<SearchBox*>(owner))
                QObject::connect(owner, &QObject::destroyed, field, &QObject::deleteLater);
        }
        row->addWidget(field, 1);
        field->show();
        // The box watches the field's focus changes so it can repaint its outline.
        field->installEventFilter(this);
    }
}

SearchBox::~SearchBox() {
    // The field is the page's, not this box's: a redraw that drops the box
    // must not take the field with it.
    if (field_ && field_->parentWidget() == this) {
        field_->hide();
        field_->setParent(nullptr);
    }
}

bool SearchBox::holds(const QLineEdit* field) const {
    // Stays true only while the field is still a child of this box. Once a redraw has moved the
    // field, the old box returns false.
    return field && field_ == field && field->parentWidget() == this;
}

bool SearchBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == field_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        update();
    return false;
}

void SearchBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A box whose field has moved elsewhere draws as unfocused, even if the field has focus.
    const bool focused = field_ && field_->hasFocus() && field_->parentWidget() == this;
    const qreal w = focused ? 2 : 1;
    p.setPen(QPen(focused ? theme::kFocus : theme::kBorder, w));
    p.setBrush(theme::kWhite);
    // The inset is half the pen width, so the stroke stays inside the widget: a 2-pixel pen is
    // inset by 1 on each side.
    p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 6, 6);
}

namespace {

// Takes all the width it may have, up to its cap, like a field that expands.
class CappedRow : public QWidget {
  public:
    explicit CappedRow(int cap) : cap_(cap) { setMaximumWidth(cap); }
    // The hint asks for the full cap. Together with the Expanding policy and the maximum width,
    // the row grows up to the cap but may still shrink.
    QSize sizeHint() const override { return {cap_, QWidget::sizeHint().height()}; }

  private:
    int cap_;
};

}  // namespace

QWidget* siteSearch(QLineEdit* controller, const QString& hint,
                    std::function<void(const QString&)> onSearch, int width) {
    auto box = new CappedRow(width);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto search = new SearchBox(controller, hint);
    row->addWidget(search, 1);

    // Return and the button share this lambda, so both run onSearch with the same checks.
    auto run = [controller, search, onSearch] {
        // A box from an earlier redraw no longer speaks for the field.
        if (controller && search->holds(controller) && onSearch) onSearch(controller->text());
    };
    // The box is the connection's context, so the connection ends when a redraw destroys the box.
    if (controller) QObject::connect(controller, &QLineEdit::returnPressed, search, run);

    KitButton::Look l;
    l.font = theme::font(14, QFont::DemiBold);
    l.fg = theme::kWhite;
    l.bg = theme::kDark;
    l.radius = 6;
    l.padding = {12, 0, 12, 0};
    l.minHeight = 36;
    l.hover = QColor(255, 255, 255, 24);
    row->addWidget(new KitButton(QStringLiteral("Search"), l, run));
    return box;
}

// Text "ab" with shown 3 and total 10 gives "3 of 10". Blank or whitespace-only text gives "10
// users".
QString liveCount(const QString& text, int shown, int total) {
    if (!text.trimmed().isEmpty())
        return QString::number(shown) + QStringLiteral(" of ") + QString::number(total);
    return QString::number(total) + QStringLiteral(" users");
}

QWidget* liveSearch(QLineEdit* controller, const QString& hint, int shown, int total,
                    Action onChanged) {
    auto box = new QWidget;
    auto row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 12);
    row->setSpacing(12);
    auto search = new SearchBox(controller, hint);
    search->setMaximumWidth(320);
    row->addWidget(search, 1);
    auto count = new Text(liveCount(controller ? controller->text() : QString(), shown, total));
    count->setFontSpec(12)->setColor(theme::kSecondary);
    row->addWidget(count);
    row->addStretch(0);
    if (controller && onChanged) {
        // The box is the context here too, so a replaced box stops reacting to typing.
        QObject::connect(controller, &QLineEdit::textChanged, search,
                         [controller, search, onChanged] {
                             if (!search->holds(controller)) return;
                             // The caller redraws, which moves the field into a new box: not
                             // while the field is still handling the key.
                             QMetaObject::invokeMethod(
                                 controller, [onChanged] { onChanged(); }, Qt::QueuedConnection);
                         });
    }
    return box;
}

bool matches(const QString& query, const QStringList& fields) {
    // A query that is empty after trimming matches everything. Otherwise a match is a
    // case-insensitive substring in any field, so " Jo " matches "John".
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return true;
    for (const QString& f : fields)
        if (f.toLower().contains(q)) return true;
    return false;
}

bool matches(const QString& query, std::initializer_list<Json> fields) {
    QStringList texts;
    // Each Json value is turned into text through text() before the string form is applied.
    for (const Json& f : fields) texts << text(f);
    return matches(query, texts);
}

}  // namespace core

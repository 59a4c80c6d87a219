#pragma once
// Qt's own controls draw their text themselves (a push button's label, a check
// box's caption, a combo box's choice, a plain label), so find-in-page reads
// it through an adapter kept as a child of the control.
#include <QObject>
#include <QString>

#include "core/ui/text.h"

class QWidget;

namespace core {

class NativeText : public QObject, public FindableText {
    Q_OBJECT
  public:
    // The adapter of `w` (made on first use), or null when `w` is not a
    // control whose text Qt draws.
    static NativeText* of(QWidget* w);

    QWidget* findWidget() override { return control_; }
    QStringList findBlocks() const override;
    QList<QRectF> findRects(int block, int start, int length) const override;

    // A button's text as drawn: "&&" shows as "&", a lone "&" marks a shortcut and is not drawn.
    static QString withoutMnemonic(const QString& text);

  private:
    explicit NativeText(QWidget* control);
    QWidget* control_;
};

}  // namespace core

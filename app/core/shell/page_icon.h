#pragma once
// Small shared pieces of the bars and cards: a tinted page icon and the info
// icon whose tip opens on a tap.
#include <QColor>
#include <QWidget>

namespace core {

class PageIcon : public QWidget {
    Q_OBJECT
public:
    PageIcon(const QString& name, int size, const QColor& color, QWidget* parent = nullptr);
    QString name() const { return name_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString name_;
    int size_;
    QColor color_;
};

// The info icon (16 px, 4 px around it) with `text` as its tip; grey unless a colour is given.
QWidget* infoTip(const QString& text, const QColor& color = QColor(0x6B, 0x72, 0x80));

}  // namespace core

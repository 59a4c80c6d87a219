#pragma once
// The title bar of a page, drawn from its registry entry: a title row inside
// the wide shell, or a dark app bar with a menu button in a narrow window.
// It follows the shell when the window crosses between the two.
#include <QList>
#include <QPointer>
#include <QWidget>

namespace core {

class PageBar : public QWidget {
    Q_OBJECT
public:
    // `key` must be a registry key. Actions are kept and moved between the two forms.
    PageBar(const QString& key, QList<QWidget*> actions = {}, bool actionsInShell = true,
            const QString& info = {}, QWidget* parent = nullptr);
    QString key() const { return key_; }
    bool wideForm() const { return wideForm_; }
    void setActions(QList<QWidget*> actions);

private:
    void rebuild();

    QString key_;
    QList<QPointer<QWidget>> actions_;
    bool actionsInShell_;
    QString info_;
    bool wideForm_ = false;
    QWidget* body_ = nullptr;
};

inline QWidget* pageBar(const QString& key, QList<QWidget*> actions = {}, bool actionsInShell = true,
                        const QString& info = {}) {
    return new PageBar(key, std::move(actions), actionsInShell, info);
}

}  // namespace core

#pragma once

#include <QWidget>

class QVBoxLayout;
class QPushButton;

// The content of the personal menu: one entry per choice, in the order they were added.
class KvPersonalItemForm final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPersonalItemForm)

public:
    static constexpr int kEntryWidth = 180;
    static constexpr int kEntryHeight = 48;
    static constexpr int kFontPixelSize = 18;

    explicit KvPersonalItemForm(QWidget *parent = nullptr);

    // Adds an entry showing text; clicking it emits itemClicked(id).
    QPushButton *addItem(const QString &id, const QString &text);
    QStringList itemIds() const;

signals:
    void itemClicked(const QString &id);

private:
    QVBoxLayout *m_layout;
};

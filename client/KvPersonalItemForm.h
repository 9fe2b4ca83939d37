#pragma once

#include <QWidget>

class QVBoxLayout;
class QPushButton;
class QLabel;

// The content of the personal menu: one entry per choice, in the order they were added.
class KvPersonalItemForm final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPersonalItemForm)

public:
    static constexpr int kEntryWidth = 180;
    static constexpr int kEntryHeight = 48;
    static constexpr int kFontPixelSize = 18;
    static constexpr const char *kSeparatorName = "separator";
    static constexpr const char *kSeparatorStyle =
        " background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 #555E62, stop:0.495 #555E62,"
        " stop:0.505 #555E62, stop:1 #555E62);margin:10px 10px;border:1px solid none;";

    explicit KvPersonalItemForm(QWidget *parent = nullptr);

    // Adds an entry showing text; clicking it emits itemClicked(id).
    QPushButton *addItem(const QString &id, const QString &text);
    // Adds a thin line between entries.
    void addSeparator();
    QStringList itemIds() const;

signals:
    void itemClicked(const QString &id);

private:
    QVBoxLayout *m_layout;
};

#pragma once

#include "KvStyleSheet.h"

#include <QWidget>

class KvSVGLabel;
class QHBoxLayout;
class QPushButton;
class QTreeWidgetItem;

// The header row of a department or group in the directory trees: an arrow button, the entry's
// title and a select-all button. Holds no logic: clicking the title or the arrow only reports it;
// clicking select-all flips the select-all state and reports the header and its tree item, so the
// owner selects or clears the entry's members.
class KvTreeItemWidget final : public QWidget, public KvStyleSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvTreeItemWidget)

public:
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    // Designed sizes (scaled with the screen).
    static constexpr int kArrowSize = 16;
    static constexpr int kSideMargin = 16;
    static constexpr int kSpacing = 10;

    explicit KvTreeItemWidget(QWidget *parent = nullptr);

    // The arrow drawn with this image in all three button states.
    void setArrowImage(const QString &path);
    void setId(const QString &id) { m_id = id; }
    QString id() const { return m_id; }
    void setTitle(const QString &title);
    QString title() const;
    void setTitleFont(int pixelSize);
    void setTitleStyle(const QString &styleSheet);
    void setTitleAlignment(Qt::Alignment alignment);
    void setSelectAllText(const QString &text);
    void setSelectAllStyle(const QString &styleSheet);
    void setSelectAllFont(int pixelSize);
    void setSelectAllState(bool selected) { m_selectAll = selected; }
    bool selectAllState() const { return m_selectAll; }
    // The tree item this header heads (not owned); passed on with sinnalSelectAllClicked().
    void setTreeItem(QTreeWidgetItem *item) { m_treeItem = item; }
    QTreeWidgetItem *treeItem() const { return m_treeItem; }

    QPushButton *arrowButton() const { return m_arrowBtn; }
    KvSVGLabel *nameLabel() const { return m_nameLabel; }
    QPushButton *selectAllButton() const { return m_selectAllLabel; }

signals:
    void sinnalNameLabelClicked();
    void sinnalArrowBtnClicked();
    void sinnalSelectAllClicked(QWidget *item, QTreeWidgetItem *pItem);

public slots:
    void slotNameLabelClicked();
    void onArrowBtnClicked();
    void slotSelectAllClicked();

private:
    QHBoxLayout *m_layout;
    QPushButton *m_arrowBtn;
    KvSVGLabel *m_nameLabel;
    QPushButton *m_selectAllLabel;
    QString m_id;
    bool m_selectAll = false;
    QTreeWidgetItem *m_treeItem = nullptr;
};

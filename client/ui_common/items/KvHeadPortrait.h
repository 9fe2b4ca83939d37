#pragma once

#include "KvStyleSheet.h"

#include <QFrame>
#include <QList>
#include <QString>

class KvSVGLabel;
class KvSVGPushButton;
class KvTreeItemWidget;
class QLabel;
class QListWidgetItem;
class QTreeWidgetItem;

// The person chip of the attendee lists and directory trees: a round picture with the person's
// short name below it, and optionally a check mark (top left), a delete button (on the picture's
// top right) and the chairman mark (on the picture's bottom edge). It holds no logic: the owner
// fills it and listens to its signals.
//
// Picture: setAvatar(default, path) shows the file at path as a circle when it exists, else the
// default image. While the file is missing the chip tries again on the shared KvAvatarRetryTimer
// (every 3 s): each try shows the file if it has appeared, or asks the owner for it with
// sinnalPictureWanted(). After kMaxPictureTries tries, or once the owner calls
// setPictureUnavailable() (its download failed), the chip stops trying; slotImageCachefinish(path)
// still shows a picture that arrives later.
//
// The delete button is made when first shown or asked for, and the chairman mark's picture is
// loaded when the mark is first shown: a directory cell shows neither, and a directory holds
// thousands of cells.
class KvHeadPortrait final : public QFrame, public KvStyleSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvHeadPortrait)

public:
    static constexpr const char *kObjectName = "KvHeadPortrait";
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr const char *kCheckedImage = ":/images/xuanzhong.png";
    static constexpr const char *kUncheckedImage = ":/images/uncheck.png";
    static constexpr const char *kDeleteImage = ":/images/shanchu.png";
    static constexpr const char *kDeleteHoverImage = ":/images/shanchu2.png";
    static constexpr const char *kChairmanImage = ":/images/chairman.svg";
    static constexpr int kMaxPictureTries = 5;

    // Designed sizes (scaled with the screen).
    static constexpr int kMinimumSize = 80;
    static constexpr int kCheckBoxSize = 22;
    static constexpr int kCheckBoxX = 8;
    static constexpr int kCheckBoxY = 9;
    static constexpr int kPictureSize = 55;
    static constexpr int kPictureRaise = 10; // above the chip's middle
    static constexpr int kNameWidth = 80;
    static constexpr int kNameHeight = 20;
    static constexpr int kNameBottomMargin = 8;
    static constexpr int kChairmanWidth = 30;
    static constexpr int kChairmanHeight = 15;
    static constexpr int kDeleteSize = 22;

    // Starts as a directory cell: check mark shown, delete button and chairman mark hidden.
    explicit KvHeadPortrait(QWidget *parent = nullptr);
    ~KvHeadPortrait() override;

    // The full name becomes the tool tip; the label shows a short form (shortName()).
    void setName(const QString &name);
    QString name() const { return m_fullName; }
    // 12345678 -> "123...5678" (all digits, 8 or more), "Alexander" -> "Al...er" (more than 6),
    // shorter names whole.
    static QString shortName(const QString &name);
    void setNameFont(int pixelSize);
    void setNameColor(const QString &color);
    void setNameAlignment(Qt::Alignment alignment);
    void setNameHidden(bool hidden);

    void setAvatar(const QString &defaultImage, const QString &path);
    QString avatarPath() const { return m_avatarPath; }
    // True while the picture file is shown (not the default image).
    bool isShowingPicture() const { return m_showingPicture; }
    // Tries made since the picture was last asked for.
    int pictureTries() const { return m_pictureTries; }
    // The owner's word that the picture will not come: stop trying. A later slotImageCachefinish()
    // for the same path still shows it.
    void setPictureUnavailable();

    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    // Highlight: when enabled the chip gets a rounded frame in the checked or unchecked background
    // and the border colour; when not, a transparent background.
    void setFrameColors(bool enabled, const QString &checkedBackground, const QString &uncheckedBackground,
                        const QString &border);
    bool isHighlightEnabled() const { return m_highlightEnabled; }
    bool isHovered() const { return m_hover; }

    void setCheckBoxHidden(bool hidden);
    void setDeleteButtonHidden(bool hidden);
    void setChairmanIconHidden(bool hidden);

    void setUserId(const QString &id) { m_userId = id; }
    QString userId() const { return m_userId; }
    void setDepartmentId(const QString &id) { m_departmentId = id; }
    QString departmentId() const { return m_departmentId; }
    void setGroupId(const QString &id) { m_groupId = id; }
    QString groupId() const { return m_groupId; }

    // Where the chip sits (not owned); a press reports the one attached, the list item first.
    void setListItem(QListWidgetItem *item) { m_listItem = item; }
    QListWidgetItem *listItem() const { return m_listItem; }
    void setTreeItem(QTreeWidgetItem *item, int column);
    QTreeWidgetItem *treeItem() const { return m_treeItem; }
    int treeColumn() const { return m_treeColumn; }
    // The header of the chip's directory entry (not owned).
    void setHeaderWidget(KvTreeItemWidget *header) { m_headerWidget = header; }
    KvTreeItemWidget *headerWidget() const { return m_headerWidget; }

    QLabel *checkBox() const { return m_checkBox; }
    KvSVGLabel *headPortrait() const { return m_headPortrait; }
    KvSVGLabel *nameLabel() const { return m_nameLabel; }
    KvSVGLabel *chairmanIcon() const { return m_chairmanIcon; }
    // Made on first use (hidden unless setDeleteButtonHidden(false)); to the reader it is always there.
    KvSVGPushButton *deleteButton() const;

signals:
    void sinnalDeleteClicked(QString strUserID);
    void sinnalSelfPressed(QListWidgetItem *pItem);
    void sinnalSelfPressed(QTreeWidgetItem *pItem, int column);
    // A try found the picture file still missing: the owner may fetch it, or answer with
    // setPictureUnavailable().
    void sinnalPictureWanted(QString strUserID, QString path);

public slots:
    void slotImageCachefinish(QString path);
    void slotDeleteClicked();
    // One try of the shared retry timer.
    void slotTimerout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> parts() const;
    void placeParts();
    void fixPartSizes();
    void applyFrameStyle();
    bool showPicture(const QString &path);
    void showDefaultImage();
    void stopTrying();
    void setDeleteImage(const char *image);
    KvSVGPushButton *makeDeleteButton();

    QLabel *m_checkBox;
    KvSVGLabel *m_headPortrait;
    KvSVGLabel *m_nameLabel;
    KvSVGLabel *m_chairmanIcon;
    KvSVGPushButton *m_deleteBtn = nullptr;
    bool m_highlightEnabled = false;
    bool m_checked = false;
    bool m_hover = false;
    QString m_userId;
    QString m_departmentId;
    QString m_groupId;
    KvTreeItemWidget *m_headerWidget = nullptr;
    QString m_checkedBackground;
    QString m_uncheckedBackground;
    QString m_borderColor;
    QListWidgetItem *m_listItem = nullptr;
    QTreeWidgetItem *m_treeItem = nullptr;
    int m_treeColumn = 0;
    QString m_fullName;
    QString m_avatarPath;
    QString m_defaultImage;
    bool m_showingPicture = false;
    int m_pictureTries = 0;
    bool m_placing = false;
};

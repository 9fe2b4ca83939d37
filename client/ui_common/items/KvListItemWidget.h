#pragma once

#include "KvStyleSheet.h"

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QPushButton;

// One meeting of the my-meetings list: media icon, subject, start time, state text, a details
// button and an action button ("Join" or "Cancel"). A button with no text is inert. The action
// button empties itself on its first press, so one press never sends two requests; the owner
// restores it when the request is refused.
class KvListItemWidget final : public QFrame, public KvStyleSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvListItemWidget)

public:
    static constexpr const char *kObjectName = "KvListItemWidget";
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr const char *kSpentButtonStyle = "background: transparent;";
    // Designed sizes (scaled with the screen).
    static constexpr int kWidth = 822;
    static constexpr int kHeight = 75;
    static constexpr int kIconSize = 30;
    // Stretches of the row, left to right: spacer, icon, spacer, subject, time, state, details,
    // spacer, join, spacer.
    static constexpr int kStretches[] = {10, 30, 10, 326, 162, 162, 90, 10, 90, 10};

    explicit KvListItemWidget(QWidget *parent = nullptr);

    // The media icon drawn from this image.
    void setMediaIcon(const QString &path);

    void setSubject(const QString &text);
    void setSubjectFont(int pixelSize);
    void setSubjectStyleSheet(const QString &styleSheet);
    void setSubjectAlignment(Qt::Alignment alignment);
    void setTime(const QString &text);
    void setTimeFont(int pixelSize);
    void setTimeStyleSheet(const QString &styleSheet);
    void setTimeAlignment(Qt::Alignment alignment);
    void setState(const QString &text);
    void setStateFont(int pixelSize);
    void setStateStyleSheet(const QString &styleSheet);
    void setStateAlignment(Qt::Alignment alignment);

    void setDetailsButtonText(const QString &text);
    void setDetailsButtonStyleSheet(const QString &styleSheet);
    void setDetailsButtonFont(int pixelSize);
    void setJoinButtonText(const QString &text);
    void setJoinButtonStyleSheet(const QString &styleSheet);
    void setJoinButtonFont(int pixelSize);

    void setConferenceId(const QString &id) { m_conferenceId = id; }
    QString conferenceId() const { return m_conferenceId; }
    // 0 not started, 1 to be joined, 2 under way (the owner's numbers, passed back on join).
    void setListState(int state) { m_listState = state; }
    int listState() const { return m_listState; }

    QLabel *videoIcon() const { return m_videoIcon; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *meetingStatusLabel() const { return m_meetingStatusLabel; }
    QPushButton *detailsButton() const { return m_detailsBtn; }
    QPushButton *joinButton() const { return m_joinBtn; }

signals:
    void sinnal_detailsBtn_clicked(QString conferenceId);
    void sinnal_joinBtn_clicked(KvListItemWidget *pListItemWidget, QString conferenceId, int meetingListState);

public slots:
    void on_detailsBtn_clicked();
    void on_joinBtn_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fixIconSize();

    QHBoxLayout *m_layout;
    QLabel *m_videoIcon;
    QLabel *m_nameLabel;
    QLabel *m_timeLabel;
    QLabel *m_meetingStatusLabel;
    QPushButton *m_detailsBtn;
    QPushButton *m_joinBtn;
    QString m_conferenceId;
    int m_listState = 0;
};

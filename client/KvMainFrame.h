/*
 * Declares the home page frame: its design sizes, getters for its three buttons, and one signal
 * per button that the frame emits when that button is clicked.
 */
#pragma once

#include "KvFrameBase.h"

class KvSVGLabel;
class QPushButton;

// The home page: the logo above three big buttons that start the three ways into a meeting.
class KvMainFrame final : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvMainFrame)

public:
    // These are design pixels before scaling; resizeEvent turns them into fixed widget sizes.
    static constexpr int kLogoWidth = 465;
    static constexpr int kLogoHeight = 142;
    static constexpr int kButtonSize = 320;

    explicit KvMainFrame(QWidget *parent = nullptr);
    ~KvMainFrame() override;

    QPushButton *videoMeetingButton() const { return m_videoMeeting; }
    QPushButton *joinMeetingButton() const { return m_joinMeeting; }
    QPushButton *myMeetingsButton() const { return m_myMeetings; }

signals:
    void videoMeetingClicked();
    void joinMeetingClicked();
    void myMeetingsClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *makeButton(const QString &objectName, const QString &image, const QString &text);

    KvSVGLabel *m_logo;
    QPushButton *m_videoMeeting;
    QPushButton *m_joinMeeting;
    QPushButton *m_myMeetings;
};

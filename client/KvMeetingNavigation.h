#pragma once

#include <QWidget>

class KvSVGLabel;
class QPushButton;

// The left column of the three meeting pages (start, join, my meetings): the logo, which leads
// home, above one button per meeting page. The button of the page it stands on is drawn chosen in
// every state; the others light up on hover and press. The main window switches pages on its
// signals.
class KvMeetingNavigation final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvMeetingNavigation)

public:
    // Designed sizes, multiplied by screenScale().
    static constexpr int kLogoWidth = 214;
    static constexpr int kLogoHeight = 65;
    static constexpr int kButtonWidth = 260;
    static constexpr int kButtonHeight = 64;
    static constexpr const char *kLogoImage = ":/images/logo.svg";

    // currentPage: KvNavigationState::StartMeetingPage, JoinMeetingPage or MyMeetingsPage.
    explicit KvMeetingNavigation(int currentPage, QWidget *parent = nullptr);
    ~KvMeetingNavigation() override;

    KvSVGLabel *logo() const { return m_logo; }
    QPushButton *videoMeetingButton() const { return m_videoMeeting; }
    QPushButton *joinMeetingButton() const { return m_joinMeeting; }
    QPushButton *myMeetingsButton() const { return m_myMeetings; }

    // Sizes the logo and the buttons for the current screen scale (pages call it at every resize).
    void rescale();

signals:
    void logoClicked();
    void videoMeetingClicked();
    void joinMeetingClicked();
    void myMeetingsClicked();

private:
    // text: the button's word, translated here.
    QPushButton *addButton(const char *objectName, const char *text, const char *image, const char *chosenImage,
                           bool chosen);

    KvSVGLabel *m_logo = nullptr;
    QPushButton *m_videoMeeting = nullptr;
    QPushButton *m_joinMeeting = nullptr;
    QPushButton *m_myMeetings = nullptr;
};

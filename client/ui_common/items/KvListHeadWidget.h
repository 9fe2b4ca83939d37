#pragma once

#include <QFrame>

class QGridLayout;
class QLabel;
class QPushButton;

// The day header of the my-meetings list: the day word ("Today", a weekday) above the date, and an
// optional refresh button at the right, hidden until the owner shows it. Holds no logic: the button
// only reports headItemButtonClicked().
class KvListHeadWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvListHeadWidget)

public:
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr const char *kButtonStyle =
        "QPushButton{font-family:Microsoft YaHei;color: rgba(75,124,223, 1);background: rgba(75,124,223, 0.01);"
        "\t\t\t\t\topacity:0.01;border-width: 1px;border-style: solid;border-radius:4px;margin:%1px %2px;}";
    // Designed sizes (scaled with the screen).
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 70;
    static constexpr int kLabelWidth = 881;
    static constexpr int kLabelHeight = 21;
    static constexpr int kButtonFontPixelSize = 16;
    static constexpr int kButtonMargin = 4;
    static constexpr int kButtonWidth = 100;
    static constexpr int kButtonHeight = 40;

    explicit KvListHeadWidget(QWidget *parent = nullptr);

    void setDayText(const QString &text);
    QString dayText() const;
    void setDateText(const QString &text);
    QString dateText() const;
    void setDayFont(int pixelSize);
    void setDateFont(int pixelSize);
    void setDayStyleSheet(const QString &styleSheet);
    void setDateStyleSheet(const QString &styleSheet);
    void setDayAlignment(Qt::Alignment alignment);
    void setDateAlignment(Qt::Alignment alignment);

    // Fixes the button at 100x40 (scaled) and sets its text.
    void setButtonText(const QString &text);
    QString buttonText() const;
    void showButton();

    QLabel *dayLabel() const { return m_dateLabelTop; }
    QLabel *dateLabel() const { return m_dateLabelBottom; }
    QPushButton *button() const { return m_pushButton; }

signals:
    void headItemButtonClicked();

public slots:
    void slotPushButtonClick();

private:
    QGridLayout *m_layout;
    QLabel *m_dateLabelTop;
    QLabel *m_dateLabelBottom;
    QPushButton *m_pushButton;
};

#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

// Answers the modal boxes a test provokes, so that no test ever waits on a box nobody closes.
// Each answer is taken in order as soon as a modal widget appears; the text of every answered
// box is recorded for the test to check.
class KvModalAnswerer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvModalAnswerer)

public:
    explicit KvModalAnswerer(QObject *parent = nullptr);

    // Press the button with this standard role (QMessageBox::Yes, Ok, No, Cancel ...).
    void answer(QMessageBox::StandardButton button);
    // Boxes answered so far: their text (QMessageBox::text()) or window title for other dialogs.
    QStringList seenTexts() const { return m_seen; }
    QStringList seenTitles() const { return m_titles; }
    int pending() const { return m_answers.size(); }

private:
    void poll();

    QList<QMessageBox::StandardButton> m_answers;
    QStringList m_seen;
    QStringList m_titles;
};

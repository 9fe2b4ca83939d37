#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>

// Drives a top-level window of another program on the test's X server as a user would, with
// xdotool, and takes screenshots with ImageMagick's import. Places are relative to the window's
// top-left corner, so a test names them as on its designed 1400x900 window.
class KvScreenDriver final
{
    Q_DISABLE_COPY_MOVE(KvScreenDriver)

public:
    explicit KvScreenDriver(int waitMs = 20000);

    // Waits for a visible window whose name matches the pattern ("^KIRAVO$") and notes its place;
    // false when none appeared within the wait.
    bool findWindow(const QString &namePattern);
    QString window() const { return m_window; }
    QPoint origin() const { return m_origin; }

    void click(const QPoint &place) const;
    // Focuses the window, clicks the field and types the text.
    void type(const QPoint &field, const QString &text) const;
    void key(const QString &keyName) const;
    // Saves the screen (or only crop, in window coordinates) as artefactDir/name; false when no file came.
    bool shoot(const QString &artefactDir, const QString &name, const QRect &crop = QRect()) const;

    // One command to the engine stand-in's control channel (its local socket name); its one-line
    // answer, empty when there was none within the wait.
    static QJsonObject engineControl(const QString &controlName, const QJsonObject &command, int waitMs = 20000);

private:
    QString run(const QString &program, const QStringList &arguments) const;

    int m_waitMs;
    QString m_window;
    QPoint m_origin;
};

#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class KvRoadFixture;
class QProcess;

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

    // A new user's first start: the road's backend and the client's kiravo.cfg, the client itself
    // (engineControlName as in KvRoadFixture::startClient), its window found and its one check of a
    // stored sign-in seen by the backend. Null, with a warning naming the step, when one failed.
    std::unique_ptr<QProcess> startSignedOutClient(KvRoadFixture &road, const QString &engineControlName = QString());
    // Signs in from the signed-out home page: its join button, the sign-in page, the account and
    // password typed and Return; true once the backend heard of the sign-in (and, given the engine's
    // control channel, the engine says it is signed in too). A warning names the step that failed.
    bool signInByPassword(const KvRoadFixture &road, const QString &account, const QString &password,
                          const QString &engineControlName = QString());

    // One command to the engine stand-in's control channel (its local socket name); its one-line
    // answer, empty when there was none within the wait.
    static QJsonObject engineControl(const QString &controlName, const QJsonObject &command, int waitMs = 20000);

private:
    QString run(const QString &program, const QStringList &arguments) const;

    int m_waitMs;
    QString m_window;
    QPoint m_origin;
};

/*
 * Drives another program's window through xdotool and captures screens with import, each call a
 * blocking child process bounded by m_waitMs. findWindow comes first: it stores the window id and
 * the screen origin that click, type and shoot add to window-relative places. The two flows chain
 * fixture steps with screen actions. Each step is confirmed by polling the backend's request log,
 * the client's day log or the engine control socket. A flow returns at the first failed step after
 * a warning naming it.
 */
#include "KvScreenDriver.h"

#include "KvRoadFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {
// Designed places at screen scale 1, relative to the window's top-left corner.
const QPoint kHomeJoinButton(700, 524);
const QPoint kAccountField(700, 288);
const QPoint kPasswordField(700, 441);
} // namespace

KvScreenDriver::KvScreenDriver(int waitMs)
    : m_waitMs(waitMs)
{
}

QString KvScreenDriver::run(const QString &program, const QStringList &arguments) const
{
    return KvRoadFixture::runTool(program, arguments, m_waitMs);
}

bool KvScreenDriver::findWindow(const QString &namePattern)
{
    // Polls xdotool search until it prints something; the assignment inside the lambda keeps the
    // latest output in m_window.
    const bool found = QTest::qWaitFor(
        [&] { return !(m_window = run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", namePattern}))
                           .isEmpty(); },
        m_waitMs);
    if (!found)
        return false;
    // With several matching windows, the first id listed is used.
    m_window = m_window.split(QLatin1Char('\n')).first();
    // --shell prints lines such as X=100 and Y=50, which the expressions below pick out.
    const QString geometry = run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", m_window});
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("X=(\\d+)")).match(geometry);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Y=(\\d+)")).match(geometry);
    if (!x.hasMatch() || !y.hasMatch())
        return false;
    // Later places are added to this origin: with origin (100, 50), a place of (700, 524) is
    // clicked at screen point (800, 574).
    m_origin = QPoint(x.captured(1).toInt(), y.captured(1).toInt());
    return true;
}

void KvScreenDriver::click(const QPoint &place) const
{
    // Before a successful findWindow the origin is (0, 0), so places act as screen coordinates.
    const QPoint at = m_origin + place;
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void KvScreenDriver::type(const QPoint &field, const QString &text) const
{
    // Focusing first sends the keystrokes to this window instead of whichever window held focus.
    run(QStringLiteral("xdotool"), {"windowfocus", m_window});
    click(field);
    run(QStringLiteral("xdotool"), {"type", "--delay", "20", text});
}

void KvScreenDriver::key(const QString &keyName) const
{
    // The key goes to whatever window has focus; no window is named.
    run(QStringLiteral("xdotool"), {"key", keyName});
}

bool KvScreenDriver::shoot(const QString &artefactDir, const QString &name, const QRect &crop) const
{
    const QString path = artefactDir + QLatin1Char('/') + name;
    QStringList arguments{"-window", "root"};
    // An invalid crop captures the whole root window; otherwise the geometry is WxH+X+Y shifted by
    // the origin, so crop (10, 20, 300, 40) with origin (100, 50) gives 300x40+110+70.
    if (crop.isValid()) {
        arguments << "-crop"
                  << QStringLiteral("%1x%2+%3+%4")
                         .arg(crop.width())
                         .arg(crop.height())
                         .arg(m_origin.x() + crop.x())
                         .arg(m_origin.y() + crop.y());
    }
    run(QStringLiteral("import"), arguments << path);
    // Success is judged only by the file existing afterwards.
    return QFileInfo::exists(path);
}

QJsonObject KvScreenDriver::engineControl(const QString &controlName, const QJsonObject &command, int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(controlName);
    if (!socket.waitForConnected(waitMs))
        return {};
    // One compact JSON line ended by a newline goes out, and exactly one answer line is read back.
    socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    // Each wait may take up to waitMs, so an answer arriving in pieces can take longer than waitMs
    // in total.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(waitMs))
            return {};
    }
    return QJsonDocument::fromJson(socket.readLine()).object();
}

std::unique_ptr<QProcess> KvScreenDriver::startSignedOutClient(KvRoadFixture &road, const QString &engineControlName)
{
    // The work folder must exist first because it becomes the client's working directory and
    // receives kiravo.cfg.
    if (!QDir().mkpath(road.workDir()) || !road.startBackend() || !road.writeClientConfig(road.workDir())) {
        qWarning("no backend or client configuration");
        return nullptr;
    }
    std::unique_ptr<QProcess> client = road.startClient({}, engineControlName);
    if (!client) {
        qWarning("KIRAVO did not start");
        return nullptr;
    }
    if (!findWindow(QStringLiteral("^KIRAVO$"))) {
        qWarning("KIRAVO's window did not show");
        return nullptr;
    }
    // Exactly one token check is expected; none or several by the time m_waitMs runs out count as
    // failure.
    if (!QTest::qWaitFor([&] { return road.backendRequests(QStringLiteral("/api/oauth/v01/checkAccessToken.do")).size() == 1; },
                         m_waitMs)) {
        qWarning("the backend did not see the client's one token check");
        return nullptr;
    }
    return client;
}

bool KvScreenDriver::signInByPassword(const KvRoadFixture &road, const QString &account, const QString &password,
                                      const QString &engineControlName)
{
    // Signed out, the home page's join button leads to the sign-in page first.
    click(kHomeJoinButton);
    // The sign-in page counts as shown once its class name appears in the client's day log.
    if (!QTest::qWaitFor([&] { return road.dayLog().contains("KvLoginFrame"); }, m_waitMs)) {
        qWarning("the sign-in page did not show");
        return false;
    }
    type(kAccountField, account);
    type(kPasswordField, password);
    key(QStringLiteral("Return"));
    // Exactly one sign-in notice must reach the backend.
    if (!QTest::qWaitFor([&] { return road.backendRequests(QStringLiteral("/api/oauth/v01/hloginSuccess.do")).size() == 1; },
                         m_waitMs)) {
        qWarning("the backend did not hear of the sign-in");
        return false;
    }
    // The engine is checked only when a control name is given; each poll opens a new socket
    // connection.
    if (!engineControlName.isEmpty()
        && !QTest::qWaitFor([&] { return engineControl(engineControlName, {{"cmd", "state"}}, m_waitMs)
                                             .value(QStringLiteral("signedIn")).toBool(); },
                            m_waitMs)) {
        qWarning("the engine did not sign in");
        return false;
    }
    return true;
}

/*
 * Keeps one client per user and loads the start-up resources. The constructor first connects to a
 * local server named after the application; when one answers, it writes its last command-line
 * argument in UTF-8 and reports isRunning(). Otherwise it becomes the listener, and
 * newLocalConnection reads each later start's bytes up to the limit and emits the first word.
 * registerResourceFile checks the file's SHA-256 through hasDigest, registers exactly the checked
 * bytes and keeps them in m_resourceData until they are replaced or the destructor unregisters
 * them.
 */
#include "KvApplication.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QResource>
#include <QTextStream>
#include <QTranslator>

namespace {
// Both sides speak UTF-8 on the rendezvous: the later instance has not set the local encoding yet
// when it writes, the first one has.
constexpr char kHandOverCodec[] = "UTF-8";
} // namespace

KvApplication::KvApplication(int &argc, char **argv, const KvHandOverTimeouts &timeouts)
    : QApplication(argc, argv)
    , m_timeouts(timeouts)
{
    // The name must be set before applicationName() is read, because it also names the local
    // server.
    setApplicationName(QString::fromLatin1(kApplicationName));
    const QString serverName = applicationName();

    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (socket.waitForConnected(m_timeouts.connect)) {
        const QStringList args = arguments();
        QTextStream stream(&socket);
        stream.setCodec(kHandOverCodec);
        // Only the last argument is sent; with nothing beyond the program name an empty string is
        // written, which the receiver reads as "".
        stream << (args.size() >= 2 ? args.last() : QString());
        stream.flush();
        qDebug() << "Connected server,program will quit";
        // The bytes must reach the first instance before main ends this process on isRunning().
        socket.waitForBytesWritten(m_timeouts.write);
        m_running = true;
        return;
    }

    qDebug() << "Can't connect to server,build a server";
    m_localServer = new QLocalServer(this);
    connect(m_localServer, &QLocalServer::newConnection, this, &KvApplication::newLocalConnection);
    // When listening fails for another reason, or no endpoint file exists, this instance goes on
    // without a listener.
    if (!m_localServer->listen(serverName)) {
        // A crashed instance leaves its endpoint behind; nobody answers there any more.
        // (The server forgets its full name when listening fails; local endpoints live in the temp folder.)
        if (m_localServer->serverError() == QAbstractSocket::AddressInUseError
            && QFile::exists(QDir(QDir::tempPath()).filePath(serverName))) {
            QLocalServer::removeServer(serverName);
            m_localServer->listen(serverName);
        }
    }
}

KvApplication::~KvApplication()
{
    if (!m_resourceData.isEmpty())
        QResource::unregisterResource(reinterpret_cast<const uchar *>(m_resourceData.constData()));
}

void KvApplication::newLocalConnection()
{
    QLocalSocket *socket = m_localServer->nextPendingConnection();
    if (!socket)
        return;
    // Everything the later start writes, up to the limit: it closes the connection once written, and
    // a long link may come in more than one piece.
    QByteArray data;
    QDeadlineTimer deadline(m_timeouts.read);
    // The loop reads at most kHandOverReadLimit + 1 bytes, 4097 with the default limit. It stops
    // early once nothing is buffered and the peer has gone or no data comes before the single
    // deadline shared by every wait.
    while (data.size() <= kHandOverReadLimit) {
        if (socket->bytesAvailable() == 0
            && (socket->state() != QLocalSocket::ConnectedState || !socket->waitForReadyRead(deadline.remainingTime())))
            break;
        // Asking only for what is left up to limit + 1 keeps data from ever growing past that
        // size.
        data += socket->read(kHandOverReadLimit + 1 - data.size());
    }
    QTextStream stream(&data, QIODevice::ReadOnly);
    stream.setCodec(kHandOverCodec);
    QString word;
    // operator>> skips leading whitespace and stops at the next one, so an argument containing a
    // space arrives cut, and empty data yields "".
    stream >> word;
    qDebug().noquote() << QStringLiteral("The value is: ") + word;
    delete socket;
    emit argumentReceived(word);
}

void KvApplication::warn(const QString &text)
{
    QMessageBox::warning(nullptr, tr("Warning"), text);
}

bool KvApplication::hasDigest(const QByteArray &data, const QByteArray &expectedSha256)
{
    // toHex gives lowercase digits, hence the lowered expectation; an empty expectation refuses
    // every file.
    return !expectedSha256.isEmpty()
        && QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() == expectedSha256.toLower();
}

bool KvApplication::registerResourceFile(const QByteArray &expectedSha256, const QString &path)
{
    const QString file = path.isEmpty() ? applicationDirPath() + QLatin1String(kResourceFileName) : path;
    QByteArray data;
    const QFileInfo info(file);
    QFile input(file);
    if (info.isFile() && info.size() <= kResourceFileSizeLimit && input.open(QIODevice::ReadOnly))
        data = input.read(info.size() + 1); // a file that grew since is refused by its digest
    // The second test catches a file read at exactly the limit that grew: for a 64 MiB file, 64
    // MiB + 1 bytes come back and the file is refused.
    if (data.isEmpty() || data.size() > kResourceFileSizeLimit) {
        qDebug() << "resource file missing or unreadable:" << file;
    } else if (!hasDigest(data, expectedSha256)) {
        qDebug() << "resource file damaged or foreign, not registered:" << file;
    } else if (QResource::registerResource(reinterpret_cast<const uchar *>(data.constData()))) {
        if (!m_resourceData.isEmpty())
            QResource::unregisterResource(reinterpret_cast<const uchar *>(m_resourceData.constData()));
        m_resourceData = data;
        return true;
    }
    // Each refusal above, and a failed registration, ends here with the warning box.
    warn(tr("Faild to load rcc file.") + QLatin1Char('/') + QFileInfo(file).absoluteFilePath());
    return false;
}

bool KvApplication::loadTranslation(QTranslator &translator)
{
    if (translator.load(QString::fromLatin1(kTranslationPath)))
        return true;
    warn(tr("Faild to load qm file."));
    return false;
}

bool KvApplication::loadQtTranslation(QTranslator &translator)
{
    if (translator.load(QString::fromLatin1(kQtTranslationPath)))
        return true;
    qDebug() << "Qt's own translation missing:" << kQtTranslationPath;
    return false;
}

QString KvApplication::logUpgradeMarker() const
{
    QFile file(applicationDirPath() + QLatin1String(kUpgradeMarkerName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Only the first 4096 bytes are read, then trimmed of surrounding whitespace.
    const QString marker = QString::fromUtf8(file.read(4096)).trimmed();
    qDebug() << "installed by an upgrade package:" << marker;
    return marker;
}

bool KvApplication::loadStyleSheet()
{
    QFile file(QString::fromLatin1(kStyleSheetPath));
    if (!file.open(QIODevice::ReadOnly)) {
        warn(tr("Faild to load qss file."));
        return false;
    }
    setStyleSheet(QString::fromUtf8(file.readAll()));
    file.close();
    return true;
}

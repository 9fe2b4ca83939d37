/*
 * Keeps the created conferences as a JSON array in one file, and holds no list in memory: every
 * operation loads the whole file, changes the list and saves it back. create draws an unused id
 * and two passwords and appends the entry. find, setLocked and remove match entries by confId.
 * Since nothing is cached, registries over the same file see each other's saves.
 */
#include "ConferenceRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Gives `count` random decimal digits, leading zeros allowed, so count 6 may give "042917".
QString digits(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar('0' + QRandomGenerator::global()->bounded(10)));
    return text;
}

} // namespace

ConferenceRegistry::ConferenceRegistry(const QString &filePath)
    : m_filePath(filePath)
{
    // An empty path falls back to conferences.json in the application's writable data folder.
    if (m_filePath.isEmpty()) {
        m_filePath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                     + QStringLiteral("/conferences.json");
    }
}

ConferenceRegistry::Entry ConferenceRegistry::create(const QString &subject, int mediaType)
{
    QList<Entry> entries = load();
    Entry entry;
    Entry existing;
    // The id is redrawn while a stored entry already has it. It always lies in 100000000 to
    // 999999999, and find rereads the file on each try.
    do {
        // Nine digits without a leading zero, so the id reads the same as a number.
        entry.confId = QString::number(QRandomGenerator::global()->bounded(1, 10)) + digits(8);
    } while (find(entry.confId, &existing));
    entry.chairPassword = digits(6);
    // The guest password is redrawn while it equals the chair password.
    do {
        entry.guestPassword = digits(6);
    } while (entry.guestPassword == entry.chairPassword);
    entry.subject = subject;
    entry.mediaType = mediaType;
    entries.append(entry);
    // Entries are kept in creation order, so dropping from the front removes the oldest: with 500
    // stored, the 501st create drops the first one.
    while (entries.size() > kMaxEntries)
        entries.removeFirst();
    save(entries);
    return entry;
}

bool ConferenceRegistry::find(const QString &confId, Entry *entry) const
{
    const QList<Entry> entries = load();
    for (const Entry &candidate : entries) {
        if (candidate.confId == confId) {
            *entry = candidate;
            return true;
        }
    }
    return false;
}

void ConferenceRegistry::setLocked(const QString &confId, bool locked)
{
    QList<Entry> entries = load();
    // Every entry with the id is changed, and an unknown id still rewrites the file with the same
    // content.
    for (Entry &entry : entries) {
        if (entry.confId == confId)
            entry.locked = locked;
    }
    save(entries);
}

void ConferenceRegistry::remove(const QString &confId)
{
    QList<Entry> entries = load();
    // Removes all entries with the id; an unknown id leaves the list as it was, and it is still
    // saved.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.confId == confId; }),
                  entries.end());
    save(entries);
}

QList<ConferenceRegistry::Entry> ConferenceRegistry::load() const
{
    QList<Entry> entries;
    QFile file(m_filePath);
    // A missing or unreadable file reads as an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // Text that is not a JSON array gives an empty array, so a damaged file also reads as empty
    // and the next save replaces it.
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &value : array) {
        const QJsonObject o = value.toObject();
        Entry entry;
        entry.confId = o.value(QStringLiteral("confId")).toString();
        entry.chairPassword = o.value(QStringLiteral("chairPassword")).toString();
        entry.guestPassword = o.value(QStringLiteral("guestPassword")).toString();
        entry.subject = o.value(QStringLiteral("subject")).toString();
        // A missing mediaType reads as 1, the same as the Entry default.
        entry.mediaType = o.value(QStringLiteral("mediaType")).toInt(1);
        entry.locked = o.value(QStringLiteral("locked")).toBool();
        // Items without a confId are skipped, so they vanish at the next save.
        if (!entry.confId.isEmpty())
            entries.append(entry);
    }
    return entries;
}

void ConferenceRegistry::save(const QList<Entry> &entries) const
{
    QJsonArray array;
    for (const Entry &entry : entries) {
        array.append(QJsonObject{{QStringLiteral("confId"), entry.confId},
                                 {QStringLiteral("chairPassword"), entry.chairPassword},
                                 {QStringLiteral("guestPassword"), entry.guestPassword},
                                 {QStringLiteral("subject"), entry.subject},
                                 {QStringLiteral("mediaType"), entry.mediaType},
                                 {QStringLiteral("locked"), entry.locked}});
    }
    // The data folder may not exist yet on first use, so it is created before the file is opened.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write keeps the previous list.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("MeetingSdk: cannot write %s", qPrintable(m_filePath));
        return;
    }
    file.write(QJsonDocument(array).toJson(QJsonDocument::Indented));
    if (!file.commit())
        qWarning("MeetingSdk: cannot write %s", qPrintable(m_filePath));
}

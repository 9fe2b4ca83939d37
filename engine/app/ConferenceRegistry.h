#pragma once

#include <QJsonObject>
#include <QString>

// The conferences this engine created, kept in a small JSON file of the engine's data folder so that
// joining one of them again (also after the client restarted) checks its passwords and lock. Joining
// any other conference id is let through, since its passwords are not known here.
class ConferenceRegistry final
{
    Q_DISABLE_COPY_MOVE(ConferenceRegistry)

public:
    struct Entry {
        QString confId;
        QString chairPassword;
        QString guestPassword;
        QString subject;
        int mediaType = 1;
        bool locked = false;
    };

    // `filePath` empty: the standard data folder of the engine.
    explicit ConferenceRegistry(const QString &filePath = QString());

    // A new conference with a fresh 9-digit id and two different 6-digit passwords.
    Entry create(const QString &subject, int mediaType);
    // Looks a conference up; false when this engine did not create it (or it has ended).
    bool find(const QString &confId, Entry *entry) const;
    void setLocked(const QString &confId, bool locked);
    // The conference has ended: its id is no longer joinable here.
    void remove(const QString &confId);

    // Oldest entries are dropped beyond this count.
    static constexpr int kMaxEntries = 500;

private:
    QList<Entry> load() const;
    void save(const QList<Entry> &entries) const;

    QString m_filePath;
};

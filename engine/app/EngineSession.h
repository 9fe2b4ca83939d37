#pragma once

#include "ConferenceRegistry.h"
#include "EngineLink.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QObject>

class MeetingWindow;

// The engine process's side of the link to the agent: carries out the agent's operations on the
// meeting window and the conference registry, and reports the user's actions in the window.
// The engine ends when the agent asks it to or when the link drops (the client has gone).
class EngineSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineSession)

public:
    EngineSession(MeetingWindow *window, ConferenceRegistry *registry, QObject *parent = nullptr);

    // Connects to the agent's link and greets it; false when the agent is not there.
    bool connectToAgent(const QString &linkName, int timeoutMs);

    static QString joinLink(const QString &linkPrefix, const QString &confId, const QString &guestPassword);

private:
    void readLink();
    void handle(const QJsonObject &op);
    void reply(const QJsonObject &op, int code, QJsonObject extra = {});
    void send(const QJsonObject &event);
    QJsonObject conferenceRecord(const ConferenceRegistry::Entry &entry, bool chair) const;

    MeetingWindow *m_window;
    ConferenceRegistry *m_registry;
    QLocalSocket m_link;
    enginelink::LineReader m_reader;
    QString m_linkPrefix;
    QString m_displayName;
    QJsonObject m_conference;
};

#pragma once

#include "KvDevStore.h"

#include <QByteArray>
#include <QJsonObject>

// A web page of the service that drives a running client over its local bridge (ws://127.0.0.1,
// port 10081 unless the page's address says ?port=N), and the path that gives it a token. The page
// shows the client's state, has a button for every command and lists every notice as it arrives.
//
// The token path signs in a demo account with its password (no codes, no other accounts) and answers
// what the page's commands need: the token, the user's meeting account, and two of his contacts as
// attendees for a new meeting.
class KvDevBridgePage final
{
public:
    static constexpr const char* kPagePath = "/web/bridge.html";
    static constexpr const char* kTokenPath = "/web/demo-token";

    static const char* html();

    // body: {"account": "...", "password": "<plain text>"}. Fills the HTTP status and the JSON answer:
    // 200 {"userToken", "userId", "userName", "meetingAccount", "meetingPassword", "attendees": [{"userName",
    // "sip", "id"}, ...]}, 400 for a malformed body, 403 for anything but a demo account and its password.
    static void answerToken(KvDevStore& store, const QByteArray& body, int* status, QJsonObject* answer);

    // The seeded demo accounts (devserver/README.md): demo, solo, expired, user02 ... user60.
    static bool isDemoAccount(const QString& account);
};

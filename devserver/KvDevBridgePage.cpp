/*
 * Serves the bridge page as one static HTML text and answers its token requests. answerToken
 * parses the JSON body and passes only names accepted by isDemoAccount to the store's sign-in,
 * using the password's hex MD5 digest. It then issues a fresh token and gathers the user's meeting
 * account and a page of contacts into the answer. Every refusal carries only a resultMessage from
 * refusal(), while the HTTP status goes back separately through the status pointer. The page's
 * script fetches that answer once, caches it and copies its fields into the commands it sends over
 * the local WebSocket.
 */
#include "KvDevBridgePage.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
// How many contacts the token answer offers as attendees; it becomes the page size given to
// KvDevPage::make below.
constexpr int kAttendees = 2;

// The whole page, script included, as one raw string. On load the script connects at once and
// sends commands 1, 2, 3 and 6 as soon as the socket opens. send() silently drops a command while
// the socket is not open. The token answer is cached in bridge.account, so sign-in, create and
// join reuse it, and only the token button forces a new request. bridge.refused is set when a
// close arrives while bridge.open is still false, which lets a driving test tell a refused
// connection from a dropped one.
const char* const kPage = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="UTF-8">
<title>KIRAVO web bridge</title>
<style>
body { font-family: sans-serif; margin: 1.5em; max-width: 60em; }
fieldset { margin-bottom: 1em; }
label { display: inline-block; margin: 0.2em 1em 0.2em 0; }
input { width: 11em; }
button { margin: 0.2em 0.3em 0.2em 0; }
table { border-collapse: collapse; }
td, th { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: left; }
#notices pre { margin: 0.3em 0; padding: 0.3em; background: #f2f4f7; }
#connection.open { color: #070; } #connection.closed { color: #a00; }
</style>
</head>
<body>
<h1>KIRAVO web bridge</h1>
<p>Drives the KIRAVO client running on this machine over ws://127.0.0.1:<span id="port"></span>
(<code>?port=N</code> picks another port). Connection: <b id="connection" class="closed">not connected</b>
<button id="connect">Connect</button> <button id="disconnect">Disconnect</button></p>

<fieldset><legend>Client state (from the notices)</legend>
<table>
<tr><th>Engine initialised</th><td id="sdkInit">?</td></tr>
<tr><th>Signed in to the backend</th><td id="kiravoLogin">?</td></tr>
<tr><th>Account</th><td id="account">?</td></tr>
<tr><th>Engine signed in</th><td id="sdkLogin">?</td></tr>
<tr><th>Meeting status</th><td id="meetingStatus">?</td></tr>
<tr><th>Meeting ID</th><td id="meetingID">?</td></tr>
</table>
<button id="cmd1">1: engine initialised?</button>
<button id="cmd2">2: signed in?</button>
<button id="cmd3">3: engine signed in?</button>
<button id="cmd6">6: meeting status?</button>
</fieldset>

<fieldset><legend>Demo account</legend>
<label>Account <input id="userAccount" value="demo"></label>
<label>Password <input id="userPassword" type="password" value="demo1234"></label>
<button id="token">Get a token</button>
<span id="tokenState">no token</span>
</fieldset>

<fieldset><legend>Commands</legend>
<button id="cmd14">14: sign in</button>
<label>Subject <input id="subject" value="Web bridge meeting"></label>
<label>Kind <select id="meetingType"><option value="19">video (19)</option><option value="17">voice (17)</option></select></label>
<button id="cmd4">4: create with two attendees</button><br>
<label>Meeting ID <input id="joinId"></label>
<label>Meeting password <input id="joinPassword"></label>
<button id="cmd5">5: join</button><br>
<button id="cmd15">15: release</button>
</fieldset>

<h2>Notices</h2>
<div id="notices"></div>

<script>
"use strict";
const params = new URLSearchParams(location.search);
const port = Number(params.get("port") || 10081);
document.getElementById("port").textContent = port;

// What the page knows, for people and for tests that drive it.
const bridge = { open: false, refused: false, notices: [], account: null, socket: null };
window.kvBridge = bridge;

function show(id, text) { document.getElementById(id).textContent = text; }

function onNotice(notice) {
  bridge.notices.push(notice);
  const pre = document.createElement("pre");
  pre.textContent = new Date().toLocaleTimeString() + "  " + JSON.stringify(notice);
  document.getElementById("notices").prepend(pre);
  if ("sdkInitStatus" in notice) show("sdkInit", notice.sdkInitStatus === 0 ? "yes" : "no");
  if ("kiravoLoginStatus" in notice) {
    show("kiravoLogin", notice.kiravoLoginStatus === false ? "yes" : "no");
    const info = notice.accountInfo || {};
    show("account", info.account ? info.account + " (" + info.userName + ")" : "-");
  }
  if ("sdkLoginStatus" in notice) show("sdkLogin", notice.sdkLoginStatus === 0 ? "yes" : "no");
  if ("meetingStatus" in notice) show("meetingStatus", notice.meetingStatus);
  if ("meetingID" in notice) show("meetingID", notice.meetingID || "-");
  if (notice.cmd === 15) show("connection", "released");
}

function connect() {
  if (bridge.socket) bridge.socket.close();
  const socket = new WebSocket("ws://127.0.0.1:" + port);
  bridge.socket = socket;
  socket.onopen = () => {
    bridge.open = true;
    const c = document.getElementById("connection");
    c.textContent = "connected"; c.className = "open";
    send({ cmd: 1, cmdType: 1 }); send({ cmd: 2, cmdType: 1 }); send({ cmd: 3, cmdType: 1 }); send({ cmd: 6, cmdType: 1 });
  };
  socket.onclose = (event) => {
    if (!bridge.open) bridge.refused = true;
    bridge.open = false;
    const c = document.getElementById("connection");
    c.textContent = "not connected (" + event.code + ")"; c.className = "closed";
  };
  socket.onmessage = (event) => {
    try { onNotice(JSON.parse(event.data)); } catch (e) { console.log("not JSON: " + event.data); }
  };
}

function send(command) {
  if (bridge.socket && bridge.socket.readyState === WebSocket.OPEN) bridge.socket.send(JSON.stringify(command));
}

async function getToken() {
  const answer = await fetch("/web/demo-token", {
    method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ account: document.getElementById("userAccount").value,
                           password: document.getElementById("userPassword").value }) });
  const body = await answer.json();
  if (!answer.ok) { show("tokenState", body.resultMessage || ("refused: " + answer.status)); return null; }
  bridge.account = body;
  show("tokenState", "token for " + body.userName + " (meeting account " + body.meetingAccount + ")");
  return body;
}

async function account() { return bridge.account || await getToken(); }

bridge.signIn = async () => {
  const a = await account(); if (!a) return;
  send({ cmd: 14, cmdType: 1, userToken: a.userToken, meetingAccount: a.meetingAccount, password: a.meetingPassword,
         nickName: a.userName });
};
bridge.create = async () => {
  const a = await account(); if (!a) return;
  send({ cmd: 4, cmdType: 1, userToken: a.userToken, meetingAccount: a.meetingAccount, password: a.meetingPassword,
         userList: a.attendees, meetingSubject: document.getElementById("subject").value,
         meetingType: Number(document.getElementById("meetingType").value) });
};
bridge.join = async () => {
  const a = await account(); if (!a) return;
  send({ cmd: 5, cmdType: 1, userToken: a.userToken, meetingAccount: a.meetingAccount, password: a.meetingPassword,
         nickName: a.userName, meetingID: document.getElementById("joinId").value,
         meetingPassword: document.getElementById("joinPassword").value });
};
bridge.send = send;

document.getElementById("connect").onclick = connect;
document.getElementById("disconnect").onclick = () => { if (bridge.socket) bridge.socket.close(); };
for (const n of [1, 2, 3, 6]) document.getElementById("cmd" + n).onclick = () => send({ cmd: n, cmdType: 1 });
document.getElementById("cmd15").onclick = () => send({ cmd: 15, cmdType: 1 });
document.getElementById("token").onclick = () => { bridge.account = null; getToken(); };
document.getElementById("cmd14").onclick = bridge.signIn;
document.getElementById("cmd4").onclick = bridge.create;
document.getElementById("cmd5").onclick = bridge.join;
connect();
</script>
</body>
</html>
)HTML";

// Error body shared by the 400 and 403 answers: only resultMessage, none of the token fields.
QJsonObject refusal(const QString& message)
{
    return {{QStringLiteral("resultMessage"), message}};
}
} // namespace

// Returns a pointer to the static text, valid for the whole run; callers must not free it.
const char* KvDevBridgePage::html()
{
    return kPage;
}

bool KvDevBridgePage::isDemoAccount(const QString& account)
{
    // Built once, on the first call. Anchored at both ends and case-sensitive, so "user02" through
    // "user60" match, while "user01", "user61", "user1" and "demo2" do not.
    static const QRegularExpression demo(QStringLiteral("^(demo|solo|expired|user(0[2-9]|[1-5][0-9]|60))$"));
    return demo.match(account).hasMatch();
}

void KvDevBridgePage::answerToken(KvDevStore& store, const QByteArray& body, int* status, QJsonObject* answer)
{
    // A body that is not a JSON object yields an empty object here, and a non-text value reads as
    // an empty string, so both fall into the 400 branch below.
    const QJsonObject form = QJsonDocument::fromJson(body).object();
    const QString account = form.value(QStringLiteral("account")).toString();
    const QString password = form.value(QStringLiteral("password")).toString();
    if (account.isEmpty() || password.isEmpty()) {
        *status = 400;
        *answer = refusal(QStringLiteral("Send {\"account\": ..., \"password\": ...}."));
        return;
    }
    // Only the seeded accounts, by their names, with their passwords: never a real user's.
    QString userId;
    // The store receives the password as 32 lower-case hex characters of its MD5 digest, not as
    // plain text.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
    // The name test runs first, so a non-demo name never reaches the store. A demo name with a
    // wrong password and any store refusal both end in the same 403.
    if (!isDemoAccount(account) || !store.signIn(account, digest, QString(), &userId).ok()) {
        *status = 403;
        *answer = refusal(QStringLiteral("Only a demo account with its password gets a token here."));
        return;
    }
    // Each successful request issues a new token; the page drops its cached one only when its
    // token button is pressed.
    const QString token = store.issueToken(userId);
    const QJsonObject user = store.user(userId, token);
    // Meeting credentials come from the user record's nested meetingAccountVo object; if it is
    // missing, toObject() gives an empty object and the two meeting fields below carry no value.
    const QJsonObject meetingAccount = user.value(QStringLiteral("meetingAccountVo")).toObject();
    QJsonArray attendees;
    KvDevPage page;
    QString error;
    // The relations call below is given a page built from page 1 and kAttendees entries; the error
    // text is not read.
    KvDevPage::make(1, kAttendees, &page, &error);
    for (const QJsonValue& value : store.relations(userId, QString(), page)) {
        const QJsonObject person = value.toObject();
        // Each contact is cut down to the three fields the page's create command puts into
        // userList, with sip taken from the contact's own meetingAccountVo.
        attendees.append(QJsonObject{
            {QStringLiteral("userName"), person.value(QStringLiteral("userName"))},
            {QStringLiteral("sip"), person.value(QStringLiteral("meetingAccountVo")).toObject().value(QStringLiteral("sip"))},
            {QStringLiteral("id"), person.value(QStringLiteral("id"))}});
    }
    *status = 200;
    *answer = QJsonObject{{QStringLiteral("userToken"), token},
                          {QStringLiteral("userId"), userId},
                          {QStringLiteral("userName"), user.value(QStringLiteral("userName"))},
                          {QStringLiteral("meetingAccount"), meetingAccount.value(QStringLiteral("account"))},
                          {QStringLiteral("meetingPassword"), meetingAccount.value(QStringLiteral("password"))},
                          {QStringLiteral("attendees"), attendees}};
}

#pragma once

// A local backend for request tests: the test authority trusted through caFile, the server as
// serverAddress, every process-wide object back at its start state.
#include "KvNetwork.h"
#include "state/KvProcessState.h"
#include "state/KvSettings.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"

#include <QSignalSpy>
#include <QtTest>

struct KvBackendFixture {
    KvTestCertificates certs;
    KvTestHttpsServer server{certs};

    // Call at the start of every case.
    void reset()
    {
        KvProcessState::resetForTests();
        KvNetwork::setTransferTimeout(0);
        KvNetwork::setAnswerDeadline(0);
        KvNetwork::setAnswerSizeLimit(0);
        KvSettings::instance().caFile = certs.caFile();
        KvSettings::instance().serverAddress = server.baseUrl();
        server.clearRequests();
        server.setDefaultReply(KvTestReply::json(QByteArray(), 404));
    }
};

// The one result of a request: which signal came and its text.
struct KvOutcome {
    bool success = false;
    QString text;
    int signalCount = 0;
};

// Waits for requstSuccessSig or requstFailedSig of the object (started by send()).
template <typename Send>
KvOutcome kvAwait(KvNetwork *network, Send send)
{
    QSignalSpy ok(network, &KvNetwork::requstSuccessSig);
    QSignalSpy failed(network, &KvNetwork::requstFailedSig);
    send();
    KvOutcome outcome;
    if (!QTest::qWaitFor([&] { return ok.count() + failed.count() > 0; }, 20000))
        return outcome;
    // Anything still queued for this reply would show up here.
    QCoreApplication::processEvents();
    outcome.signalCount = ok.count() + failed.count();
    outcome.success = !ok.isEmpty();
    outcome.text = outcome.success ? ok.first().first().toString() : failed.first().first().toString();
    return outcome;
}

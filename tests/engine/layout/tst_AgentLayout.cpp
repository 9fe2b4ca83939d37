// The agent's records keep their byte layout: the client and the agent are built apart, and a field
// that moves would silently mix up conference ids, passwords and names.

#include "meeting_sdk_agent.h"

#include <QtTest>

#include <cstddef>

using namespace meetingsdkagent;

// Pins record offsets, sizes and notifyRecordSize per slot to fixed numbers. It needs no
// application object, hence QTEST_APPLESS_MAIN.
class tst_AgentLayout : public QObject
{
    Q_OBJECT

private slots:
    void fieldOffsets_data()
    {
        QTest::addColumn<int>("actual");
        QTest::addColumn<int>("expected");
        // Pointer width, 4 or 8, so the initialisation record's expected offsets follow the build.
        // On 64-bit, workDir is at 16 and appName at 16 + 512 = 528.
        const int ptr = int(sizeof(void *));
        auto row = [](const char *name, std::size_t actual, int expected) {
            QTest::newRow(name) << int(actual) << expected;
        };
        // The initialisation record: the pointers first, at their natural width, then the texts.
        row("init.notify", offsetof(MeetingAgentInitParam, notify), 0);
        row("init.callback", offsetof(MeetingAgentInitParam, callback), ptr);
        row("init.workDir", offsetof(MeetingAgentInitParam, workDir), 2 * ptr);
        row("init.appName", offsetof(MeetingAgentInitParam, appName), 2 * ptr + 512);
        // Both sizes equal 2 * ptr + 640: 8 + 640 = 648 and 16 + 640 = 656. That leaves 128 bytes
        // from appName to the end.
        row("init size", sizeof(MeetingAgentInitParam), ptr == 4 ? 648 : 656);

        row("login.account", offsetof(MeetingAgentLoginParam, account), 4);
        // The account runs from 4 to 132 (128 bytes), and the password from 132 to the 260-byte
        // end.
        row("login.password", offsetof(MeetingAgentLoginParam, password), 132);
        row("login size", sizeof(MeetingAgentLoginParam), 260);

        row("conf.mediaType", offsetof(MeetingAgentConfParam, mediaType), 384);
        row("conf.flag", offsetof(MeetingAgentConfParam, flag), 388);
        row("conf size", sizeof(MeetingAgentConfParam), 392);

        row("attendee.reserved", offsetof(MeetingAgentAttendee, reserved), 128);
        row("attendee.sipNumber", offsetof(MeetingAgentAttendee, sipNumber), 256);
        // Three 128-byte blocks: 0, 128 and 256.
        row("attendee size", sizeof(MeetingAgentAttendee), 384);

        row("join.password", offsetof(MeetingAgentJoinParam, password), 16);
        row("join.displayName", offsetof(MeetingAgentJoinParam, displayName), 48);
        row("join size", sizeof(MeetingAgentJoinParam), 304);

        row("info.confId", offsetof(MeetingAgentConfInfo, confId), 256);
        row("info.mediaType", offsetof(MeetingAgentConfInfo, mediaType), 272);
        row("info.chairPassword", offsetof(MeetingAgentConfInfo, chairPassword), 276);
        row("info.guestPassword", offsetof(MeetingAgentConfInfo, guestPassword), 308);
        row("info.joinLink", offsetof(MeetingAgentConfInfo, joinLink), 340);
        // confId spans 16 bytes (256 to 272), each password 32, and joinLink the last 384 bytes
        // (340 to 724).
        row("info size", sizeof(MeetingAgentConfInfo), 724);

        row("state.reason", offsetof(MeetingAgentConfStateInfo, reason), 4);
        row("call.confId", offsetof(MeetingAgentCallInfo, confId), 4);
    }
    void fieldOffsets()
    {
        QFETCH(int, actual);
        QFETCH(int, expected);
        QCOMPARE(actual, expected);
    }

    void notificationSizes_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("size");
        // One expected size per slot, indexed by slot number. A 0 marks slots that carry no record
        // (1, 2 and 9).
        const int sizes[] = {128, 0, 0, 400, 388, 724, 8, 388, 388, 0, 128, 2050, 20};
        for (int slot = 0; slot < kNotifySlotCount; ++slot)
            QTest::addRow("slot %d", slot) << slot << sizes[slot];
        // Slots outside the table must report 0, at both ends.
        QTest::newRow("out of range") << kNotifySlotCount << 0;
        QTest::newRow("negative") << -1 << 0;
    }
    void notificationSizes()
    {
        QFETCH(int, slot);
        QFETCH(int, size);
        QCOMPARE(int(notifyRecordSize(slot)), size);
    }
};

QTEST_APPLESS_MAIN(tst_AgentLayout)
#include "tst_AgentLayout.moc"

#pragma once

#include "records/PartAttendeeInfo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// One conference of the my-meetings list.
struct ConferenceInfo {
    int ostype = 7;
    int pageNo = 1;
    int pageSize = 10;

    QString conferenceID;
    QString subject;
    bool ischair = false;
    QDateTime startTime;  // local time
    QDateTime endTime;    // local time
    QString mediaTypes;   // e.g. "HDVideo,Data,Voice" or "Voice,Data"
    int size = 0;
    QString conferenceState;
    QString accessNumber;
    QString userUUID;
    QString scheduserName;
    int multiStreamFlag = 0;
    QList<PartAttendeeInfo> partAttendeeInfo;

    // From "passwordEntry": the entry with role kChairRole gives the chair password, any other the
    // guest password; the last entry of each kind wins.
    QString chairPassword;
    QString guestPassword;

    static constexpr const char *kChairRole = "chair";

    static ConferenceInfo fromJson(const QJsonObject &json);
};

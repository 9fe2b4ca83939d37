#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>

// The account with which a user signs in to the meeting engine; also the entries of the
// meeting-account list and of a running conference's attendee list.
struct MeetingAccountVo {
    int ostype = 7;
    int pageNo = 1;
    int pageSize = 10;

    QString accessNumber;
    QString account;
    QDate createTime;
    QString creator;
    QString id;
    QDate lastUpdateTime;
    QString lastUpdator;
    QString meetingHost;
    QString meetingPort;
    QString troviAccount;
    QString phone;
    QString name;
    QString userName;
    QString password;
    int role = 0;
    QString sip;
    QString sn;
    int status = 0;
    QString userId;

    static MeetingAccountVo fromJson(const QJsonObject &json);
};

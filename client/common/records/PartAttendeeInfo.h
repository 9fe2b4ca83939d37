#pragma once

#include <QJsonObject>
#include <QString>

// One invited attendee of a conference in the my-meetings list.
struct PartAttendeeInfo {
    bool hidePhone = false;
    int isMute = 0;
    QString name;
    QString phone;
    int role = 0;
    QString type;

    static PartAttendeeInfo fromJson(const QJsonObject &json);
};

#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>

// The meeting service plan of the user's company.
struct UserServicePlan {
    int ostype = 7;
    int pageNo = 1;
    int pageSize = 10;

    int accountQuantity = 0;
    int accountQuantityAll = 0;
    int callDuration = 0;     // meeting minutes still available
    int callDurationAll = 0;  // minutes of the plan; 0: not limited
    QString companyName;
    int expires = 0;
    QString id;               // empty: no valid plan
    int maxExpires = 0;
    QString name;
    int peopleNumber = 0;     // participants per meeting; 0 blocks starting one
    int peopleNumberAll = 0;  // -1: no limit
    int roomQuantity = 0;     // rooms still available; 0 blocks starting a meeting
    int roomQuantityAll = 0;
    QDate timeExpires;        // last day of validity
    QDate timeStart;          // first day of validity
    int validityPeriod = 0;

    static UserServicePlan fromJson(const QJsonObject &json);
};

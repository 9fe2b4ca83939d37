#pragma once

#include "records/MeetingAccountVo.h"
#include "records/PortalUserCompanyVo.h"
#include "records/UserServicePlan.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

// A user of the backend: the signed-in user and every person of the company directory.
// Nested records are held by value, so a copy (as the attendee selection keeps) is complete.
struct UserInfo {
    int ostype = 7;
    int pageNo = 1;
    int pageSize = 10;

    QString accessToken;   // sign-in token of the signed-in user; empty for directory entries
    QString icon;          // URL or path of the user's picture
    QString email;
    QString account;
    QString userName;
    QString certification; // kCertificationPersonal: personal account without department directory
    QString id;
    QString creator;
    QDate createTime;
    QString lastUpdator;
    QDate lastUpdateTime;
    QDate logonTime;
    MeetingAccountVo meetingAccountVo;       // defaults when the answer had none
    QString parentId;
    QString password;
    QString phone;
    PortalUserCompanyVo portalUserCompanyVo; // defaults when the answer had none
    int status = 0;
    int useCache = 0;
    QString userCode;
    QString verifyCode;

    // Not parsed from JSON:
    std::optional<UserServicePlan> userServicePlan; // set once the plan request succeeded
    QString departmentId; // department whose member list holds this record
    QString groupId;      // meeting group whose member list holds this record
    // Attendee selection state; chosen when both selected and confirmed.
    bool selected = false;
    bool confirmed = false;
    bool filterActive = false;
    bool filterMatch = false;

    static constexpr const char *kCertificationPersonal = "PERSONAL";

    bool isChosen() const { return selected && confirmed; }
    static UserInfo fromJson(const QJsonObject &json);
};

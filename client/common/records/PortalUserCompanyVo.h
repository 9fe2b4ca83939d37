#pragma once

#include <QJsonObject>
#include <QString>

// The company of a user.
struct PortalUserCompanyVo {
    int ostype = 7;
    int pageNo = 1;
    int pageSize = 10;

    QString logo;           // URL of the company logo
    QString name;
    QString companyProfile; // description shown on the company page

    static PortalUserCompanyVo fromJson(const QJsonObject &json);
};

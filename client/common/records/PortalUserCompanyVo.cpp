/*
 * Reads the company record from JSON; pageNo and pageSize become 0 when absent, while ostype keeps
 * its default of 7.
 */
#include "records/PortalUserCompanyVo.h"

#include "records/KvRecordJson.h"

using namespace KvRecordJson;

PortalUserCompanyVo PortalUserCompanyVo::fromJson(const QJsonObject &json)
{
    PortalUserCompanyVo r;
    r.pageNo = integer(json, "pageNo");
    r.pageSize = integer(json, "pageSize");
    r.logo = text(json, "logo");
    r.name = text(json, "name");
    r.companyProfile = text(json, "companyProfile");
    return r;
}

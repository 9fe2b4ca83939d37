/*
 * Pure decisions for the personal centre: each method maps account data or a field's text to what
 * is shown, and keeps no widget state.
 */
#include "personal/KvPersonalCenterRules.h"

#include "records/UserInfo.h"

KvPersonalCenterRules::TabChange KvPersonalCenterRules::companyTab(const QString &certification)
{
    // Both comparisons are exact and case-sensitive, so the certification must match the constant
    // character for character.
    if (certification == QLatin1String(UserInfo::kCertificationPersonal))
        return TabChange::Hide;
    if (certification == QLatin1String(kCertificationEnterprise))
        return TabChange::Show;
    return TabChange::Keep;
}

QString KvPersonalCenterRules::orNotSet(const QString &value)
{
    return value.isEmpty() ? tr(kNotSet) : value;
}

QString KvPersonalCenterRules::displayName(const UserInfo &user)
{
    return user.userName.isEmpty() ? user.account : user.userName;
}

QString KvPersonalCenterRules::shortCompanyName(const QString &name)
{
    // A name of exactly 20 characters is kept whole; one of 21 gives its first 20 plus "...", 23
    // characters in all.
    if (name.size() <= kCompanyNameLength)
        return orNotSet(name);
    return name.left(kCompanyNameLength) + QLatin1String(kEllipsis);
}

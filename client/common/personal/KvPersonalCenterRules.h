#pragma once

#include <QCoreApplication>
#include <QString>

struct UserInfo;

// What the personal centre shows for the signed-in user, decided without widgets: which tabs a
// kind of account sees, the word for an empty field, the user's name and the shortened company name.
class KvPersonalCenterRules final
{
    Q_DECLARE_TR_FUNCTIONS(KvPersonalCenterRules)

public:
    // Shown (translated) in place of an empty field.
    static constexpr const char *kNotSet = QT_TR_NOOP("Not Set");
    static constexpr const char *kCertificationEnterprise = "ENTERPRISE";
    // A longer company name is cut to this many characters and followed by kEllipsis.
    static constexpr int kCompanyNameLength = 20;
    static constexpr const char *kEllipsis = "...";
    // The company tab's place on the tab row.
    static constexpr int kCompanyTab = 1;

    // How a user's certification changes the company tab.
    enum class TabChange {
        Hide, // a personal account has no company to show
        Show, // a company account
        Keep, // any other value leaves the tab as it is
    };
    static TabChange companyTab(const QString &certification);

    // value, or the translated "Not Set" when it is empty.
    static QString orNotSet(const QString &value);
    // The user name, or the account when the user has no name.
    static QString displayName(const UserInfo &user);
    // The first kCompanyNameLength characters and kEllipsis when the name is longer; "Not Set" when empty.
    static QString shortCompanyName(const QString &name);
};

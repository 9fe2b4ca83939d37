#pragma once

#include <QCoreApplication>
#include <QString>

struct UserServicePlan;

// The seven texts of the service plan page, made from a plan record. A count of -1 means no limit;
// a plan with no minutes at all (callDurationAll 0) has run out, whatever its date says.
class KvServicePlanFill final
{
    Q_DECLARE_TR_FUNCTIONS(KvServicePlanFill)

public:
    // Translated; the trailing space keeps it apart from the minutes word.
    static constexpr const char *kNoLimit = QT_TR_NOOP("No Limit ");
    static constexpr const char *kExpired = QT_TR_NOOP("expired");
    // The minutes word follows the number as it is, in every language.
    static constexpr const char *kMinutesUtf8 = "\xe5\x88\x86\xe9\x92\x9f";
    static constexpr const char *kDateFormat = "yyyy-MM-dd";
    static constexpr int kUnlimited = -1;

    QString servicePlan;
    QString servicePlanDuration;
    QString number;
    QString remainingTime;
    QString roomCount;
    QString company;
    QString termOfValidity;

    static KvServicePlanFill fromPlan(const UserServicePlan &plan);

private:
    static QString count(int value);
    static QString minutes(int value);
};

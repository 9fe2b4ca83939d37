/*
 * Maps the meeting engine's numeric result codes to a toast text and a web error code, using a
 * fixed table searched in order. The messages are only marked with QT_TRANSLATE_NOOP, so a caller
 * translates each one under the "KvConferenceController" context when it shows it.
 */
#include "conference/KvConferenceResult.h"

#include <QCoreApplication>

#include <iterator>

namespace KvConferenceResult {
namespace {
// The translation context of the toasts is the controller that shows them.
const Entry kEntries[] = {
    {1, QT_TRANSLATE_NOOP("KvConferenceController", "Common failed."), 4004},
    {2, QT_TRANSLATE_NOOP("KvConferenceController", "The param is error."), 4005},
    {10006, QT_TRANSLATE_NOOP("KvConferenceController", "Account or password error."), 4006},
    {10007, QT_TRANSLATE_NOOP("KvConferenceController", "Account locked."), 4007},
    {10008, QT_TRANSLATE_NOOP("KvConferenceController", "Ip or device forbiden."), 4008},
    {10009, QT_TRANSLATE_NOOP("KvConferenceController", "Account or enterprise is not activated."), 4009},
    {10011, QT_TRANSLATE_NOOP("KvConferenceController", "Should change password."), 4010},
    {20001, QT_TRANSLATE_NOOP("KvConferenceController", "Join conference with wrong id or password."), 4011},
    {20002, QT_TRANSLATE_NOOP("KvConferenceController", "Conference is locked."), 4012},
    {20003, QT_TRANSLATE_NOOP("KvConferenceController", "Not in conference."), 4013},
    {90001, QT_TRANSLATE_NOOP("KvConferenceController", "Wait callback timeout."), 4014},
    {90002, QT_TRANSLATE_NOOP("KvConferenceController", "In process."), 4015},
    {90003, QT_TRANSLATE_NOOP("KvConferenceController", "Valid when not login."), 4016},
};
} // namespace

// Scans the table in order. Every code in it is distinct, so the first match is the only one. A
// code that is not in the table, 0 for example, gives nullptr.
const Entry *find(uint code)
{
    for (const Entry &entry : kEntries) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

} // namespace KvConferenceResult

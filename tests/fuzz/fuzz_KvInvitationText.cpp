// The join page's invitation reader on pasted text. The input is also cut into a subject, an ID and a
// password that build an invitation, which must read back as that ID and password whenever they fit
// on one line each.
#include "KvFuzzSupport.h"

#include "conference/KvInvitationText.h"

#include <QStringList>

namespace {

bool fitsOnOneLine(const QString &value)
{
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')) && value == value.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KvFuzz::ensureApplication();
    const QString text = KvFuzz::text(data, size);
    const std::optional<KvInvitationText::Meeting> meeting = KvInvitationText::parse(text);
    if (meeting)
        KvFuzz::require(!meeting->conferenceId.isEmpty(), "an invitation read has an ID", text);

    // Subject, ID and password separated by a tab.
    const QStringList parts = text.split(QLatin1Char('\t'));
    if (parts.size() == 3) {
        const QString &id = parts.at(1);
        const QString &password = parts.at(2);
        const QString invitation = KvInvitationText::build(parts.at(0), id, password);
        if (!id.isEmpty() && fitsOnOneLine(id) && fitsOnOneLine(password)) {
            const std::optional<KvInvitationText::Meeting> back = KvInvitationText::parse(invitation);
            KvFuzz::require(back && back->conferenceId == id && back->password == password,
                            "a built invitation reads back as its ID and password", invitation);
        }
    }
    return 0;
}

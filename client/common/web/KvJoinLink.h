#pragma once

#include <QString>

#include <optional>

// A meeting handed to the client as a link of its own scheme, as a browser, a chat or xdg-open pass it
// on the command line:
//   kiravo://join?id=<conference id>&pwd=<password>
// Scheme and host are compared without regard to case; "pwd" may be left out (or empty); values are
// percent-decoded (%XX, UTF-8) while '+' stays '+'. Anything else is no link: other schemes, hosts,
// paths, ports, parameters or orders, a fragment, raw white space or control characters, a bad %XX
// escape, a decoded control character, an empty ID, or more than kMaxLength bytes.
struct KvJoinLink
{
    static constexpr const char *kScheme = "kiravo";
    static constexpr const char *kHost = "join";
    // Longest link taken, in bytes of its UTF-8 form.
    static constexpr int kMaxLength = 2048;

    QString conferenceId;
    QString password;

    // The meeting the text names, or nothing when it is not a well-formed link of this scheme.
    static std::optional<KvJoinLink> parse(const QString &text);

    bool operator==(const KvJoinLink &other) const
    {
        return conferenceId == other.conferenceId && password == other.password;
    }
};

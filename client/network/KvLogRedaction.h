#pragma once

#include <QString>

// Keeps secrets out of the log: the values of "accessToken", "userToken", "password",
// "meetingPassword", "passWord" and "verifyCode" are replaced by "***".
// - A text that parses as a JSON object or array is judged by its parsed keys, however they are
//   spelled ("\u0061ccessToken" is "accessToken"), at any depth; the masked document is returned
//   in compact form.
// - Any other text (URLs, form bodies, error strings, cut-off JSON) has the values of JSON-looking
//   members ("key": value) and of URL or form parameters (key=value) masked.
// Everything else is left as it is.
class KvLogRedaction final
{
public:
    // Most bytes of one text that reach the log through excerpt().
    static constexpr int kDefaultExcerptLimit = 4 * 1024;

    static QString redact(const QString &text);
    // redact(text), cut to the excerpt limit (UTF-8 bytes) when longer and then followed by the
    // text's total size, so a huge answer costs the log a few kilobytes.
    static QString excerpt(const QString &text);

    // Tests lower the excerpt limit; 0 or less restores the default.
    static void setExcerptLimit(int bytes);
    static int excerptLimit();

    KvLogRedaction() = delete;
};

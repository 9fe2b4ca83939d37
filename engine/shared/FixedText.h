#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstring>

namespace enginelink {

// The text of a fixed-size field: up to the first NUL, never past the field.
inline QString fieldText(const char *field, std::size_t size)
{
    const void *nul = std::memchr(field, '\0', size);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - field) : size;
    return QString::fromUtf8(field, static_cast<int>(length));
}

// Writes `text` as UTF-8 into a zero-filled field of `size` bytes, keeping the last byte for the
// terminating NUL. A text that does not fit is cut before the first character that would not fit
// whole, so the field never ends in half a character.
inline void setFieldText(char *field, std::size_t size, const QString &text)
{
    std::memset(field, 0, size);
    if (size == 0)
        return;
    QByteArray bytes = text.toUtf8();
    std::size_t length = static_cast<std::size_t>(bytes.size());
    if (length > size - 1) {
        length = size - 1;
        // Step back over continuation bytes to the start of the character that was cut.
        while (length > 0 && (static_cast<unsigned char>(bytes[static_cast<int>(length)]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(field, bytes.constData(), length);
}

} // namespace enginelink

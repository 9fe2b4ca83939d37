#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// A text field of an agent record: UTF-8 up to its terminating zero, or the whole field when the
// agent filled it to the last byte without one.
template <std::size_t N>
QString agentText(const char (&field)[N])
{
    return QString::fromUtf8(field, int(qstrnlen(field, N)));
}

#pragma once

#include <QLabel>

// A plain label that its users style (round pictures and badges); it has no behaviour of its own.
class KvRoundLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvRoundLabel)

public:
    using QLabel::QLabel;
};

/*
 * Builds the personal menu as a column of flat, fixed-size entry buttons and separator lines,
 * stacked in the order they are added. Each entry carries its id as its object name, which both
 * its click signal and itemIds rely on.
 */
#include "KvPersonalItemForm.h"

#include "KvScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

KvPersonalItemForm::KvPersonalItemForm(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("KvPersonalItemForm"));
    // Only top and bottom margins, scaled from 8 designed pixels, so entries sit edge to edge.
    m_layout->setContentsMargins(0, scaled(8), 0, scaled(8));
    m_layout->setSpacing(0);
}

QPushButton *KvPersonalItemForm::addItem(const QString &id, const QString &text)
{
    auto *entry = new QPushButton(text, this);
    entry->setObjectName(id);
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFixedSize(scaledSize(kEntryWidth, kEntryHeight));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(std::max(1, scaled(kFontPixelSize)));
    entry->setFont(font);
    // id is captured by value, so the entry keeps reporting it after the caller's string is gone;
    // two entries added with the same id both emit it.
    connect(entry, &QPushButton::clicked, this, [this, id] { emit itemClicked(id); });
    m_layout->addWidget(entry);
    return entry;
}

void KvPersonalItemForm::addSeparator()
{
    auto *line = new QLabel(this);
    line->setObjectName(QLatin1String(kSeparatorName));
    line->setFixedHeight(1);
    line->setStyleSheet(QLatin1String(kSeparatorStyle));
    m_layout->addWidget(line);
}

QStringList KvPersonalItemForm::itemIds() const
{
    QStringList ids;
    // Separators are listed too, under kSeparatorName, and layout items without a widget are
    // skipped.
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *widget = m_layout->itemAt(i)->widget())
            ids << widget->objectName();
    }
    return ids;
}

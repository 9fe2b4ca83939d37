/*
 * Builds the personal info page once, as a framed four-row grid of captions and fields, and
 * refills it from the session on every show. The fields start empty at construction; each
 * showEvent copies in the signed-in user's name, phone, email and picture, so a change of user
 * appears on the next show.
 */
#include "KvPersonalInfoPage.h"

#include "KvRoundPicture.h"
#include "KvScreen.h"
#include "personal/KvPersonalCenterRules.h"
#include "state/KvSession.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Captions go in column 0, right-aligned so they end where the fields begin; the grid's frame
// becomes their parent when they are added.
QLabel *addLabel(QGridLayout *grid, int row, const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Fields go in column 1, which takes all spare width.
QLineEdit *addEdit(QGridLayout *grid, int row, const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    grid->addWidget(edit, row, 1);
    return edit;
}
} // namespace

KvPersonalInfoPage::KvPersonalInfoPage(QWidget *parent)
    : KvStyledPage(parent)
{
    setObjectName(QStringLiteral("KvPersonalInfoPage"));
    auto *frame = new QFrame(this);
    // The shared rule set selects this name for the light veil and the borderless fields, and its
    // rule for this page's class adds an underline to each line edit.
    frame->setObjectName(QStringLiteral("frame"));
    auto *grid = new QGridLayout(frame);
    // The designed sizes (60 across, 40 down, gaps of 30 and 24) are scaled to the screen.
    grid->setContentsMargins(scaled(60), scaled(40), scaled(60), scaled(40));
    grid->setHorizontalSpacing(scaled(30));
    grid->setVerticalSpacing(scaled(24));
    addLabel(grid, 0, QStringLiteral("label"), tr("UserLogo "));
    m_imgLabl = new QLabel;
    m_imgLabl->setObjectName(QStringLiteral("imgLabl"));
    m_imgLabl->setFixedSize(scaledSize(kPictureSize, kPictureSize));
    grid->addWidget(m_imgLabl, 0, 1, Qt::AlignLeft);
    addLabel(grid, 1, QStringLiteral("label_3"), tr("UserName："));
    m_userNameEdit = addEdit(grid, 1, QStringLiteral("userNameEdit"));
    addLabel(grid, 2, QStringLiteral("label_4"), tr("Phone："));
    m_phoneEdit = addEdit(grid, 2, QStringLiteral("phoneEdit"));
    addLabel(grid, 3, QStringLiteral("label_5"), tr("Email："));
    m_emailEdit = addEdit(grid, 3, QStringLiteral("emailEdit"));
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    // The stretch keeps the frame at its natural height at the top instead of letting it fill the
    // page.
    layout->addStretch(1);
}

KvPersonalInfoPage::~KvPersonalInfoPage() = default;

void KvPersonalInfoPage::showEvent(QShowEvent *event)
{
    KvStyledPage::showEvent(event);
    const UserInfo *user = KvSession::instance().currentUser();
    // With no signed-in user, the fields keep what they showed last.
    if (!user)
        return;
    m_userNameEdit->setText(KvPersonalCenterRules::displayName(*user));
    m_phoneEdit->setText(KvPersonalCenterRules::orNotSet(user->phone));
    m_emailEdit->setText(KvPersonalCenterRules::orNotSet(user->email));
    KvRoundPicture::showCached(m_imgLabl, user->icon, QString::fromLatin1(kDefaultPicture));
}

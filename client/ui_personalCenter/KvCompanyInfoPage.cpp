/*
 * Builds a two-column grid of right-aligned captions and their fields inside a frame, and fills
 * the fields from the session's current user each time the page is shown. Construction only lays
 * out widgets: nothing is read until showEvent, and with no current user the fields keep what they
 * already held. The company name goes through shortCompanyName for the field while the full name
 * becomes its tool tip, and the profile goes through orNotSet.
 */
#include "KvCompanyInfoPage.h"

#include "KvRoundPicture.h"
#include "KvScreen.h"
#include "personal/KvPersonalCenterRules.h"
#include "state/KvSession.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

KvCompanyInfoPage::KvCompanyInfoPage(QWidget *parent)
    : KvStyledPage(parent)
{
    setObjectName(QStringLiteral("KvCompanyInfoPage"));
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(scaled(60), scaled(40), scaled(60), scaled(40));
    grid->setHorizontalSpacing(scaled(30));
    grid->setVerticalSpacing(scaled(24));
    // Labels face the middle of their one-line field or picture, and the first line of the profile.
    const auto label = [grid](int row, const char *name, const QString &text, Qt::Alignment vertical) {
        auto *widget = new QLabel(text);
        widget->setObjectName(QLatin1String(name));
        grid->addWidget(widget, row, 0, Qt::AlignRight | vertical);
    };
    label(0, "label", tr("CompanyLogo "), Qt::AlignVCenter);
    m_imgLabl = new QLabel;
    m_imgLabl->setObjectName(QStringLiteral("imgLabl"));
    m_imgLabl->setFixedSize(scaledSize(kPictureSize, kPictureSize));
    grid->addWidget(m_imgLabl, 0, 1, Qt::AlignLeft);
    label(1, "label_3", tr("CompanyName："), Qt::AlignVCenter);
    m_companyNameEdit = new QLineEdit;
    m_companyNameEdit->setObjectName(QStringLiteral("companyNameEdit"));
    grid->addWidget(m_companyNameEdit, 1, 1);
    label(2, "label_4", tr("CompanyBriefIntroduction："), Qt::AlignTop);
    m_companyInfoEdit = new QTextEdit;
    m_companyInfoEdit->setObjectName(QStringLiteral("companyInfoEdit"));
    m_companyInfoEdit->setAcceptRichText(true);
    grid->addWidget(m_companyInfoEdit, 2, 1);
    // Column 1 and row 2 take all spare space, so the fields widen with the page and the profile
    // editor grows tallest.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
}

KvCompanyInfoPage::~KvCompanyInfoPage() = default;

void KvCompanyInfoPage::showEvent(QShowEvent *event)
{
    KvStyledPage::showEvent(event);
    const UserInfo *user = KvSession::instance().currentUser();
    // With no signed-in user the fields keep their previous contents, which are empty on the first
    // show.
    if (!user)
        return;
    const PortalUserCompanyVo &company = user->portalUserCompanyVo;
    m_companyNameEdit->setText(KvPersonalCenterRules::shortCompanyName(company.name));
    m_companyNameEdit->setToolTip(company.name);
    // Set as plain text despite setAcceptRichText(true), so any markup in the profile is shown
    // literally.
    m_companyInfoEdit->setPlainText(KvPersonalCenterRules::orNotSet(company.companyProfile));
    KvRoundPicture::showCached(m_imgLabl, company.logo, QString::fromLatin1(kDefaultPicture));
}

/*
 * Fills the personal centre. initPages, run once at the first show, sets the title and three tabs,
 * builds the three pages in tab order and styles them; initStyle adds the frame font and the plan
 * colours. Every show then hides or shows the company tab according to the signed-in user's
 * certification.
 */
#include "KvPersonalCenterFrame.h"

#include "KvCompanyInfoPage.h"
#include "KvPersonalCenterChrome.h"
#include "KvPersonalInfoPage.h"
#include "KvScreen.h"
#include "KvUserServicePlanPage.h"
#include "personal/KvPersonalCenterRules.h"
#include "state/KvSession.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {
// The plan's name, its remaining minutes, and its limits each in a colour of their own.
constexpr struct {
    const char *field;
    const char *style;
} kPlanColours[] = {
    {"servicePlanEdit", "color:#4B7CDF;"},
    {"servicePlanDurationEdit", "color:#F39800;"},
    {"numberEdit", "color:#F39800;"},
    {"roomCountEdit", "color:#F39800;"},
    {"remainingTimeEdit", "color:#22AC38;"},
};
} // namespace

KvPersonalCenterFrame::KvPersonalCenterFrame(QWidget *parent)
    : KvPersonalCenterFrameBase(parent)
{
    setObjectName(QStringLiteral("KvPersonalCenterFrame"));
    KvPersonalCenterChrome::setBackground(this);
}

KvPersonalCenterFrame::~KvPersonalCenterFrame() = default;

void KvPersonalCenterFrame::initPages()
{
    // Translated in the base class's context, which is the context the QT_TRANSLATE_NOOP marks
    // use.
    setPageTitle(QCoreApplication::translate("KvPersonalCenterFrameBase", kTitle));
    // The names stay untranslated here, because setTabs translates each one.
    QStringList names;
    for (const char *name : kTabNames)
        names << QString::fromLatin1(name);
    setTabs(names);
    m_personalInfoPage = new KvPersonalInfoPage(this);
    m_companyInfoPage = new KvCompanyInfoPage(this);
    m_servicePlanPage = new KvUserServicePlanPage(this);
    // The plan page gets the main window's page stack, so setPageStack must be called on this
    // frame before its first show; otherwise the page gets null.
    m_servicePlanPage->setPageStack(pageStack());
    // Pages are added in the order of kTabNames, because a tab's index selects the page at the
    // same index in the stack.
    addPage(m_personalInfoPage);
    addPage(m_companyInfoPage);
    addPage(m_servicePlanPage);
    // Runs after the pages exist, because applyStyle finds their widgets through findChildren.
    initStyle();
}

void KvPersonalCenterFrame::initStyle()
{
    KvPersonalCenterFrameBase::initStyle();
    QFont frameFont(QString::fromLatin1(KvPersonalCenterChrome::kFontFamily));
    frameFont.setPixelSize(qMax(1, scaled(kFontPixels)));
    setFont(frameFont);
    // Each colour is appended to the field's own sheet after applyStyle's frame rules, so for that
    // field it takes precedence over the frame's text colour. A name that matches no field is
    // skipped.
    for (const auto &colour : kPlanColours) {
        if (auto *field = findChild<QLineEdit *>(QLatin1String(colour.field)))
            field->setStyleSheet(field->styleSheet() + QLatin1String(colour.style));
    }
}

void KvPersonalCenterFrame::showEvent(QShowEvent *event)
{
    KvPersonalCenterFrameBase::showEvent(event);
    const UserInfo *user = KvSession::instance().currentUser();
    // With no signed-in user, the tabs stay as they were.
    if (!user)
        return;
    switch (KvPersonalCenterRules::companyTab(user->certification)) {
    case KvPersonalCenterRules::TabChange::Hide:
        setTabVisible(KvPersonalCenterRules::kCompanyTab, false);
        break;
    case KvPersonalCenterRules::TabChange::Show:
        setTabVisible(KvPersonalCenterRules::kCompanyTab, true);
        break;
    case KvPersonalCenterRules::TabChange::Keep:
        break;
    }
}

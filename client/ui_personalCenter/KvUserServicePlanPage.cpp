/*
 * Builds a two-column grid of labels and read-only fields from a row table. On every show it sends
 * the plan request, showing a busy indicator unless the session has a connected web page. Success
 * reads the plan from the session's current user rather than from the response text, and fills the
 * fields. Failure goes to the request-failure handler, which is given this page. The private
 * KvScreenView overrides supply page switching, toasts and the busy indicator, which is hidden
 * again on success and on hide.
 */
#include "KvUserServicePlanPage.h"

#include "KvGetUserServicePlanNetwork.h"
#include "KvLogHandler.h"
#include "KvProgressIndicatorHUD.h"
#include "KvScreen.h"
#include "KvToast.h"
#include "engine/KvEngineCalls.h"
#include "personal/KvServicePlanFill.h"
#include "state/KvSession.h"
#include "view/KvRequestFailureHandler.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The rows in order: the label's object name and (translated) text, the field's object name.
struct Row {
    const char *label;
    const char *text;
    const char *field;
};
// The row order must match the fields array in the constructor, because row i's field is stored
// through the i-th member pointer there.
constexpr Row kRows[] = {
    {"label", QT_TRANSLATE_NOOP("KvUserServicePlanPage", "servicePlan："), "servicePlanEdit"},
    {"label_2", QT_TRANSLATE_NOOP("KvUserServicePlanPage", "servicePlanDuration："), "servicePlanDurationEdit"},
    {"label_3", QT_TRANSLATE_NOOP("KvUserServicePlanPage", "Number of participants"), "numberEdit"},
    {"label_4", QT_TRANSLATE_NOOP("KvUserServicePlanPage", "remainingTime："), "remainingTimeEdit"},
    {"label_5", QT_TRANSLATE_NOOP("KvUserServicePlanPage", "roomCount："), "roomCountEdit"},
    {"label_6", QT_TRANSLATE_NOOP("KvUserServicePlanPage", "company："), "companyEdit"},
    {"label_7", QT_TRANSLATE_NOOP("KvUserServicePlanPage", "termOfValidity："), "termOfValidityEdit"},
};
} // namespace

KvUserServicePlanPage::KvUserServicePlanPage(QWidget *parent, KvEngineCalls *engine)
    : KvStyledPage(parent)
    , m_engine(engine ? *engine : KvEngineCalls::standard())
    , m_request(new KvGetUserServicePlanNetwork(this))
{
    setObjectName(QStringLiteral("KvUserServicePlanPage"));
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(scaled(60), scaled(40), scaled(60), scaled(40));
    grid->setHorizontalSpacing(scaled(30));
    grid->setVerticalSpacing(scaled(16));
    QLineEdit **fields[] = {&m_servicePlanEdit, &m_servicePlanDurationEdit, &m_numberEdit, &m_remainingTimeEdit,
                            &m_roomCountEdit, &m_companyEdit, &m_termOfValidityEdit};
    for (int row = 0; row < int(std::size(kRows)); ++row) {
        // The texts are only marked for translation in the table; tr() looks them up at run time
        // under the KvUserServicePlanPage context.
        auto *label = new QLabel(tr(kRows[row].text));
        label->setObjectName(QLatin1String(kRows[row].label));
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        auto *field = new QLineEdit;
        field->setObjectName(QLatin1String(kRows[row].field));
        field->setReadOnly(true);
        grid->addWidget(field, row, 1);
        *fields[row] = field;
    }
    // Only the field column stretches, so widening the page widens the fields and not the labels.
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    // The trailing stretch keeps the frame at the top instead of spreading it over the page's
    // height.
    layout->addStretch(1);

    connect(m_request, &KvGetUserServicePlanNetwork::requstSuccessSig, this,
            &KvUserServicePlanPage::slotGetServicePlanSuccess);
    connect(m_request, &KvGetUserServicePlanNetwork::requstFailedSig, this,
            &KvUserServicePlanPage::slotGetServicePlanFailed);
}

KvUserServicePlanPage::~KvUserServicePlanPage() = default;

void KvUserServicePlanPage::showEvent(QShowEvent *event)
{
    KvStyledPage::showEvent(event);
    if (!KvSession::instance().webPageConnected())
        showBusy(tr(kLoadingText));
    // Every show sends a new request, even while an earlier one has not yet answered.
    m_request->send(KvNetwork::Post);
}

void KvUserServicePlanPage::hideEvent(QHideEvent *event)
{
    // The answer of a request still running is handled when it arrives.
    hideBusy();
    KvStyledPage::hideEvent(event);
}

void KvUserServicePlanPage::slotGetServicePlanSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    hideBusy();
    const UserInfo *user = KvSession::instance().currentUser();
    // Without a signed-in user or a plan the fields keep their old text, although the busy
    // indicator is already gone.
    if (!user || !user->userServicePlan)
        return;
    const KvServicePlanFill fill = KvServicePlanFill::fromPlan(*user->userServicePlan);
    m_servicePlanEdit->setText(fill.servicePlan);
    m_servicePlanDurationEdit->setText(fill.servicePlanDuration);
    m_numberEdit->setText(fill.number);
    m_remainingTimeEdit->setText(fill.remainingTime);
    m_roomCountEdit->setText(fill.roomCount);
    m_companyEdit->setText(fill.company);
    m_termOfValidityEdit->setText(fill.termOfValidity);
}

void KvUserServicePlanPage::slotGetServicePlanFailed(QString strFailedResponse)
{
    KvRequestFailureHandler(*this, m_engine, KvRequestFailureHandler::servicePlanPage()).handle(strFailedResponse);
    KV_TRACE(kLogSource, "KvUserServicePlanPage::slotGetServicePlanFailed") << strFailedResponse;
}

void KvUserServicePlanPage::showPage(int index)
{
    // Until setPageStack() has been called, showPage() does nothing.
    if (m_pageStack)
        m_pageStack->setCurrentIndex(index);
}

void KvUserServicePlanPage::showToast(const QString &text)
{
    KvToast::showTip(text);
}

void KvUserServicePlanPage::showBusy(const QString &text)
{
    // The indicator is looked up for the page's top-level window, and hideBusy() uses the same
    // lookup.
    KvProgressIndicatorHUD::instance(window())->showHUD(text);
}

void KvUserServicePlanPage::hideBusy()
{
    KvProgressIndicatorHUD::instance(window())->hideHUD();
}

#pragma once

#include "KvStyledPage.h"
#include "view/KvScreenView.h"

class KvEngineCalls;
class KvGetUserServicePlanNetwork;
class QLineEdit;
class QStackedWidget;

// The signed-in user's service plan: fetched afresh on every show and shown in seven read-only
// fields. A failed request leaves the fields as they were; an expired token opens the sign-in page.
class KvUserServicePlanPage final : public KvStyledPage, private KvScreenView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvUserServicePlanPage)

public:
    static constexpr const char *kLoadingText = QT_TR_NOOP("Loading...");
    static constexpr const char *kLogSource = "ui_personalCenter\\KvUserServicePlanPage";

    // engine: the meeting engine signed out when the token expires during a meeting (the real one
    // when null).
    explicit KvUserServicePlanPage(QWidget *parent = nullptr, KvEngineCalls *engine = nullptr);
    ~KvUserServicePlanPage() override;

    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    KvGetUserServicePlanNetwork *request() const { return m_request; }

    QLineEdit *servicePlanEdit() const { return m_servicePlanEdit; }
    QLineEdit *servicePlanDurationEdit() const { return m_servicePlanDurationEdit; }
    QLineEdit *numberEdit() const { return m_numberEdit; }
    QLineEdit *remainingTimeEdit() const { return m_remainingTimeEdit; }
    QLineEdit *roomCountEdit() const { return m_roomCountEdit; }
    QLineEdit *companyEdit() const { return m_companyEdit; }
    QLineEdit *termOfValidityEdit() const { return m_termOfValidityEdit; }

public slots:
    void slotGetServicePlanSuccess(QString strSuccessResponse);
    void slotGetServicePlanFailed(QString strFailedResponse);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // KvScreenView
    void showPage(int index) override;
    void showToast(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;

    KvEngineCalls &m_engine;
    KvGetUserServicePlanNetwork *m_request = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    QLineEdit *m_servicePlanEdit = nullptr;
    QLineEdit *m_servicePlanDurationEdit = nullptr;
    QLineEdit *m_numberEdit = nullptr;
    QLineEdit *m_remainingTimeEdit = nullptr;
    QLineEdit *m_roomCountEdit = nullptr;
    QLineEdit *m_companyEdit = nullptr;
    QLineEdit *m_termOfValidityEdit = nullptr;
};

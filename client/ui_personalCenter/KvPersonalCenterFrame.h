#pragma once

#include "KvPersonalCenterFrameBase.h"

class KvCompanyInfoPage;
class KvPersonalInfoPage;
class KvUserServicePlanPage;

// The personal centre: the user, his company and the company's service plan, on three tabs. A
// personal account does not see the company tab. The exit button emits exitPage(); the main window
// then returns to the working page.
class KvPersonalCenterFrame final : public KvPersonalCenterFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPersonalCenterFrame)

public:
    static constexpr const char *kTitle = QT_TRANSLATE_NOOP("KvPersonalCenterFrameBase", "PersonalInfo");
    static constexpr const char *kTabNames[] = {
        QT_TRANSLATE_NOOP("KvPersonalCenterFrameBase", "PersonalInfo"),
        QT_TRANSLATE_NOOP("KvPersonalCenterFrameBase", "CompanyInfo"),
        QT_TRANSLATE_NOOP("KvPersonalCenterFrameBase", "ServicePlanInfo"),
    };
    static constexpr int kFontPixels = 24;

    explicit KvPersonalCenterFrame(QWidget *parent = nullptr);
    ~KvPersonalCenterFrame() override;

    // Null until the first show.
    KvPersonalInfoPage *personalInfoPage() const { return m_personalInfoPage; }
    KvCompanyInfoPage *companyInfoPage() const { return m_companyInfoPage; }
    KvUserServicePlanPage *servicePlanPage() const { return m_servicePlanPage; }

    void initStyle() override;
    void initPages() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    KvPersonalInfoPage *m_personalInfoPage = nullptr;
    KvCompanyInfoPage *m_companyInfoPage = nullptr;
    KvUserServicePlanPage *m_servicePlanPage = nullptr;
};

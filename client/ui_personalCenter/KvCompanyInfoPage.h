#pragma once

#include "KvStyledPage.h"

class QLabel;
class QLineEdit;
class QTextEdit;

// The signed-in user's company: logo, name (shortened, the whole name as tool tip) and profile,
// refreshed from memory on every show.
class KvCompanyInfoPage final : public KvStyledPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvCompanyInfoPage)

public:
    static constexpr const char *kDefaultPicture = ":/images/touxiang2.png";
    static constexpr int kPictureSize = 100;

    explicit KvCompanyInfoPage(QWidget *parent = nullptr);
    ~KvCompanyInfoPage() override;

    QLabel *pictureLabel() const { return m_imgLabl; }
    QLineEdit *companyNameEdit() const { return m_companyNameEdit; }
    QTextEdit *companyInfoEdit() const { return m_companyInfoEdit; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_imgLabl = nullptr;
    QLineEdit *m_companyNameEdit = nullptr;
    QTextEdit *m_companyInfoEdit = nullptr;
};

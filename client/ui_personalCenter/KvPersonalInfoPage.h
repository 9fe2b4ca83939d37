/*
 * Declares a styled page whose picture label and three text fields are reached through accessors
 * that return the stored pointers as they stand. The pointers start null, and the default picture
 * path and picture size are public constants.
 */
#pragma once

#include "KvStyledPage.h"

// Forward declarations are enough here because the page only holds pointers to these widgets.
class QLabel;
class QLineEdit;

// The signed-in user: picture, name, phone and e-mail, refreshed from memory on every show.
class KvPersonalInfoPage final : public KvStyledPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPersonalInfoPage)

public:
    static constexpr const char *kDefaultPicture = ":/images/touxiang2.png";
    static constexpr int kPictureSize = 100;

    explicit KvPersonalInfoPage(QWidget *parent = nullptr);
    ~KvPersonalInfoPage() override;

    QLabel *pictureLabel() const { return m_imgLabl; }
    QLineEdit *userNameEdit() const { return m_userNameEdit; }
    QLineEdit *phoneEdit() const { return m_phoneEdit; }
    QLineEdit *emailEdit() const { return m_emailEdit; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_imgLabl = nullptr;
    QLineEdit *m_userNameEdit = nullptr;
    QLineEdit *m_phoneEdit = nullptr;
    QLineEdit *m_emailEdit = nullptr;
};

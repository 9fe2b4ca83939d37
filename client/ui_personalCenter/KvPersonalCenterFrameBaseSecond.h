#pragma once

#include "KvFrameBase.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class KvSVGLabel;

// The personal centre's chrome without tabs: logo, line, title, exit button and one page, which the
// subclass adds to contentLayout() in initPages() at the first show. The exit button emits exitPage().
class KvPersonalCenterFrameBaseSecond : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPersonalCenterFrameBaseSecond)

public:
    explicit KvPersonalCenterFrameBaseSecond(QWidget *parent = nullptr);
    ~KvPersonalCenterFrameBaseSecond() override;

    void setPageTitle(const QString &text);
    QHBoxLayout *contentLayout() const { return m_contentLayout; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *exitButton() const { return m_exitBtn; }

    // Nothing to reset: there are no tabs.
    virtual void resetPages();
    virtual void initStyle();
    // Nothing here; the subclass builds its page.
    virtual void initPages();

    // The first show builds the pages first (initPages), so they are shown together with the frame.
    void setVisible(bool visible) override;

signals:
    void exitPage();
    void enterPage();

public slots:
    void on_exitBtn_clicked();

protected:
    // A frame shown with its parent (not through setVisible) builds its pages here.
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_firstShow = true;
    KvSVGLabel *m_logo = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_exitBtn = nullptr;
    QHBoxLayout *m_contentLayout = nullptr;
};

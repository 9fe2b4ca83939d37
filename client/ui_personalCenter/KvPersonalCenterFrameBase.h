#pragma once

#include "KvFrameBase.h"

#include <QList>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class KvSVGLabel;

// The personal centre's page chrome: logo, line, title, a row of tabs, an exit button and one page
// per tab. Pages are built at the first show (initPages); pressing a tab shows the page with the same
// index; the exit button emits exitPage().
class KvPersonalCenterFrameBase : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPersonalCenterFrameBase)

public:
    explicit KvPersonalCenterFrameBase(QWidget *parent = nullptr);
    ~KvPersonalCenterFrameBase() override;

    void setPageTitle(const QString &text);
    // Builds the tab row: one tab per name (translated in this class's context), the first checked.
    void setTabs(const QStringList &names);
    // Ignored for an index without a tab.
    void setTabVisible(int index, bool visible);
    // Appends a page (ignored for null).
    void addPage(QWidget *page);

    // The main window's page stack, passed on to the pages that need it.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }

    const QList<QRadioButton *> &tabs() const { return m_tabs; }
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *exitButton() const { return m_exitBtn; }

    // Back to the first tab and page, without emitting anything (after a sign-out).
    virtual void resetPages();
    virtual void initStyle();
    // Builds title, tabs and pages; runs once, at the first show.
    virtual void initPages();

    // The first show builds the pages first (initPages), so they are shown together with the frame.
    void setVisible(bool visible) override;
    virtual void showPage(int index);

signals:
    void exitPage();
    void enterPage();

public slots:
    void slotButtonMap(int id);
    void on_exitBtn_clicked();

protected:
    // A frame shown with its parent (not through setVisible) builds its pages here.
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_firstShow = true;
    QList<QRadioButton *> m_tabs;
    QStackedWidget *m_pageStack = nullptr;
    KvSVGLabel *m_logo = nullptr;
    QLabel *m_titleLabel = nullptr;
    QHBoxLayout *m_pageLayout = nullptr;
    QPushButton *m_exitBtn = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
};

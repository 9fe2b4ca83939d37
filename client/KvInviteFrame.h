#pragma once

#include "KvFrameBase.h"
#include "view/KvScreenView.h"

#include <QStringList>

class KvDirectoryModel;
class KvDirectoryView;
class KvEngineCalls;
class QPushButton;
class QStackedWidget;

// Chooses the attendees of a meeting from the company directory before it starts. It edits the
// shared attendee list (KvAttendeeSelection::shared()): OK confirms the visit's picks and removals,
// Cancel and the return button undo them. The main window switches pages on its navigation signals.
// Loads go through the client's shared directory requests, so every answer redraws this page.
class KvInviteFrame final : public KvFrameBase, private KvScreenView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvInviteFrame)

public:
    static constexpr const char *kTitleText = QT_TR_NOOP("Invite Attendees");
    static constexpr const char *kLoadingText = QT_TR_NOOP("Loading...");
    // The busy overlay's tag while OK hands the choice to the start page, which hides it.
    static constexpr const char *kAddAttendeeTag = "AddAttendee";

    // engine defaults to the real engine bridge.
    explicit KvInviteFrame(QWidget *parent = nullptr, KvEngineCalls *engine = nullptr);
    ~KvInviteFrame() override;

    // The main window's page stack.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }

    // Empties the three views; the lists are loaded again when the page is shown.
    void clearViews();
    // The meeting's attendees: confirmed by an OK and still selected, in user-id order.
    static QStringList chosenAttendeeIds();

    KvDirectoryView *directoryView() const { return m_view; }
    KvDirectoryModel *model() const { return m_model; }
    QPushButton *returnButton() const { return m_return; }

signals:
    void signal_returnClicked();
    void cancelPushButton_clicked();
    void signal_okPushButton_clicked();

public slots:
    void slotGetDepartmentUsersSuccess(QString strSuccessResponse);
    void slotGetDepartmentUsersFailed(QString strFailedResponse);
    void slotGetRelationUsersSuccess(QString strSuccessResponse);
    void slotGetRelationUsersFailed(QString strFailedResponse);
    void slotGetGroupUserSuccess(QString strSuccessResponse);
    void slotGetGroupUserFailed(QString strFailedResponse);
    void on_okPushButton_clicked();
    void on_cancelPushButton_clicked();
    void on_returnPushButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // KvScreenView
    void showPage(int index) override;
    void showToast(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;

    bool isBusy() const;
    void reloadCurrentTab();
    void loaded(int tab);
    void failed(const QString &text, const char *slot);

    KvEngineCalls &m_engine;
    KvDirectoryModel *m_model = nullptr;
    KvDirectoryView *m_view = nullptr;
    QPushButton *m_return = nullptr;
    QStackedWidget *m_pageStack = nullptr;
};

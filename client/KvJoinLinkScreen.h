#pragma once

#include "web/KvJoinLinkView.h"

#include <QObject>

class KvApplication;
class KvJoinLinkController;
class KvMainWindow;

// Meeting links on the main window: links handed over by later starts and the window's sign-in reach
// the join-link controller, and what the controller asks for is shown through the window's own
// navigation (the join page opens the way its buttons open it).
class KvJoinLinkScreen final : public QObject, private KvJoinLinkView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvJoinLinkScreen)

public:
    KvJoinLinkScreen(KvApplication &application, KvMainWindow &window, QObject *parent = nullptr);
    ~KvJoinLinkScreen() override;

    KvJoinLinkController *controller() const { return m_controller; }

private:
    // KvJoinLinkView
    void raiseWindow() override;
    void openSignInPage() override;
    void openJoinPage(const QString &conferenceId, const QString &password) override;

    KvMainWindow &m_window;
    KvJoinLinkController *m_controller;
};

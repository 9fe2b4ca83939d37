#pragma once

#include <QString>

// What a screen offers the logic that reports to the user: toasts, the busy overlay and the main
// window's pages. The main window, its pages and dialogs implement it; tests use a recorder. Every
// call is made on the user-interface thread.
class KvScreenView
{
public:
    virtual ~KvScreenView() = default;

    // Brings the page with this index (KvNavigationState::Page) to the front; currentPage is left as it is.
    virtual void showPage(int index) = 0;
    // A message bubble with no parent.
    virtual void showToast(const QString &text) = 0;
    // The one busy overlay, anchored to the main window.
    virtual void showBusy(const QString &text) = 0;
    virtual void hideBusy() = 0;

    // Makes this page the working page (currentPage) and shows it: how every screen moves to a page
    // that the personal and help centres return to.
    void openPage(int index);
};

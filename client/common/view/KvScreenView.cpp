#include "view/KvScreenView.h"

#include "state/KvNavigationState.h"

void KvScreenView::openPage(int index)
{
    // Set first: a page that reads currentPage when it is shown sees itself.
    KvNavigationState::instance().currentPage = index;
    showPage(index);
}

/*
 * Returns the one navigation object; reset goes back to the home page and opening maximized.
 */
#include "state/KvNavigationState.h"

KvNavigationState &KvNavigationState::instance()
{
    static KvNavigationState state;
    return state;
}

void KvNavigationState::reset()
{
    currentPage = HomePage;
    startMaximized = true;
}

#pragma once

#include <QCoreApplication>

// The holder of one process-wide object: made on first use (thread-safe), destroyed when the
// application object goes (a function-local static object would outlive it and its event loop).
// existing() answers without making it, so tests can reset only what a case really used.
// A class with a private constructor befriends KvProcessWide<itself>.
template <typename T>
class KvProcessWide final
{
public:
    static T *instance()
    {
        static T *const made = [] {
            s_object = new T;
            qAddPostRoutine([] {
                delete s_object;
                s_object = nullptr;
            });
            return s_object;
        }();
        Q_UNUSED(made)
        return s_object;
    }

    static T *existing() { return s_object; }

private:
    static inline T *s_object = nullptr;
};

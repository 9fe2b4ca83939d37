#pragma once

// Puts every process-wide object back into its start state, so each test case starts clean.
// Whoever adds a process-wide object adds its reset() here.
class KvProcessState final
{
public:
    static void resetForTests();

    KvProcessState() = delete;
};

#pragma once

#include "search/kelfilefind.h"

namespace quarrix::cli {

/// The command line's hook for its tests, read from the environment; empty when neither
/// variable is set. QUARRIX_TEST_WALK_FAIL=DIR: entering DIR, the walk fails as when it
/// runs out of memory. QUARRIX_TEST_WALK_HOLD=DIR: entering DIR, the walk waits until
/// standard input ends, so a test can read what came out before.
class WalkTestHook
{
public:
    static TKelFileFind::TDirectoryHook FromEnvironment();
};

} // namespace quarrix::cli
